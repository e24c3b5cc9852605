/*
 * Checks the about page of the main window through a FormUnderTest. It tests the captions, fonts,
 * colours and parent frames of the page's controls, and that the maker link texts are marked as
 * placeholders. Each of the five triggers for the two links (a label, two buttons and two menu
 * actions) must pass its link to the recording shell once per use, while the shown page, the
 * source list rows and the message service stay untouched. A shell that cannot open the link still
 * leaves no message and no change behind.
 */
#include "FormTestKit.h"
#include "MakerLinks.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

// The about page and the maker links: what each trigger hands to the shell,
// from whichever page, and that nothing else changes.
class TestAboutPage : public QObject
{
    Q_OBJECT

private slots:
    void look();
    void placeholdersSaySo();
    void links_data();
    void links();
    void nothingToOpenWithChangesNothing();

private:
    // Stored as ints in the links_data table and turned back into the expected link in links().
    enum Target { WebPage, MessengerChat };
    static void trigger(FormUnderTest &t, const QString &name);
};

void TestAboutPage::look()
{
    FormUnderTest t;
    QCOMPARE(t.find<QPushButton>("Command30")->text(), QStringLiteral("访问我们"));
    QCOMPARE(t.find<QPushButton>("Command31")->text(), QStringLiteral("QQ联系"));
    QCOMPARE(t.find<QGroupBox>("Frame11")->title(), QStringLiteral("打开网址"));
    QCOMPARE(t.find<QGroupBox>("Frame16")->title(), QStringLiteral("墨桐软件"));

    auto *label9 = t.find<QLabel>("Label9");
    QCOMPARE(label9->parentWidget(), t.find("Frame11"));
    QCOMPARE(label9->text(), MakerLinks::webPage());
    QVERIFY(label9->font().underline());
    QCOMPARE(label9->font().pointSize(), 15);
    QCOMPARE(label9->cursor().shape(), Qt::PointingHandCursor);
    // The whole address is seen.
    QVERIFY(label9->fontMetrics().horizontalAdvance(label9->text()) <= label9->width());

    auto *label6 = t.find<QLabel>("Label6");
    QCOMPARE(label6->parentWidget(), t.find("Frame16"));
    QCOMPARE(label6->text(), MakerLinks::aboutText());
    // The cyan background is only painted because autoFillBackground is on; the palette colour
    // alone would not show.
    QVERIFY(label6->autoFillBackground());
    QCOMPARE(label6->palette().color(label6->backgroundRole()), QColor(0, 255, 255));
}

void TestAboutPage::placeholdersSaySo()
{
    // Until the maker's own data is filled in, nobody can take these for it.
    QVERIFY(MakerLinks::webPage().contains(QStringLiteral("placeholder")));
    QVERIFY(MakerLinks::messengerChat().startsWith(QStringLiteral("tencent://message/?uin=placeholder")));
    QVERIFY(MakerLinks::aboutText().contains(QStringLiteral("占位")));
    // The about text repeats the web address, so a change to webPage() must show in both.
    QVERIFY(MakerLinks::aboutText().contains(MakerLinks::webPage()));
}

// Menu entries are QActions found by object name and fired directly; any other name is a widget
// clicked with the left button, so one list of names covers both kinds.
void TestAboutPage::trigger(FormUnderTest &t, const QString &name)
{
    if (auto *action = t.form->findChild<QAction *>(name)) {
        action->trigger();
        return;
    }
    // find() stops the whole run with qFatal when no widget has that name, instead of failing one
    // row.
    QTest::mouseClick(t.find(name.toLatin1().constData()), Qt::LeftButton);
}

void TestAboutPage::links_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<int>("item"); // the navigation item clicked first
    QTest::addColumn<int>("target");

    // The label and the two buttons are tried from navigation item 8, the about page where they
    // sit.
    QTest::newRow("Label9") << "Label9" << 8 << int(WebPage);
    QTest::newRow("Command30 访问我们") << "Command30" << 8 << int(WebPage);
    QTest::newRow("Command31 QQ联系") << "Command31" << 8 << int(MessengerChat);
    // The menu actions are tried from four navigation items, so the links must not depend on the
    // shown page; the loop adds eight rows in all.
    for (auto [item, page] : {std::pair{0, "file page"}, {8, "about page"}, {9, "legend page"}, {3, "chain page"}}) {
        QTest::addRow("menu visit 访问我们 on the %s", page) << "visit" << item << int(WebPage);
        QTest::addRow("menu lianxi QQ联系 on the %s", page) << "lianxi" << item << int(MessengerChat);
    }
}

void TestAboutPage::links()
{
    QFETCH(QString, trigger);
    QFETCH(int, item);
    QFETCH(int, target);

    FormUnderTest t;
    // Shown and exposed first, so mouse clicks reach controls that are on screen.
    t.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(t.form.get()));
    t.list("List12")->setCurrentRow(item);
    // The page reached through the navigation row is read back rather than assumed, and must be
    // the same after the triggers.
    const int page = t.find<QStackedWidget>("SSTab1")->currentIndex();
    t.setRows({"/data/a.xls", "/data/b.xlsx"});
    // Anything opened during setup is dropped, so only the two triggers are counted.
    t.shell.opened.clear();

    // Triggered twice: each use must hand the link to the shell again, giving two equal entries.
    TestAboutPage::trigger(t, trigger);
    TestAboutPage::trigger(t, trigger);

    const QString expected = target == WebPage ? MakerLinks::webPage() : MakerLinks::messengerChat();
    QCOMPARE(t.shell.opened, (QStringList{expected, expected}));
    QCOMPARE(t.find<QStackedWidget>("SSTab1")->currentIndex(), page);
    QCOMPARE(t.rows(), (QStringList{"/data/a.xls", "/data/b.xlsx"}));
    QVERIFY(t.messages.shown().isEmpty());
}

void TestAboutPage::nothingToOpenWithChangesNothing()
{
    FormUnderTest t;
    // With handled false, the shell reports a failure for every target.
    t.shell.handled = false;
    t.list("List12")->setCurrentRow(8);
    t.setRows({"/data/a.xls", "-/data/b.xlsx"});
    // All five triggers, so the shell must record five targets even though none was handled.
    for (const char *name : {"Label9", "Command30", "Command31", "visit", "lianxi"})
        trigger(t, QLatin1String(name));
    QCOMPARE(t.shell.opened.size(), 5);
    QVERIFY(t.messages.shown().isEmpty());
    // The shown page stays the one navigation item 8 selected, index 4 here.
    QCOMPARE(t.find<QStackedWidget>("SSTab1")->currentIndex(), 4);
    // The unticked second row keeps its "-" mark, so tick states survive as well as paths.
    QCOMPARE(t.rows(), (QStringList{"/data/a.xls", "-/data/b.xlsx"}));
}

QTEST_MAIN(TestAboutPage)
#include "tst_aboutpage.moc"
