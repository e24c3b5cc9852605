/*
 * Runs the maintenance commands against the one engine that initTestCase starts, and checks the
 * message boxes each command records, the workbooks and cells it leaves, and the text files it
 * exports. Each test builds its workbooks through m_app and then hands the engine over with
 * setVisible(true). It runs a MaintenanceCommands from commands(), optionally giving a save-file
 * chooser, and inspects the result through m_app or a fresh attach. All boxes go to the shared
 * m_boxes, whose queued answers reply to questions and whose shown() list is compared afterwards.
 * cleanup empties the engine and m_boxes between tests, so each test starts from nothing open and
 * nothing shown.
 */
#include "CalcError.h"
#include "MaintenanceCommands.h"
#include "RunningEngines.h"
#include "ScriptedMessageService.h"
#include "WorkbookFactory.h"
#include "Worksheet.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The probes and the export act on an engine instance of this program that
// is already running. Each test hands the suite's engine over (makes it
// visible) and the commands attach to it; they see no engine of another
// suite, since they look only for instances this test process started.
class MaintenanceProbesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void missingInstance_data();
    void missingInstance();
    void fclose_data();
    void fclose();
    void fcloseAsksBeforeDroppingChanges_data();
    void fcloseAsksBeforeDroppingChanges();
    void fcloseKeepsChangedWorkbookWithoutFile();
    void missingWorkbooks_data();
    void missingWorkbooks();
    void firstCellProbes_data();
    void firstCellProbes();
    void copyProbes();
    void command14DeletesRowsWithEmptyFirstCell();
    void command14ReachesTheFirstSheetsLastUsedRow();
    void shaddFillsCopySheets();
    void exportWritesShownCells();
    void scrambledExport();
    void cancelledExportWritesNothing();
    void oneRowSheetGivesClosingLineOnly();
    void exportReachesTheLastUsedRow();

private:
    // Builds the command object under test; chooseSaveFile answers the save dialog with a path,
    // and tests that expect no dialog leave it as an empty function.
    MaintenanceCommands commands(std::function<QString(const QString &)> chooseSaveFile = {});
    calc::Workbook exportWorkbook();

    // The shared engine, started in initTestCase and ended in cleanupTestCase; tests create, open
    // and inspect workbooks through it.
    std::unique_ptr<calc::Application> m_app;
    // Holds every workbook file and export file the tests write, named with m_dir.filePath.
    QTemporaryDir m_dir;
    // Records each box the commands show and replies with answers queued by queueAnswer; cleanup
    // clears it after every test.
    ScriptedMessageService m_boxes;
};

void MaintenanceProbesTest::initTestCase()
{
    // Stops the suite at once if no directory could be made, since the fclose and export tests
    // write their files there.
    QVERIFY(m_dir.isValid());
    // Left hidden here; a test hands it over with setVisible(true) only after building its own
    // workbooks.
    m_app = startTestEngine();
}

void MaintenanceProbesTest::cleanupTestCase()
{
    // Ends the shared engine after the last test has run.
    quitTestEngine(m_app);
}

void MaintenanceProbesTest::cleanup()
{
    // Closes workbooks through a separate attach as well as through m_app, so nothing stays open
    // for the next test; the attach finds nothing while the engine is still hidden.
    if (auto attached = calc::RunningEngines::attach(QCoreApplication::applicationPid()))
        closeAllWorkbooks(*attached);
    closeAllWorkbooks(*m_app);
    // Empties the record, so shownTexts in the next test sees only that test's boxes.
    m_boxes.clear();
}

MaintenanceCommands MaintenanceProbesTest::commands(std::function<QString(const QString &)> chooseSaveFile)
{
    // Only the services these tests use are filled; processRoot and engineProcessName keep their
    // defaults here.
    MaintenanceCommands::Services services;
    services.messages = &m_boxes;
    // Attaches by this test process's own pid when a command calls it, so the command sees the
    // engine's visibility at that moment.
    services.attachEngine = [] { return calc::RunningEngines::attach(QCoreApplication::applicationPid()); };
    services.chooseSaveFile = std::move(chooseSaveFile);
    return MaintenanceCommands(services);
}

// Reduces the recorded boxes to their texts in the order shown, the form most tests compare
// against.
QStringList shownTexts(const ScriptedMessageService &boxes)
{
    QStringList texts;
    for (const auto &box : boxes.shown())
        texts.append(box.text);
    return texts;
}

// Lists open workbook names in the order app.workbooks() gives them, to compare which workbooks a
// command left open.
QStringList workbookNames(const calc::Application &app)
{
    QStringList names;
    for (const calc::Workbook &book : app.workbooks())
        names.append(book.name());
    return names;
}

using Probe = void (*)(MaintenanceCommands &);
// Registers the function-pointer type, so each lambda converted with Probe(...) can sit in a QTest
// data column.
Q_DECLARE_METATYPE(Probe)

void MaintenanceProbesTest::missingInstance_data()
{
    // Each row pairs a command with the exact list of texts it must show when no engine is
    // visible; every probe but eopen expects the same single report.
    QTest::addColumn<Probe>("probe");
    QTest::addColumn<QStringList>("reports");

    const QStringList none{QStringLiteral("没有找到正在运行的表格程序。")};
    QTest::newRow("fclose") << Probe([](MaintenanceCommands &c) { c.fclose([](const QString &) {}); }) << none;
    QTest::newRow("Command9") << Probe([](MaintenanceCommands &c) { c.command9(false); }) << none;
    QTest::newRow("Command13") << Probe([](MaintenanceCommands &c) { c.command13(); }) << none;
    QTest::newRow("o1") << Probe([](MaintenanceCommands &c) { c.o1(); }) << none;
    QTest::newRow("Command14") << Probe([](MaintenanceCommands &c) { c.command14(); }) << none;
    QTest::newRow("shadd") << Probe([](MaintenanceCommands &c) { c.shadd(); }) << none;
    QTest::newRow("eopen") << Probe([](MaintenanceCommands &c) { c.eopen(); })
                           << QStringList{QStringLiteral("没有可用的文档容器。")};
}

// Runs first, before any test hands the engine over.
void MaintenanceProbesTest::missingInstance()
{
    QFETCH(Probe, probe);
    QFETCH(QStringList, reports);
    // The chooser only records that it was called; no probe may reach the save dialog without an
    // engine, not even command9.
    bool dialogOpened = false;
    MaintenanceCommands c = commands([&](const QString &) {
        dialogOpened = true;
        return QString();
    });
    probe(c);
    // The whole list must match, so each probe shows its one report and nothing more.
    QCOMPARE(shownTexts(m_boxes), reports);
    QVERIFY(!dialogOpened);
}

void MaintenanceProbesTest::fclose_data()
{
    // open names the workbook files created for the row; kept names the workbooks the engine must
    // still have open after fclose.
    QTest::addColumn<QStringList>("open");
    QTest::addColumn<QStringList>("kept");

    // Only the workbook with this exact name survives; Book1.xlsx beside it is closed.
    QTest::newRow("framer control stays open")
        << QStringList{QStringLiteral("DsoFramerControl1.xls"), QStringLiteral("Book1.xlsx")}
        << QStringList{QStringLiteral("DsoFramerControl1.xls")};
    // This name differs from the kept one in letter case and in the missing 1, and the row expects
    // it to be closed like any other workbook.
    QTest::newRow("other letter case is closed")
        << QStringList{QStringLiteral("dsoframercontrol.xls")} << QStringList();
    // With nothing open, fclose still runs, shows no box and reports no names.
    QTest::newRow("no workbook") << QStringList() << QStringList();
}

void MaintenanceProbesTest::fclose()
{
    QFETCH(QStringList, open);
    QFETCH(QStringList, kept);
    for (const QString &name : open) {
        const QString path = m_dir.filePath(name);
        // Each file has one sheet whose A1 holds its own name; the file is opened at once, so the
        // engine lists the workbooks in the order of open.
        WorkbookFactory(*m_app).write(path, {{QStringLiteral("Sheet1"), {{name}}}});
        m_app->open(path);
    }
    m_app->setVisible(true);

    QStringList rows;
    // The callback collects every name fclose visits; rows must then equal open, kept workbook
    // included.
    commands().fclose([&](const QString &name) { rows.append(name); });

    QCOMPARE(shownTexts(m_boxes), QStringList());
    QCOMPARE(rows, open);
    // A fresh attach reads the engine's state after fclose, independent of what m_app holds.
    const auto after = calc::RunningEngines::attach(QCoreApplication::applicationPid());
    QVERIFY(after);
    QCOMPARE(workbookNames(*after), kept);
    // When a workbook is kept, the engine must also stay visible.
    if (!kept.isEmpty())
        QVERIFY(after->isVisible());
}

Q_DECLARE_METATYPE(MessageService::Answer)

void MaintenanceProbesTest::fcloseAsksBeforeDroppingChanges_data()
{
    QTest::addColumn<MessageService::Answer>("answer");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<QVariant>("onDisk"); // B1 of the changed workbook's file afterwards

    // The value written into B1 of Changed.xlsx before fclose runs; it reaches the file only when
    // the answer is Yes.
    const QVariant changed = QStringLiteral("新");
    // Cancel leaves Changed.xlsx open and still modified, and the file on disk keeps B1 empty.
    QTest::newRow("cancel keeps it open")
        << MessageService::Cancel << QStringList{QStringLiteral("Changed.xlsx")} << QVariant();
    QTest::newRow("yes saves and closes") << MessageService::Yes << QStringList() << changed;
    QTest::newRow("no closes without saving") << MessageService::No << QStringList() << QVariant();
}

void MaintenanceProbesTest::fcloseAsksBeforeDroppingChanges()
{
    QFETCH(MessageService::Answer, answer);
    QFETCH(QStringList, kept);
    QFETCH(QVariant, onDisk);
    const QString changedPath = m_dir.filePath(QStringLiteral("Changed.xlsx"));
    const QString unchangedPath = m_dir.filePath(QStringLiteral("Unchanged.xlsx"));
    // Both files are saved with A1 set to 1 and 2; only Changed.xlsx then gets an unsaved B1, so
    // only it can raise a question.
    WorkbookFactory(*m_app).write(changedPath, {{QStringLiteral("Sheet1"), {{1}}}});
    WorkbookFactory(*m_app).write(unchangedPath, {{QStringLiteral("Sheet1"), {{2}}}});
    m_app->open(changedPath).worksheet(1).range(QStringLiteral("B1")).setValue(QStringLiteral("新"));
    m_app->open(unchangedPath);
    m_app->setVisible(true);
    // The one queued answer replies to the one question the changed workbook raises.
    m_boxes.queueAnswer(answer);

    QStringList rows;
    commands().fclose([&](const QString &name) { rows.append(name); });

    // fclose reports both workbooks whatever the answer, even when Cancel keeps one of them open.
    QCOMPARE(rows, (QStringList{QStringLiteral("Changed.xlsx"), QStringLiteral("Unchanged.xlsx")}));
    // Exactly one box: the unchanged workbook is closed without a question.
    QCOMPARE(m_boxes.shown().size(), 1);
    const MessageService::Box question = m_boxes.shown().first();
    QCOMPARE(question.text, QStringLiteral("工作簿“Changed.xlsx”有未保存的修改。\n\n"
                                           "点《是》保存后关闭，点《否》不保存就关闭，点《取消》不关闭。"));
    QCOMPARE(question.buttons, MessageService::Buttons::YesNoCancel);
    QCOMPARE(question.title, QString());

    const auto after = calc::RunningEngines::attach(QCoreApplication::applicationPid());
    QVERIFY(after);
    QCOMPARE(workbookNames(*after), kept);
    // On Cancel the kept workbook must still hold its unsaved B1; it is then closed so the engine
    // is empty before the file is opened again.
    if (!kept.isEmpty()) {
        const calc::Workbook book = after->workbooks().first();
        QVERIFY(book.isModified());
        QCOMPARE(book.worksheet(1).range(QStringLiteral("B1")).value(), QVariant(QStringLiteral("新")));
        closeAllWorkbooks(*after);
    }
    // Reading the file back shows whether B1 was saved: A1 is 1.0 in every row, and B1 holds the
    // changed value only after Yes.
    const calc::Workbook reread = m_app->open(changedPath);
    QCOMPARE(reread.worksheet(1).range(QStringLiteral("A1:B1")).values(), (calc::CellGrid{{1.0, onDisk}}));
}

void MaintenanceProbesTest::fcloseKeepsChangedWorkbookWithoutFile()
{
    // A workbook made with add() has never been saved to a file, yet holds a change in A1.
    calc::Workbook book = m_app->add();
    book.worksheet(1).range(QStringLiteral("A1")).setValue(5);
    m_app->setVisible(true);
    // Yes asks fclose to save a workbook that has no file to save to.
    m_boxes.queueAnswer(MessageService::Yes);

    QStringList rows;
    commands().fclose([&](const QString &name) { rows.append(name); });

    // The workbook's name comes from the callback, since add() chooses it.
    QCOMPARE(rows.size(), 1);
    // Two boxes: the save question, answered Yes, then at index 1 the notice naming the same
    // workbook.
    QCOMPARE(m_boxes.shown().size(), 2);
    QCOMPARE(m_boxes.shown().at(1).text,
             QStringLiteral("工作簿“%1”还没有保存过，请在表格窗口中另存为文件后再关闭。").arg(rows.first()));
    const auto after = calc::RunningEngines::attach(QCoreApplication::applicationPid());
    QVERIFY(after);
    // The workbook stays open with A1 still 5, read back as the double 5.0, so it was neither
    // closed nor lost.
    QCOMPARE(after->workbooks().size(), 1);
    QCOMPARE(after->workbooks().first().worksheet(1).range(QStringLiteral("A1")).value(), QVariant(5.0));
}

void MaintenanceProbesTest::missingWorkbooks_data()
{
    // open is how many one-sheet workbooks to build before the probe runs; report is the single
    // box it must show.
    QTest::addColumn<int>("open");
    QTest::addColumn<Probe>("probe");
    QTest::addColumn<QString>("report");

    const QString noBook = QStringLiteral("表格程序中没有打开的工作簿。");
    const QString oneBook = QStringLiteral("表格程序中打开的工作簿不足两个。");
    // Commands that need one workbook show the no-workbook report on an empty engine; command5 and
    // o1, which copyProbes runs with two workbooks, show the fewer-than-two report when only one
    // is open.
    QTest::newRow("Command7 without workbook") << 0 << Probe([](MaintenanceCommands &c) { c.command7(); }) << noBook;
    QTest::newRow("o3 without workbook") << 0 << Probe([](MaintenanceCommands &c) { c.o3(); }) << noBook;
    QTest::newRow("Command14 without workbook") << 0 << Probe([](MaintenanceCommands &c) { c.command14(); }) << noBook;
    QTest::newRow("Command9 without workbook")
        << 0 << Probe([](MaintenanceCommands &c) { c.command9(true); }) << noBook;
    QTest::newRow("Command5 with one workbook") << 1 << Probe([](MaintenanceCommands &c) { c.command5(); }) << oneBook;
    QTest::newRow("o1 with one workbook") << 1 << Probe([](MaintenanceCommands &c) { c.o1(); }) << oneBook;
}

void MaintenanceProbesTest::missingWorkbooks()
{
    QFETCH(int, open);
    QFETCH(Probe, probe);
    QFETCH(QString, report);
    for (int i = 0; i < open; ++i)
        WorkbookFactory(*m_app).build({{QStringLiteral("A"), {{1}}}});
    m_app->setVisible(true);
    // The chooser answers with an empty path if any probe asks for a file.
    MaintenanceCommands c = commands([](const QString &) { return QString(); });
    probe(c);
    QCOMPARE(shownTexts(m_boxes), QStringList{report});
}

void MaintenanceProbesTest::firstCellProbes_data()
{
    QTest::addColumn<Probe>("probe");
    QTest::addColumn<QVariant>("firstCell");
    QTest::addColumn<QStringList>("reports");

    // Each row gives the value A1 must hold afterwards and the boxes shown: command13 writes the
    // text 333, command7 writes 111, and o3 leaves 7.0 in place and shows one box with the text 3.
    QTest::newRow("Command13") << Probe([](MaintenanceCommands &c) { c.command13(); })
                               << QVariant(QStringLiteral("333")) << QStringList();
    QTest::newRow("sp1") << Probe([](MaintenanceCommands &c) { c.command7(); }) << QVariant(QStringLiteral("111"))
                         << QStringList();
    QTest::newRow("03") << Probe([](MaintenanceCommands &c) { c.o3(); }) << QVariant(7.0)
                        << QStringList{QStringLiteral("3")};
}

void MaintenanceProbesTest::firstCellProbes()
{
    QFETCH(Probe, probe);
    QFETCH(QVariant, firstCell);
    QFETCH(QStringList, reports);
    // A single sheet whose first row holds 7, 8 and 9, so A1 starts as 7.
    const calc::Workbook book = WorkbookFactory(*m_app).build({{QStringLiteral("A"), {{7, 8, 9}}}});
    m_app->setVisible(true);
    MaintenanceCommands c = commands();
    probe(c);
    QCOMPARE(shownTexts(m_boxes), reports);
    // cell(1, 1) is A1, the only cell the rows check.
    QCOMPARE(book.worksheet(1).cell(1, 1).value(), firstCell);
}

void MaintenanceProbesTest::copyProbes()
{
    WorkbookFactory factory(*m_app);
    // The first workbook's X sheet fills A1:B3 plus the text in C3; the second workbook has empty
    // sheets in the opposite order, Y before X, so copying by position and copying by name land in
    // different places.
    const calc::Workbook first = factory.build({{QStringLiteral("X"), {{1, 2}, {3, 4}, {5, 6, QStringLiteral("c3")}}},
                                                {QStringLiteral("Y"), {{QStringLiteral("y")}}}});
    const calc::Workbook second = factory.build({{QStringLiteral("Y"), {}}, {QStringLiteral("X"), {}}});
    m_app->setVisible(true);

    // The text from C3 of the first book's X is expected in F3 of the second book's second sheet,
    // which is its X.
    commands().command5();
    QCOMPARE(second.worksheet(2).range(QStringLiteral("F3")).value(), QVariant(QStringLiteral("c3")));

    // o1 runs on the state command5 left; its checks look sheets up by name, so X's B2 and Y's A1
    // must reach the same-named sheets despite the swapped order.
    commands().o1();
    QCOMPARE(shownTexts(m_boxes), QStringList());
    QCOMPARE(second.worksheet(QStringLiteral("X")).range(QStringLiteral("B2")).value(), QVariant(4.0));
    QCOMPARE(second.worksheet(QStringLiteral("Y")).range(QStringLiteral("A1")).value(), QVariant(QStringLiteral("y")));
}

void MaintenanceProbesTest::command14DeletesRowsWithEmptyFirstCell()
{
    // Row 2 has an empty A with x in B; rows 1 and 3 have text in A.
    const calc::Workbook book = WorkbookFactory(*m_app).build(
        {{QStringLiteral("A"), {{QStringLiteral("a")}, {QVariant(), QStringLiteral("x")}, {QStringLiteral("c")}}}});
    m_app->setVisible(true);

    commands().command14();

    QCOMPARE(shownTexts(m_boxes), QStringList());
    const calc::Worksheet sheet = book.worksheet(1);
    // Row 2 is deleted whole, its B value with it: c moves up to row 2 and row 3 ends up empty,
    // with no box shown.
    QCOMPARE(sheet.range(QStringLiteral("A1:B3")).values(),
             (calc::CellGrid{
                 {QStringLiteral("a"), QVariant()}, {QStringLiteral("c"), QVariant()}, {QVariant(), QVariant()}}));
}

// The walk goes down the active sheet as far as the first sheet's last
// used row, and one row further.
void MaintenanceProbesTest::command14ReachesTheFirstSheetsLastUsedRow()
{
    // Used range B3:B5 on the first sheet: three rows, the last of them row 5.
    const QVariant none;
    // Only column B is used on this sheet, so its last used row, 5, differs from its count of used
    // rows, 3.
    const FixtureSheet first{QStringLiteral("First"),
                             {{}, {}, {none, QStringLiteral("b3")}, {}, {none, QStringLiteral("b5")}}};
    // The sheet walked has text in A on rows 1 to 4 and an empty A on row 5, the row the walk must
    // reach.
    const FixtureSheet walked{QStringLiteral("Walked"),
                              {{QStringLiteral("a")},
                               {QStringLiteral("b")},
                               {QStringLiteral("c")},
                               {QStringLiteral("d")},
                               {none, QStringLiteral("x")}}};
    const calc::Workbook book = WorkbookFactory(*m_app).build({first, walked});
    // Makes the second sheet active, so the sheet walked and the sheet giving the limit are
    // different.
    book.worksheet(2).activate();
    m_app->setVisible(true);

    commands().command14();

    QCOMPARE(shownTexts(m_boxes), QStringList());
    // Row 5 is gone, taking x with it, while rows 1 to 4 stay; a limit taken from the count of
    // used rows, 3, would have stopped before row 5.
    QCOMPARE(book.worksheet(2).range(QStringLiteral("A1:B5")).values(), (calc::CellGrid{{QStringLiteral("a"), none},
                                                                                        {QStringLiteral("b"), none},
                                                                                        {QStringLiteral("c"), none},
                                                                                        {QStringLiteral("d"), none},
                                                                                        {none, none}}));
    // The first sheet, not active, is untouched, although every one of its rows has an empty A.
    QCOMPARE(book.worksheet(1).range(QStringLiteral("B3:B5")).values(),
             (calc::CellGrid{{QStringLiteral("b3")}, {none}, {QStringLiteral("b5")}}));
}

void MaintenanceProbesTest::shaddFillsCopySheets()
{
    // Sheet A holds a number, text and a formula in row 1 and a number in B2; C1 has a two-decimal
    // format and B2 a date format.
    const FixtureSheet a{
        QStringLiteral("A"),
        {{1.5, QStringLiteral("x"), QStringLiteral("=A1*2")}, {QVariant(), 45000}},
        {{QStringLiteral("C1"), QStringLiteral("0.00")}, {QStringLiteral("B2"), QStringLiteral("YYYY-MM-DD")}}};
    // Sheet B's used range starts at B2, not at A1.
    const FixtureSheet b{QStringLiteral("B"), {{QVariant(), QVariant()}, {QVariant(), QStringLiteral("b"), 7}}};
    const calc::Workbook book = WorkbookFactory(*m_app).build({a, b});
    m_app->setVisible(true);

    // Each source sheet gets a copy named with -mt appended, added after all the originals in
    // source order.
    commands().shadd();

    QCOMPARE(shownTexts(m_boxes), QStringList());
    QStringList names;
    for (const calc::Worksheet &sheet : book.worksheets())
        names.append(sheet.name());
    QCOMPARE(names,
             (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A-mt"), QStringLiteral("B-mt")}));
    // Values (a formula's result, not the formula) and number formats.
    const calc::Worksheet aCopy = book.worksheet(3);
    QCOMPARE(aCopy.usedRange().address(), QStringLiteral("$A$1:$C$2"));
    // formulas() gives each cell's formula text, so the copy's C1 reading 3 shows that only the
    // formula's result was copied; empty cells give empty strings.
    QCOMPARE(aCopy.range(QStringLiteral("A1:C2")).formulas(),
             (QList<QStringList>{{QStringLiteral("1.5"), QStringLiteral("x"), QStringLiteral("3")},
                                 {QString(), QStringLiteral("45000"), QString()}}));
    // Number formats travel with the values: the copied C1 still shows two decimals, and B2 is
    // shown through the same date format.
    QCOMPARE(aCopy.range(QStringLiteral("C1")).text(), QStringLiteral("3.00"));
    QCOMPARE(aCopy.range(QStringLiteral("B2")).text(), QStringLiteral("2023-03-15"));
    // A used range that starts below A1 lands at A1.
    const calc::Worksheet bCopy = book.worksheet(4);
    // B's used range B2:C2 is moved up and left, so the copy's used range is A1:B1.
    QCOMPARE(bCopy.usedRange().address(), QStringLiteral("$A$1:$B$1"));
    QCOMPARE(bCopy.range(QStringLiteral("A1:B1")).values(), (calc::CellGrid{{QStringLiteral("b"), 7.0}}));
    // The sheets copied from are left as they were.
    QCOMPARE(book.worksheet(1).range(QStringLiteral("C1")).formula(), QStringLiteral("=A1*2"));
}

// Builds the export fixture, a first sheet with an eight-column header and two data rows plus a
// second sheet whose text never appears in any export, and returns it with the engine already
// visible; A2:F3 holds four empty cells, D2, C3, D3 and E3.
calc::Workbook MaintenanceProbesTest::exportWorkbook()
{
    // Used range A1:H3; the export reads rows 2 and 3, columns A to F.
    FixtureSheet sheet{
        QStringLiteral("数据"),
        {{QStringLiteral("h1"), QStringLiteral("h2"), QStringLiteral("h3"), QStringLiteral("h4"), QStringLiteral("h5"),
          QStringLiteral("h6"), QStringLiteral("h7"), QStringLiteral("h8")},
         {QStringLiteral("中文"), 3.5, 45000, QVariant(), QStringLiteral("x"), QStringLiteral("=1+1"),
          QStringLiteral("G"), QStringLiteral("H")},
         {QStringLiteral("A1"), 12, QVariant(), QVariant(), QVariant(), QStringLiteral("最后"), QStringLiteral("g"),
          QStringLiteral("h")}},
        {{QStringLiteral("B2"), QStringLiteral("0.00")}, {QStringLiteral("C2"), QStringLiteral("YYYY-MM-DD")}}};
    const calc::Workbook book =
        WorkbookFactory(*m_app).build({sheet, {QStringLiteral("二"), {{QStringLiteral("no")}}}});
    m_app->setVisible(true);
    return book;
}

void MaintenanceProbesTest::exportWritesShownCells()
{
    exportWorkbook();
    const QString path = m_dir.filePath(QStringLiteral("export.txt"));
    // Removes any earlier file at this path, so the read below sees only this export.
    QFile::remove(path);
    QString offered;
    // The chooser records the filter it is offered and answers with the path.
    commands([&](const QString &filter) {
        offered = filter;
        return path;
    }).command9(false);

    // The save dialog is offered a *.txt filter.
    QCOMPARE(offered, QStringLiteral("*.txt"));
    QCOMPARE(shownTexts(m_boxes), QStringList());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Each of the 12 cells of A2:F3 is written row by row as its shown text plus CRLF: 3.50 from
    // the two-decimal format, 2 as the formula's result, an empty line for each empty cell, then
    // one closing CRLF; non-ASCII cells appear as the bytes given, and columns G and H and row 1
    // are absent.
    const QByteArray expected = QByteArray("\xd6\xd0\xce\xc4\r\n" // 中文
                                           "3.50\r\n"
                                           "2023-03-15\r\n"
                                           "\r\n"
                                           "x\r\n"
                                           "2\r\n"
                                           "A1\r\n"
                                           "12\r\n"
                                           "\r\n"
                                           "\r\n"
                                           "\r\n"
                                           "\xd7\xee\xba\xf3\r\n" // 最后
                                           "\r\n");
    QCOMPARE(file.readAll(), expected);
}

void MaintenanceProbesTest::scrambledExport()
{
    exportWorkbook();
    const QString path = m_dir.filePath(QStringLiteral("scrambled.txt"));
    // command9(true) writes the scrambled form of the same twelve cells to the chosen path.
    commands([&](const QString &) { return path; }).command9(true);

    // One refusal per empty cell, each answered and passed.
    QCOMPARE(shownTexts(m_boxes), QStringList(4, QStringLiteral("字符串不能为空 ")));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Scrambled code lists keep the length of "-10544 -12604", "51 46 53 48",
    // "50 48 50 51 45 48 51 45 49 53", "120", "50", "65 49", "49 50" and
    // "-10258 -17677"; empty cells stay empty lines.
    QCOMPARE(bytes.size(), 13 + 11 + 29 + 3 + 2 + 5 + 5 + 13 + 12 * 2 + 2);
    // The file ends with F3's line end followed by the closing line end.
    QVERIFY(bytes.endsWith("\r\n\r\n"));
    // The plain code list of the first cell must not appear, and every byte must be ASCII, even
    // for the non-ASCII cells.
    QVERIFY(!bytes.contains("-10544"));
    for (char c : bytes)
        QVERIFY(uchar(c) < 128);
}

void MaintenanceProbesTest::cancelledExportWritesNothing()
{
    exportWorkbook();
    // Takes the directory's file list first; an empty path from the chooser must leave it
    // unchanged and show no box.
    const QStringList before = QDir(m_dir.path()).entryList(QDir::Files);
    commands([](const QString &) { return QString(); }).command9(false);
    QCOMPARE(shownTexts(m_boxes), QStringList());
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), before);
}

void MaintenanceProbesTest::oneRowSheetGivesClosingLineOnly()
{
    // The sheet has only a header row, so there is no data row: even with scrambling on no refusal
    // is shown, and the file holds just the closing CRLF.
    WorkbookFactory(*m_app).build({{QStringLiteral("A"), {{QStringLiteral("h1"), QStringLiteral("h2")}}}});
    m_app->setVisible(true);
    const QString path = m_dir.filePath(QStringLiteral("one-row.txt"));
    commands([&](const QString &) { return path; }).command9(true);

    QCOMPARE(shownTexts(m_boxes), QStringList());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("\r\n"));
}

void MaintenanceProbesTest::exportReachesTheLastUsedRow()
{
    // Used range B3:C5: three rows, the last of them row 5.
    const QVariant none;
    // Rows 1 and 2 are empty and the data sits in B3:C5, so the used range has three rows but ends
    // at row 5.
    WorkbookFactory(*m_app).build({{QStringLiteral("A"),
                                    {{},
                                     {},
                                     {none, QStringLiteral("b3"), QStringLiteral("c3")},
                                     {none, QStringLiteral("b4")},
                                     {none, none, QStringLiteral("c5")}}}});
    m_app->setVisible(true);
    const QString path = m_dir.filePath(QStringLiteral("low.txt"));
    // The output covers rows 2 to 5 at six lines each, then the closing line; a limit taken from
    // the row count, 3, would have ended before row 5.
    commands([&](const QString &) { return path; }).command9(false);

    QCOMPARE(shownTexts(m_boxes), QStringList());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("\r\n\r\n\r\n\r\n\r\n\r\n"     // row 2
                                        "\r\nb3\r\nc3\r\n\r\n\r\n\r\n" // row 3
                                        "\r\nb4\r\n\r\n\r\n\r\n\r\n"   // row 4
                                        "\r\n\r\nc5\r\n\r\n\r\n\r\n"   // row 5
                                        "\r\n"));
}

// QTEST_GUILESS_MAIN creates the QCoreApplication whose applicationPid the attach calls use.
QTEST_GUILESS_MAIN(MaintenanceProbesTest)
#include "tst_maintenanceprobes.moc"
