/*
 * Checks the main window's legend page through a FormUnderTest, reading radio buttons, group
 * boxes, labels and Illustration widgets by object name. Each data-driven slot has a _data
 * function that adds rows, and Qt Test runs the slot once per row, each time on a new form, so no
 * choice carries over between rows. The tests that check what is visible show the window and move
 * the navigation list to the legend page first. The others read texts, geometry and pictures from
 * a form that is never shown. The font check runs once before every other slot.
 */
#include "FormTestKit.h"
#include "Illustration.h"

#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>

// The legend page inside the main window as the user meets it: the option
// chosen at start-up, the one drawing each option shows, and the page's
// texts and drawings.
class TestLegendPage : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before any other slot, so a machine without the font fails here
    // rather than in every text comparison.
    void initTestCase();
    void choosing_data();
    void choosing();
    void options();
    void explanations_data();
    void explanations();
    void drawings_data();
    void drawings();

private:
    static void showLegendPage(FormUnderTest &t);
};

void TestLegendPage::initTestCase()
{
    // The page's words are drawn with this face; without it they come out as boxes.
    QVERIFY(QFontDatabase::hasFamily(QStringLiteral("Noto Sans CJK SC")));
}

// The window is shown and exposed before the page changes, because the isVisible checks in the
// callers are true only inside a mapped window. Setting row 9 of List12 must leave SSTab1 at index
// 5. A failed QVERIFY or QCOMPARE here only returns from this helper, so the calling test keeps
// running after recording the failure.
void TestLegendPage::showLegendPage(FormUnderTest &t)
{
    t.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(t.form.get()));
    t.list("List12")->setCurrentRow(9);
    QCOMPARE(t.find<QStackedWidget>("SSTab1")->currentIndex(), 5);
}

void TestLegendPage::choosing_data()
{
    // Object names of the radio buttons to click, in order; an empty list checks the state at
    // start-up.
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("chosen");
    // Object name of the picture or explanation frame expected in view.
    QTest::addColumn<QString>("shown"); // the one drawing or explanation frame in view

    // With no clicks, Option7 must already be checked and qiuhe must be the frame in view.
    QTest::newRow("first visit") << QStringList() << "Option7"
                                 << "qiuhe";
    QTest::newRow("分表组合模式") << QStringList{"Option4"} << "Option4"
                                  << "fenbiao";
    QTest::newRow("接龙模式") << QStringList{"Option5"} << "Option5"
                              << "jielong";
    QTest::newRow("插入模式") << QStringList{"Option6"} << "Option6"
                              << "charu";
    // The last click decides: after Option5 then Option7, only Option7 is checked and only qiuhe
    // is visible.
    QTest::newRow("接龙模式 then 按表求和功能") << QStringList{"Option5", "Option7"} << "Option7"
                                                << "qiuhe";
    QTest::newRow("插入模式 then 分表组合模式") << QStringList{"Option6", "Option4"} << "Option4"
                                                << "fenbiao";
    QTest::newRow("分表组合模式 then 插入模式") << QStringList{"Option4", "Option6"} << "Option6"
                                                << "charu";
    // A second click on the button that is already checked must leave the same choice and the same
    // frame.
    QTest::newRow("接龙模式 twice") << QStringList{"Option5", "Option5"} << "Option5"
                                    << "jielong";
    QTest::newRow("按表求和功能 while chosen") << QStringList{"Option7"} << "Option7"
                                               << "qiuhe";
}

void TestLegendPage::choosing()
{
    QFETCH(QStringList, clicks);
    QFETCH(QString, chosen);
    QFETCH(QString, shown);

    FormUnderTest t;
    showLegendPage(t);
    for (const QString &name : clicks)
        QTest::mouseClick(t.find<QRadioButton>(name.toLatin1().constData()), Qt::LeftButton);

    // Every one of the four buttons and four frames is compared, so the check also fails if a
    // second button is checked or a second frame is visible.
    for (const char *option : {"Option7", "Option4", "Option5", "Option6"})
        QCOMPARE(t.find<QRadioButton>(option)->isChecked(), QLatin1String(option) == chosen);
    for (const char *picture : {"qiuhe", "fenbiao", "jielong", "charu"})
        QCOMPARE(t.find(picture)->isVisible(), QLatin1String(picture) == shown);

    // Switching pages keeps the choice.
    t.list("List12")->setCurrentRow(0);
    t.list("List12")->setCurrentRow(9);
    QVERIFY(t.find<QRadioButton>(chosen.toLatin1().constData())->isChecked());
    QVERIFY(t.find(shown.toLatin1().constData())->isVisible());
}

void TestLegendPage::options()
{
    // The form is not shown here, so these checks read texts and geometry only.
    FormUnderTest t;
    QCOMPARE(t.find<QGroupBox>("Frame24")->title(), QStringLiteral("图例选择"));
    QCOMPARE(t.find<QRadioButton>("Option7")->text(), QStringLiteral("按表求和功能"));
    QCOMPARE(t.find<QRadioButton>("Option4")->text(), QStringLiteral("分表组合模式"));
    QCOMPARE(t.find<QRadioButton>("Option5")->text(), QStringLiteral("接龙模式"));
    QCOMPARE(t.find<QRadioButton>("Option6")->text(), QStringLiteral("插入模式"));
    // The four stand on one line under the summing drawing.
    const QWidget *page = t.find("Frame23")->parentWidget();
    const int line = t.find("Option7")->mapTo(page, QPoint()).y();
    for (const char *option : {"Option4", "Option5", "Option6"})
        QCOMPARE(t.find(option)->mapTo(page, QPoint()).y(), line);
    // Each explanation frame lies exactly over the summing drawing.
    const QRect drawing(t.find("qiuhe")->mapTo(page, QPoint()), t.find("qiuhe")->size());
    for (const char *frame : {"fenbiao", "jielong", "charu"})
        QCOMPARE(t.find(frame)->geometry(), drawing);
}

void TestLegendPage::explanations_data()
{
    // frame names the group box, label names the QLabel inside it, text is that label's wording
    // and image names the Illustration beside it.
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("image");

    QTest::newRow("fenbiao") << "fenbiao"
                             << "合并模式说明：分表组合模式"
                             << "Label2(0)"
                             << "如右图：EXCEL表格名称相同的合并在一起。"
                             << "duiying";
    QTest::newRow("jielong") << "jielong"
                             << "合并模式说明：接龙模式"
                             << "Label2(1)"
                             << "所有数据都串在一起，不区分工作表名；"
                             << "allin";
    QTest::newRow("charu") << "charu"
                           << "合并模式说明：插入模式"
                           << "Label2(2)"
                           << "各个工作表独立插入到合并文件中，保持工作表独立性；"
                           << "insert";
}

void TestLegendPage::explanations()
{
    QFETCH(QString, frame);
    QFETCH(QString, caption);
    QFETCH(QString, label);
    QFETCH(QString, text);
    QFETCH(QString, image);

    FormUnderTest t;
    auto *box = t.find<QGroupBox>(frame.toLatin1().constData());
    QCOMPARE(box->title(), caption);
    auto *words = t.find<QLabel>(label.toLatin1().constData());
    // The label must be a direct child of the group box, not merely somewhere inside it.
    QCOMPARE(words->parentWidget(), box);
    QCOMPARE(words->text(), text);
    QVERIFY(words->wordWrap());
    QCOMPARE(words->font().pointSize(), 12);
    // The colour is read from the palette at the label's own background role. autoFillBackground
    // is checked as well, since without it the palette colour would not be painted.
    QCOMPARE(words->palette().color(words->backgroundRole()), QColor(0, 0, 128));
    QVERIFY(words->autoFillBackground());
    // The words stand at the left, the drawing at the right.
    auto *picture = t.find<Illustration>(image.toLatin1().constData());
    QCOMPARE(picture->parentWidget(), box);
    // QRect::right() is left + width - 1, so the strict comparison means the label and the picture
    // share no pixel column.
    QVERIFY(words->geometry().right() < picture->geometry().left());
}

void TestLegendPage::drawings_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");

    // Each picture's natural size in pixels, as pictureSize() must report it.
    QTest::newRow("qiuhe") << "qiuhe" << QSize(573, 232);
    QTest::newRow("duiying") << "duiying" << QSize(266, 109);
    QTest::newRow("allin") << "allin" << QSize(283, 112);
    QTest::newRow("insert") << "insert" << QSize(270, 101);
}

void TestLegendPage::drawings()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);

    FormUnderTest t;
    auto *picture = t.find<Illustration>(name.toLatin1().constData());
    // On failure, QVERIFY2 prints the picture's source, which shows which drawing did not load.
    QVERIFY2(picture->isValid(), qPrintable(picture->source()));
    QCOMPARE(picture->pictureSize(), size);
    // The control has room for the drawing at its own size, less a frame.
    QVERIFY(picture->width() >= size.width());
    // Width must fit in full, but height may be up to 4 pixels short: qiuhe, 232 pixels tall,
    // passes in a control 228 or more pixels high.
    QVERIFY(picture->height() + 4 >= size.height());
}

// QTEST_MAIN supplies main() and the application object. The moc include is needed because a
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestLegendPage)
#include "tst_legendpage.moc"
