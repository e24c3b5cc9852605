/*
 * Checks the widget tree and geometry of the form's pages against tables of places given in twips.
 * Each *_data function fills four columns through columns() and one row() per control. The
 * matching slot calls verifyPlaces with the index of the page in the SSTab1 stack, which builds a
 * fresh form, finds the control by name and checks its direct parent and caption. It then compares
 * the geometry, converting twips to pixels at 15 per pixel.
 */
#include "FormTestKit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

// The controls of the file page, its output folder frame and the merge
// pages where the user meets them: each one's caption and its place in its
// container, as the pages were laid out in twips.
class TestPageLayout : public QObject
{
    Q_OBJECT

private slots:
    void filePage_data();
    void filePage() { verifyPlaces(0); }
    void outputFolderFrame_data();
    // The output folder frame sits inside Frame5 on the file page, so it shares stack page 0 with
    // filePage.
    void outputFolderFrame() { verifyPlaces(0); }
    void chainByNamePage_data();
    void chainByNamePage() { verifyPlaces(1); }
    void chainAllPage_data();
    void chainAllPage() { verifyPlaces(2); }
    void insertPage_data();
    void insertPage() { verifyPlaces(3); }
    void sumByNamePage_data();
    void sumByNamePage() { verifyPlaces(6); }

private:
    static void columns();
    // name, its container ("page" for the page itself), its caption (null
    // for a control without one) and its place in twips.
    static void row(const char *name, const char *container, const QString &caption, QRect twipsPlace);
    static void verifyPlaces(int page);
};

namespace {

// Every place in the tables is a multiple of 15, so the conversion is exact; a place off that grid
// would round, e.g. 20 twips → 1 pixel.
constexpr double twipsPerPixel = 15.0;

QRect pixels(QRect twipsPlace)
{
    // Each coordinate is rounded to the nearest pixel: {600, 240, 9735, 6375} becomes {40, 16,
    // 649, 425}.
    const auto px = [](int t) { return qRound(t / twipsPerPixel); };
    return {px(twipsPlace.x()), px(twipsPlace.y()), px(twipsPlace.width()), px(twipsPlace.height())};
}

// QAbstractButton covers both push and radio buttons; a widget of none of the three kinds yields a
// null string.
QString captionOf(const QWidget *w)
{
    if (const auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->text();
    if (const auto *l = qobject_cast<const QLabel *>(w))
        return l->text();
    if (const auto *g = qobject_cast<const QGroupBox *>(w))
        return g->title();
    return QString();
}

// Default-constructed, hence null, so verifyPlaces skips the caption check; QString("") is empty
// but not null, so rows passing it require an empty caption.
const QString none; // a control without a caption

} // namespace

void TestPageLayout::columns()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("place");
}

// The control's name doubles as the row's tag, so a failing row names its control.
void TestPageLayout::row(const char *name, const char *container, const QString &caption, QRect twipsPlace)
{
    QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(container) << caption << twipsPlace;
}

void TestPageLayout::verifyPlaces(int page)
{
    QFETCH(QString, name);
    QFETCH(QString, container);
    QFETCH(QString, caption);
    QFETCH(QRect, place);

    FormUnderTest t;
    // page is the index of the page under test in the SSTab1 stack.
    const QWidget *pageWidget = t.find<QStackedWidget>("SSTab1")->widget(page);
    // findChild searches the whole form recursively and returns the first widget of that name; the
    // parent check below ties it to the expected page.
    const auto *w = t.form->findChild<QWidget *>(name);
    QVERIFY(w);
    // A container other than "page" is looked up below the page widget only, so a widget of the
    // same name elsewhere on the form is not taken.
    const QWidget *expectedParent =
        container == QLatin1String("page") ? pageWidget : pageWidget->findChild<QWidget *>(container);
    QVERIFY(expectedParent);
    // The container must be the direct parent, not just an ancestor.
    QCOMPARE(w->parentWidget(), expectedParent);
    if (!caption.isNull())
        QCOMPARE(captionOf(w), caption);

    const QRect expected = pixels(place);
    if (qobject_cast<const QRadioButton *>(w)) {
        // An option stands where it was laid out and as wide; it is as high
        // as its text needs, which can be more than the layout gave it.
        QCOMPARE(w->geometry().topLeft(), expected.topLeft());
        QCOMPARE(w->width(), expected.width());
        QVERIFY(w->height() >= expected.height());
    } else {
        // Every other control must match both position and size exactly.
        QCOMPARE(w->geometry(), expected);
    }
}

void TestPageLayout::filePage_data()
{
    columns();
    row("Frame5", "page", QStringLiteral("选择文件"), {600, 240, 9735, 6375});
    row("Command10", "Frame5", QStringLiteral("选择文件"), {120, 360, 1695, 615});
    row("Command11", "Frame5", QStringLiteral("选择目录"), {1800, 360, 1815, 615});
    row("up", "Frame5", QStringLiteral("上移"), {3600, 360, 1695, 615});
    row("down", "Frame5", QStringLiteral("下移"), {5280, 360, 1815, 615});
    row("Command12", "Frame5", QStringLiteral("清空"), {7080, 360, 2535, 615});
    row("List1", "Frame5", none, {120, 960, 9495, 4755});
    row("Text3", "Frame5", none, {120, 5760, 9495, 495});
}

void TestPageLayout::outputFolderFrame_data()
{
    columns();
    row("Frame8", "Frame5", QStringLiteral("输出设置"), {3600, 2520, 2535, 1815});
    row("Option1", "Frame8", QStringLiteral("默认目录"), {360, 360, 1575, 195});
    row("Option3", "Frame8", QStringLiteral("指定目录"), {240, 720, 1215, 195});
    row("Option2", "Frame8", QStringLiteral("与源Excel文件同目录"), {240, 1080, 2055, 195});
    row("Label3", "Frame8", QStringLiteral("点击查看合并结果"), {720, 1440, 1575, 255});
}

void TestPageLayout::chainByNamePage_data()
{
    columns();
    row("List2", "page", none, {690, 630, 2655, 5655});
    row("Frame1", "page", QString(""), {480, 150, 9975, 6255});
    row("Label1", "Frame1", QStringLiteral("提示：双击可以选择要合并的表"), {240, 240, 2655, 255});
    row("cmdAddAll3", "Frame1", QStringLiteral(">>"), {3000, 480, 615, 495});
    row("cmddelall3", "Frame1", QStringLiteral("<<"), {3000, 960, 615, 495});
    row("Label11", "Frame1", QStringLiteral("提示：勾选可以设置表头表尾"), {3720, 240, 2655, 255});
    row("sheetchoose", "Frame1", none, {3720, 480, 2655, 4755});
    row("Label12", "Frame1", QStringLiteral("表头行数"), {6360, 240, 855, 255});
    row("Combo2", "Frame1", none, {7320, 240, 735, 315});
    row("biaotoulist", "Frame1", none, {6360, 480, 1695, 4755});
    row("Label13", "Frame1", QStringLiteral("表尾行数"), {8160, 240, 855, 255});
    row("Combo3", "Frame1", none, {9000, 240, 735, 315});
    row("biaoweilist", "Frame1", none, {8040, 480, 1695, 4755});
    row("Command2", "Frame1", QStringLiteral("全选"), {3720, 5280, 1335, 855});
    row("Command3", "Frame1", QStringLiteral("全不选"), {5040, 5280, 1335, 855});
    row("Command19", "Frame1", QStringLiteral("查看表头表尾含义"), {6360, 5280, 1695, 855});
    row("Command1", "Frame1", QStringLiteral("开始合并"), {8040, 5280, 1695, 855});
}

void TestPageLayout::chainAllPage_data()
{
    columns();
    row("Frame9", "page", QString(""), {450, 150, 9855, 6255});
    row("jielonglist", "Frame9", none, {240, 360, 6375, 5655});
    row("Frame10", "Frame9", QStringLiteral("选择工作表"), {6720, 240, 2895, 1215});
    row("quanbu", "Frame10", QStringLiteral("全部工作表"), {120, 360, 1815, 195});
    row("bufen", "Frame10", QStringLiteral("部分工作表"), {120, 840, 1935, 195});
    row("Frame4", "Frame9", QStringLiteral("参数设置"), {6720, 1680, 2895, 2295});
    row("Label7", "Frame4", QStringLiteral("表头行数："), {240, 360, 1095, 255});
    row("Combo4", "Frame4", none, {1320, 360, 1455, 315});
    row("Label8", "Frame4", QStringLiteral("表尾行数："), {240, 960, 1095, 255});
    row("Combo5", "Frame4", none, {1320, 840, 1455, 315});
    row("Command15", "Frame9", QStringLiteral("查看表头表尾含义"), {6720, 4560, 3015, 735});
    row("Command8", "Frame9", QStringLiteral("开始合并"), {6720, 5280, 3015, 735});
}

void TestPageLayout::insertPage_data()
{
    columns();
    row("charulist", "page", none, {570, 390, 4935, 5880});
    row("Frame17", "page", QStringLiteral("选择工作表"), {5610, 360, 4455, 4935});
    row("quanbu0", "Frame17", QStringLiteral("全部工作表"), {240, 480, 1575, 255});
    row("bufen0", "Frame17", QStringLiteral("部分工作表"), {240, 1080, 1695, 255});
    row("Command18", "page", QStringLiteral("开始合并"), {5640, 5400, 4335, 855});
}

void TestPageLayout::sumByNamePage_data()
{
    columns();
    row("Label14", "page", QStringLiteral("提示：双击可以选择要合并的表"), {720, 120, 2655, 255});
    row("caiwu0", "page", none, {690, 390, 4065, 5880});
    row("Command25", "page", QStringLiteral(">>"), {4800, 360, 855, 495});
    row("Command33", "page", QStringLiteral("<<"), {4800, 840, 855, 495});
    row("caiwu1", "page", none, {5820, 390, 4605, 5100});
    row("Command24", "page", QStringLiteral("开始合并"), {5640, 5640, 4815, 735});
}

QTEST_MAIN(TestPageLayout)
#include "tst_pagelayout.moc"
