/*
 * Drives the main window through FormUnderTest, which builds a fresh form for each test and
 * records what the form asks of the shell, the message boxes, the folder dialog and the program
 * end, so tests can check those requests without real side effects. Tests seed the file list with
 * setRows, where a leading '-' marks an unticked row, and t.rows() reports the list back in the
 * same form. They then act through mouse clicks, key presses or triggered actions and compare the
 * widget state that results. Each *_data table feeds the test of the same name, which fetches its
 * columns in the order they were added.
 */
#include "FilePage.h"
#include "Form3.h"
#include "FormTestKit.h"
#include "MakerLinks.h"
#include "OutputFolderFrame.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

// The main window without the engine: start state, navigation, the list
// commands that need no workbook, and the output folder choice.
class TestForm1 : public QObject
{
    Q_OBJECT

private slots:
    void startState();
    void positionListsAndPickers();
    void menuBar();
    void navigation_data();
    void navigation();
    void arrowKeysNavigateAndPrune();
    void emptyListOnlyChangesPage();
    void exitAndCloseEndTheProgram();
    void viewShowsProgressWindow();
    void moves_data();
    void moves();
    void tickChangeUpdatesCountLine();
    void clearKeepsSumListsAndCountLine();
    void option2FolderOfFirstRow_data();
    void option2FolderOfFirstRow();
    void option2WithoutRows();
    void option3_data();
    void option3();
    void label3OpensOutputFolder();
};

// Checks the form as constructed, before any user action, including the default radio choices and
// an output folder that ends in MTQHB/OUT/.
void TestForm1::startState()
{
    FormUnderTest t;
    QCOMPARE(t.form->windowTitle(), QStringLiteral("墨桐财务报表合并软件 Zentabo1.0"));
    QListWidget *nav = t.list("List12");
    QCOMPARE(
        texts(nav),
        (QStringList{"选择文件", "财务报表功能", "    按表名合并（数据求和）", "    按表名合并（数据接龙）", "一般功能",
                     "    模糊合并文件（数据接龙，不区分表名）", "    合并文件（表格依次插入合并文件中）", "其他",
                     "    关于墨桐软件", "    说明图例", "墨桐软件"}));
    // No row is current at start, so the first Down key in arrowKeysNavigateAndPrune lands on row
    // 0 and not on row 1.
    QCOMPARE(nav->currentRow(), -1);
    QVERIFY(nav->selectedItems().isEmpty());
    QCOMPARE(t.find<QStackedWidget>("SSTab1")->currentIndex(), 0);
    QCOMPARE(t.find<QStackedWidget>("SSTab1")->count(), 7);
    QVERIFY(t.find<QRadioButton>("shujugs")->isChecked());
    QVERIFY(!t.find<QRadioButton>("shuju")->isChecked());
    QVERIFY(t.find<QRadioButton>("baoliu")->isChecked());
    QVERIFY(!t.find<QRadioButton>("quchu")->isChecked());
    QVERIFY(t.find<QRadioButton>("Option1")->isChecked());
    QVERIFY(t.find<QRadioButton>("Option7")->isChecked());
    QCOMPARE(t.form->outputFolder(), t.paths.outFolder());
    QVERIFY(t.form->outputFolder().endsWith(QStringLiteral("/MTQHB/OUT/")));
    QVERIFY(t.list1()->count() == 0);
    QVERIFY(t.find<QLineEdit>("Text3")->text().isEmpty());
    // The file list has a fixed sideways scroll extent of 1500 pixels, whatever the length of its
    // paths.
    QCOMPARE(t.list1()->horizontalExtent(), 1500);
    for (const char *name : {"Command1", "Command2", "Command3"})
        QVERIFY(t.find<QPushButton>(name)->isEnabled());
    // Loading creates nothing on disk.
    QVERIFY(!QFileInfo::exists(t.paths.workRoot()));

    // Fixed size: the client area of the layout, the menu bar above it.
    QCOMPARE(t.form->centralWidget()->size(), QSize(972, 523));
    // Equal minimum and maximum sizes mean the window cannot be resized, and with no maximize
    // button it cannot be enlarged from the title bar either.
    QCOMPARE(t.form->minimumSize(), t.form->maximumSize());
    QVERIFY(!(t.form->windowFlags() & Qt::WindowMaximizeButtonHint));
}

// The two sheet-position lists hold 31 checkable entries numbered from 1, all unticked, and they
// start disabled while the 'quanbu' and 'quanbu0' buttons are checked.
void TestForm1::positionListsAndPickers()
{
    FormUnderTest t;
    for (const char *name : {"jielonglist", "charulist"}) {
        QListWidget *positions = t.list(name);
        QCOMPARE(positions->count(), 31);
        QCOMPARE(positions->item(0)->text(), QStringLiteral("第-1-工作表"));
        QCOMPARE(positions->item(30)->text(), QStringLiteral("第-31-工作表"));
        QCOMPARE(positions->item(7)->checkState(), Qt::Unchecked);
        QVERIFY(!positions->isEnabled());
    }
    QVERIFY(t.find<QRadioButton>("quanbu")->isChecked());
    QVERIFY(t.find<QRadioButton>("quanbu0")->isChecked());
    QVERIFY(!t.find<QRadioButton>("bufen")->isChecked());
    QVERIFY(!t.find<QRadioButton>("bufen0")->isChecked());

    // Each pair gives a combo name and the text it should show at start. Because the items run
    // from 0 to 30 in order, '1' is index 1 and '0' is index 0.
    const QList<QPair<const char *, QString>> pickers = {
        {"Combo2", "1"}, {"Combo3", "1"}, {"Combo4", "0"}, {"Combo5", "0"}};
    for (const auto &[name, shown] : pickers) {
        auto *combo = t.find<QComboBox>(name);
        QCOMPARE(combo->count(), 31);
        QCOMPARE(combo->itemText(0), QStringLiteral("0"));
        QCOMPARE(combo->itemText(30), QStringLiteral("30"));
        QCOMPARE(combo->currentText(), shown);
    }
}

void TestForm1::menuBar()
{
    FormUnderTest t;
    QStringList shown;
    // Only visible actions are collected, so the hidden viewfile, help and about actions are
    // checked separately by name.
    for (QAction *a : t.form->menuBar()->actions()) {
        if (a->isVisible())
            shown << a->objectName() + QLatin1Char('=') + a->text();
    }
    QCOMPARE(shown, (QStringList{"lianxi=QQ联系", "view=查看报表", "visit=访问我们", "exit=退出"}));
    auto *viewfile = t.form->findChild<QAction *>(QStringLiteral("viewfile"));
    QVERIFY(viewfile && !viewfile->isVisible() && !viewfile->isEnabled());
    for (const char *hidden : {"help", "about"}) {
        auto *a = t.form->findChild<QAction *>(QLatin1String(hidden));
        QVERIFY(a && !a->isVisible());
    }

    // The shell stub records each URL instead of opening it, so the order in opened follows the
    // order of the triggers.
    t.form->findChild<QAction *>(QStringLiteral("visit"))->trigger();
    t.form->findChild<QAction *>(QStringLiteral("lianxi"))->trigger();
    QCOMPARE(t.shell.opened.size(), 2);
    QVERIFY(t.shell.opened.at(0).startsWith(QStringLiteral("https://")));
    QVERIFY(t.shell.opened.at(1).startsWith(QStringLiteral("tencent://message/")));
}

// There is one row per navigation item. item is the row clicked and page is the expected stack
// index, where -1 means the page stays, as it does for the three headings and the last item.
// prunes says whether unticked rows are dropped from the file list, and opensMakerPage says
// whether the shell is asked for the web page. Only row 0, the file page, keeps unticked rows.
void TestForm1::navigation_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("page"); // -1: the page stays
    QTest::addColumn<bool>("prunes");
    QTest::addColumn<bool>("opensMakerPage");

    QTest::newRow("0 file page") << 0 << 0 << false << false;
    QTest::newRow("1 heading") << 1 << -1 << true << false;
    QTest::newRow("2 sum by name") << 2 << 6 << true << false;
    QTest::newRow("3 chain by name") << 3 << 1 << true << false;
    QTest::newRow("4 heading") << 4 << -1 << true << false;
    QTest::newRow("5 chain all") << 5 << 2 << true << false;
    QTest::newRow("6 insert") << 6 << 3 << true << false;
    QTest::newRow("7 heading") << 7 << -1 << true << false;
    QTest::newRow("8 about") << 8 << 4 << true << false;
    QTest::newRow("9 legend") << 9 << 5 << true << false;
    QTest::newRow("10 maker") << 10 << -1 << true << true;
}

void TestForm1::navigation()
{
    QFETCH(int, item);
    QFETCH(int, page);
    QFETCH(bool, prunes);
    QFETCH(bool, opensMakerPage);

    FormUnderTest t;
    auto *sstab = t.find<QStackedWidget>("SSTab1");
    QListWidget *nav = t.list("List12");
    // Start away from the file page, on an item other than the one tested.
    nav->setCurrentRow(item == 9 ? 3 : 9);
    const int before = sstab->currentIndex();
    // The rows are set after the starting row is chosen, so the pruning done by that first move
    // cannot touch them. The '-' entries are the ones pruning should remove.
    t.setRows({"/d/a.xls", "-/d/b.xls", "/d/c.xls", "-/d/e.xls"});
    t.find<QLineEdit>("Text3")->setText(QStringLiteral("共选择-4-文件"));
    fillList(t.list("List2"), {"S1", "S2"});
    // Cleared so that only what the click itself opens is compared.
    t.shell.opened.clear();

    // The click lands on the centre of the item's visual rectangle through the viewport, as a
    // user's click would.
    QTest::mouseClick(nav->viewport(), Qt::LeftButton, {}, nav->visualItemRect(nav->item(item)).center());

    QCOMPARE(nav->currentRow(), item);
    QCOMPARE(sstab->currentIndex(), page < 0 ? before : page);
    const QStringList all{"/d/a.xls", "-/d/b.xls", "/d/c.xls", "-/d/e.xls"};
    const QStringList pruned{"/d/a.xls", "/d/c.xls"};
    // With prunes set, b and e are dropped and the ticked a and c keep their order.
    QCOMPARE(t.rows(), prunes ? pruned : all);
    QCOMPARE(t.shell.opened, opensMakerPage ? QStringList{MakerLinks::webPage()} : QStringList());
    // Nothing else is refreshed.
    QCOMPARE(t.find<QLineEdit>("Text3")->text(), QStringLiteral("共选择-4-文件"));
    QCOMPARE(texts(t.list("List2")), (QStringList{"S1", "S2"}));
}

// Key moves change the current row just as clicks do, so they also prune and switch pages.
void TestForm1::arrowKeysNavigateAndPrune()
{
    FormUnderTest t;
    QListWidget *nav = t.list("List12");
    t.setRows({"/d/a.xls", "-/d/b.xls"});

    QTest::keyClick(nav, Qt::Key_Down); // onto item 0
    QCOMPARE(nav->currentRow(), 0);
    QCOMPARE(t.rows(), (QStringList{"/d/a.xls", "-/d/b.xls"}));

    // Row 1 is a heading. It prunes b but leaves the page at 0, where row 0 put it.
    QTest::keyClick(nav, Qt::Key_Down); // passing a heading prunes
    QCOMPARE(nav->currentRow(), 1);
    QCOMPARE(t.rows(), QStringList{"/d/a.xls"});
    QCOMPARE(t.find<QStackedWidget>("SSTab1")->currentIndex(), 0);

    // The list is seeded again so the next step's pruning can be seen on its own.
    t.setRows({"/d/a.xls", "-/d/b.xls"});
    QTest::keyClick(nav, Qt::Key_Down); // item 2: page 6
    QCOMPARE(t.find<QStackedWidget>("SSTab1")->currentIndex(), 6);
    QCOMPARE(t.rows(), QStringList{"/d/a.xls"});

    // Two Up presses pass through the heading back to row 0. The rows are set only after that, and
    // Home on row 0 leaves the current row where it is, so the unticked x must survive.
    QTest::keyClick(nav, Qt::Key_Up);
    QTest::keyClick(nav, Qt::Key_Up); // back on item 0: the file page, no pruning
    t.setRows({"-/d/x.xls"});
    QTest::keyClick(nav, Qt::Key_Home);
    QCOMPARE(nav->currentRow(), 0);
    QCOMPARE(t.rows(), QStringList{"-/d/x.xls"});
    QCOMPARE(t.find<QStackedWidget>("SSTab1")->currentIndex(), 0);
}

void TestForm1::emptyListOnlyChangesPage()
{
    FormUnderTest t;
    // Row 5 maps to page 2. With no rows in the file list, the move only switches the page: the
    // list stays empty and nothing is opened.
    t.list("List12")->setCurrentRow(5);
    QCOMPARE(t.find<QStackedWidget>("SSTab1")->currentIndex(), 2);
    QCOMPARE(t.list1()->count(), 0);
    QVERIFY(t.shell.opened.isEmpty());
}

// The exit action and the window's close each add one end request to the kit's count, and neither
// asks a question first.
void TestForm1::exitAndCloseEndTheProgram()
{
    FormUnderTest t;
    t.form->show();
    t.form->findChild<QAction *>(QStringLiteral("exit"))->trigger();
    QCOMPARE(t.endRequests, 1);
    t.form->close();
    QCOMPARE(t.endRequests, 2);
    QVERIFY(t.messages.shown().isEmpty()); // no question asked
}

void TestForm1::viewShowsProgressWindow()
{
    FormUnderTest t;
    t.form->show();
    // The view action shows the progress window as its own top-level window while the main window
    // stays visible. The progress window is closed at the end.
    t.form->findChild<QAction *>(QStringLiteral("view"))->trigger();
    QVERIFY(Form3::exists());
    QVERIFY(Form3::instance()->isVisible());
    QVERIFY(t.form->isVisible());
    Form3::instance()->close();
}

// Each row gives the start rows, the current row and the direction, then the expected order,
// current row and count line. Moves that cannot happen (the top row going up, the bottom row going
// down, or no current row) change nothing and leave the count line empty. A real move ticks the
// moved row and writes the ticked total. For example, -/b at row 1 moves up to row 0 and becomes
// ticked, so a and b are ticked and the line shows 2.
void TestForm1::moves_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("currentAfter");
    QTest::addColumn<QString>("countLine");

    const QStringList abc{"/a.xls", "/b.xls", "/c.xls"};
    QTest::newRow("up") << abc << 2 << true << QStringList{"/a.xls", "/c.xls", "/b.xls"} << 1 << "共选择-3-文件";
    QTest::newRow("down") << abc << 0 << false << QStringList{"/b.xls", "/a.xls", "/c.xls"} << 1 << "共选择-3-文件";
    QTest::newRow("up on the first row") << abc << 0 << true << abc << 0 << "";
    QTest::newRow("down on the last row") << abc << 2 << false << abc << 2 << "";
    QTest::newRow("down without a current row") << abc << -1 << false << abc << -1 << "";
    QTest::newRow("up without a current row") << abc << -1 << true << abc << -1 << "";
    QTest::newRow("moved unticked row is ticked") << QStringList{"/a.xls", "-/b.xls", "-/c.xls"} << 1 << true
                                                  << QStringList{"/b.xls", "/a.xls", "-/c.xls"} << 0 << "共选择-2-文件";
    QTest::newRow("other ticks kept") << QStringList{"-/a.xls", "/b.xls", "-/c.xls"} << 1 << false
                                      << QStringList{"-/a.xls", "-/c.xls", "/b.xls"} << 2 << "共选择-1-文件";
}

void TestForm1::moves()
{
    QFETCH(QStringList, rows);
    QFETCH(int, current);
    QFETCH(bool, up);
    QFETCH(QStringList, after);
    QFETCH(int, currentAfter);
    QFETCH(QString, countLine);

    FormUnderTest t;
    t.setRows(rows);
    {
        // The blocker keeps setCurrentRow from notifying the form, so only the button click acts.
        // The count line is still empty beforehand, as the no-move rows expect.
        const QSignalBlocker quiet(t.list1());
        t.list1()->setCurrentRow(current);
    }
    QTest::mouseClick(t.find<QPushButton>(up ? "up" : "down"), Qt::LeftButton);
    QCOMPARE(t.rows(), after);
    QCOMPARE(t.list1()->currentRow(), currentAfter);
    QCOMPARE(t.find<QLineEdit>("Text3")->text(), countLine);
}

void TestForm1::tickChangeUpdatesCountLine()
{
    FormUnderTest t;
    t.setRows({"/a.xls", "/b.xls", "/c.xls"});
    // Unticking one of three rows rewrites the count line at once: 3 minus 1 gives 2.
    t.list1()->item(1)->setCheckState(Qt::Unchecked); // as the user's click on the box does
    QCOMPARE(t.find<QLineEdit>("Text3")->text(), QStringLiteral("共选择-2-文件"));
    // Clicking a row's text only makes the row current. The ticks and the count line stay as they
    // were.
    QTest::mouseClick(t.list1()->viewport(), Qt::LeftButton, {},
                      t.list1()->visualItemRect(t.list1()->item(2)).center());
    QCOMPARE(t.list1()->currentRow(), 2);
    QCOMPARE(t.find<QLineEdit>("Text3")->text(), QStringLiteral("共选择-2-文件"));
}

// Command12 empties the file list and the four sheet lists but leaves caiwu0, caiwu1 and the count
// line untouched.
void TestForm1::clearKeepsSumListsAndCountLine()
{
    FormUnderTest t;
    t.setRows({"/a.xls", "-/b.xls"});
    for (const char *name : {"List2", "sheetchoose", "biaotoulist", "biaoweilist", "caiwu0", "caiwu1"})
        fillList(t.list(name), {"x", "y"});
    t.find<QLineEdit>("Text3")->setText(QStringLiteral("共选择-2-文件"));

    QTest::mouseClick(t.find<QPushButton>("Command12"), Qt::LeftButton);

    QCOMPARE(t.list1()->count(), 0);
    for (const char *name : {"List2", "sheetchoose", "biaotoulist", "biaoweilist"})
        QCOMPARE(t.list(name)->count(), 0);
    QCOMPARE(texts(t.list("caiwu0")), (QStringList{"x", "y"}));
    QCOMPARE(texts(t.list("caiwu1")), (QStringList{"x", "y"}));
    QCOMPARE(t.find<QLineEdit>("Text3")->text(), QStringLiteral("共选择-2-文件"));
}

// Option2 takes the folder of the first row, ticked or not, and ends it with '/'. A file at the
// root gives '/'.
void TestForm1::option2FolderOfFirstRow_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("folder");
    QTest::newRow("folder of the first row") << QStringList{"/data/2023/a.xls", "/other/b.xls"} << "/data/2023/";
    QTest::newRow("unticked first row counts") << QStringList{"-/data/x/a.xls", "/other/b.xls"} << "/data/x/";
    QTest::newRow("root") << QStringList{"/a.xlsx"} << "/";
}

void TestForm1::option2FolderOfFirstRow()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, folder);
    FormUnderTest t;
    t.setRows(rows);
    t.find<QRadioButton>("Option2")->click();
    QCOMPARE(t.form->outputFolder(), folder);
    QVERIFY(t.find<QRadioButton>("Option2")->isChecked());
    // Taken once: later changes of the list do not move it.
    t.setRows({"/elsewhere/z.xls"});
    // Clearing the list later must neither move the folder nor raise a message.
    QTest::mouseClick(t.find<QPushButton>("Command12"), Qt::LeftButton);
    QCOMPARE(t.form->outputFolder(), folder);
    QVERIFY(t.messages.shown().isEmpty());
}

// Switching to a picked folder with Option3 first lets the fallback be seen. Option2 with an empty
// list shows one message box with no title and no icon. Both the radio choice and the output
// folder then return to Option1's default, not to the picked folder.
void TestForm1::option2WithoutRows()
{
    FormUnderTest t;
    // The dialog stub answers the next folder request with the home path, and the form appends the
    // '/'.
    t.dialogs.folderAnswers = {t.home.path()};
    t.find<QRadioButton>("Option3")->click();
    QCOMPARE(t.form->outputFolder(), t.home.path() + QLatin1Char('/'));

    t.find<QRadioButton>("Option2")->click();
    QCOMPARE(t.messages.shown().size(), 1);
    const auto box = t.messages.shown().first();
    QCOMPARE(box.text, QStringLiteral("请先选择EXCEL文件"));
    QVERIFY(box.title.isEmpty());
    QCOMPARE(box.icon, MessageService::Icon::None);
    QVERIFY(t.find<QRadioButton>("Option1")->isChecked());
    QCOMPARE(t.form->outputFolder(), t.paths.outFolder());
}

// chosen names the radio button expected to be checked, and lastBrowsed is the pick the frame
// remembers. For example, '3:/d/out' followed by a cancelled '3:' keeps /d/out/ and Option3. A
// cancel with no earlier pick returns to Option1 and the default folder.
void TestForm1::option3_data()
{
    // Each step: "1" chooses Option1, "3:<answer>" chooses Option3 with the
    // dialog answering that folder (empty: cancelled).
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("folder"); // "default" for the default output folder
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("lastBrowsed");

    QTest::newRow("picked folder gets a separator") << QStringList{"3:/d/out"} << "/d/out/"
                                                    << "Option3"
                                                    << "/d/out";
    QTest::newRow("root kept as it is") << QStringList{"3:/"} << "/"
                                        << "Option3"
                                        << "/";
    QTest::newRow("first dialog cancelled") << QStringList{"3:"} << "default"
                                            << "Option1"
                                            << "";
    QTest::newRow("cancel falls back on the last pick") << QStringList{"3:/d/out", "3:"} << "/d/out/"
                                                        << "Option3"
                                                        << "/d/out";
    QTest::newRow("last pick survives the default") << QStringList{"3:/d/out", "1", "3:"} << "/d/out/"
                                                    << "Option3"
                                                    << "/d/out";
    QTest::newRow("a new pick replaces the last") << QStringList{"3:/d/out", "3:/e/f"} << "/e/f/"
                                                  << "Option3"
                                                  << "/e/f";
}

void TestForm1::option3()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, folder);
    QFETCH(QString, chosen);
    QFETCH(QString, lastBrowsed);

    FormUnderTest t;
    for (const QString &step : steps) {
        if (step == QLatin1String("1")) {
            t.find<QRadioButton>("Option1")->click();
        } else {
            // mid(2) drops the '3:' prefix, so '3:' on its own gives an empty answer, which is a
            // cancel.
            t.dialogs.folderAnswers = {step.mid(2)};
            t.find<QRadioButton>("Option3")->click();
        }
    }
    QCOMPARE(t.form->outputFolder(), folder == QLatin1String("default") ? t.paths.outFolder() : folder);
    QVERIFY(t.find<QRadioButton>(chosen.toLatin1().constData())->isChecked());
    QCOMPARE(t.find<OutputFolderFrame>("Frame8")->lastBrowsedFolder(), lastBrowsed);
    // Only the title of the last dialog request is compared.
    QCOMPARE(t.dialogs.folderTitles.last(), QStringLiteral("请选择PDF文件保存目录"));
    QVERIFY(t.messages.shown().isEmpty());
}

void TestForm1::label3OpensOutputFolder()
{
    FormUnderTest t;
    // Clicking Label3 asks the shell to open the default output folder.
    QTest::mouseClick(t.find<QLabel>("Label3"), Qt::LeftButton);
    QCOMPARE(t.shell.opened, QStringList{t.paths.outFolder()});
}

// TestForm1 is declared in this .cpp with Q_OBJECT, so its generated moc file must be included
// here.
QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
