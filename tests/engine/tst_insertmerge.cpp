/*
 * Drives InsertEverySheetMerge through a RecordingMergeHost, which records result lines, captions,
 * window events and message boxes. Each run must hand over one merged workbook: the cover sheet
 * first, then copies of the chosen source sheets. initTestCase writes every fixture once with the
 * test's own engine. Most merges get their engine from a KeptEngine, whose merged() gives the
 * merged workbook after run() returns. The failure tests instead supply an engine factory of their
 * own and kill the engine or block a folder. Each merge writes into a fresh out<n> folder from
 * newOutputFolder(), so a test can count the files made.
 */
#include "CalcError.h"
#include "InsertEverySheetMerge.h"
#include "KeptEngine.h"
#include "MergeTexts.h"
#include "OwnTempFolder.h"
#include "Range.h"
#include "RecordingMergeHost.h"
#include "UnwritableFolder.h"
#include "WorkPaths.h"
#include "WorkbookFactory.h"
#include "Worksheet.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <unistd.h>

namespace {

// Name of the cover sheet that every merged workbook starts with, ahead of the copies.
const QString cover = QStringLiteral("后面是合并的表");

// Sheets named prefix1, prefix2 ..., each holding its own name in A1.
QList<FixtureSheet> namedSheets(const QString &prefix, int count)
{
    QList<FixtureSheet> sheets;
    for (int k = 1; k <= count; ++k) {
        const QString name = prefix + QString::number(k);
        sheets.append({name, {{name}}});
    }
    return sheets;
}

// Inclusive at both ends: range("P", 32, 40) gives the nine names P32 to P40.
QStringList range(const QString &prefix, int from, int to)
{
    QStringList names;
    for (int k = from; k <= to; ++k)
        names << prefix + QString::number(k);
    return names;
}

QString firstCellText(const calc::Worksheet &sheet)
{
    return sheet.range(QStringLiteral("A1")).value().toString();
}

// Relative tolerance: with 4000 and 0.03, any width from 3880 to 4120 passes.
bool within(int value, int expected, double tolerance)
{
    return std::abs(value - expected) <= expected * tolerance;
}

} // namespace

class TestInsertMerge : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void insertsChosenSheets_data();
    void insertsChosenSheets();
    void layoutSurvives_data();
    void layoutSurvives();
    void sheetCountWarning_data();
    void sheetCountWarning();
    void engineEndsMidMerge_data();
    void engineEndsMidMerge();
    void unmadeFileStopsTheMerge_data();
    void unmadeFileStopsTheMerge();
    void unwritableEngineFolder();

private:
    QString fixture(const QString &name) const { return m_dir.filePath(QStringLiteral("src/") + name); }
    QList<SourceFile> sourceFiles(const QStringList &names) const;
    // A fresh output folder per merge, so that every merge makes one file.
    QString newOutputFolder();
    InsertEverySheetMerge makeMerge(RecordingMergeHost &host, KeptEngine &engine) const;
    void expectLayout(const calc::Worksheet &sheet) const;

    // Writes fixtures and reopens saved copies; the merges start their own engines through the
    // factory they are given.
    std::unique_ptr<calc::Application> m_engine;
    QTemporaryDir m_dir;
    // engineFolders() lists the engine's temp folders, compared before and after a merge in which
    // the engine dies.
    OwnTempFolder m_temp;
    // Counts the output folders made so far, numbering out1/, out2/ and the saved copies.
    int m_outputs = 0;
};

void TestInsertMerge::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(m_temp.isValid());
    QDir root(m_dir.path());
    QVERIFY(root.mkpath(QStringLiteral("src/xlsx")));
    m_engine = startTestEngine();
    const WorkbookFactory factory(*m_engine);

    QList<FixtureSheet> three = namedSheets(QStringLiteral("S"), 3);
    for (FixtureSheet &sheet : three)
        sheet.cells = {{QStringLiteral("three ") + sheet.name}};
    factory.write(fixture(QStringLiteral("three.xls")), three);
    factory.write(fixture(QStringLiteral("two.xlsx")), {{QStringLiteral("S1"), {{QStringLiteral("two S1")}}},
                                                        {QStringLiteral("T2"), {{QStringLiteral("two T2")}}}});
    factory.write(fixture(QStringLiteral("forty.xls")), namedSheets(QStringLiteral("P"), 40));
    factory.write(fixture(QStringLiteral("mid.xls")), namedSheets(QStringLiteral("M"), 20));
    factory.write(fixture(QStringLiteral("tail.xls")), namedSheets(QStringLiteral("T"), 5));
    // A copy with a capitalised extension, for the row checking that capitals alone do not make an
    // .xlsx.
    QVERIFY(QFile::copy(fixture(QStringLiteral("two.xlsx")), fixture(QStringLiteral("UPPER.XLSX"))));
    // The same .xls under a folder named xlsx, for the row checking that the folder name alone
    // makes an .xlsx.
    QVERIFY(QFile::copy(fixture(QStringLiteral("three.xls")), fixture(QStringLiteral("xlsx/three.xls"))));
    QFile broken(fixture(QStringLiteral("broken.xls")));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    // A 16-byte pattern repeated 64 times, 1024 bytes in all, that the engine cannot open as a
    // workbook; its row must get a failure result line.
    broken.write(QByteArray("\x01\x02\x00\xff garbage \x00\x03", 16).repeated(64));
    broken.close();

    // Row 1 holds Title; row 2 holds 0.25 in B2 with a percent format and =B2*2 in D2. A1:C1 is
    // then merged and column B widened, and expectLayout checks all of these.
    calc::Workbook layout = factory.build({{QStringLiteral("Layout"),
                                            {{QStringLiteral("Title")}, {{}, 0.25, {}, QStringLiteral("=B2*2")}},
                                            {{"B2", "0.00%"}}}});
    const calc::Worksheet sheet = layout.worksheet(1);
    sheet.range(QStringLiteral("A1:C1")).merge();
    sheet.columns(QStringLiteral("B")).setColumnWidth(4000);
    layout.saveCopyAs(fixture(QStringLiteral("layout.xls")));
    layout.saveCopyAs(fixture(QStringLiteral("LAYOUT.XLSX.xlsx")));
    layout.close(false);
    // Only the capitals mark this one, so the merged workbook is an .xls.
    QVERIFY(QFile::rename(fixture(QStringLiteral("LAYOUT.XLSX.xlsx")), fixture(QStringLiteral("LAYOUT.XLSX"))));
}

void TestInsertMerge::cleanupTestCase()
{
    quitTestEngine(m_engine);
}

// "-name" stands for a row that is not ticked.
QList<SourceFile> TestInsertMerge::sourceFiles(const QStringList &names) const
{
    QList<SourceFile> files;
    for (const QString &name : names) {
        // A leading '-' marks an unticked row and is stripped from the path.
        const bool ticked = !name.startsWith(QLatin1Char('-'));
        files.append({fixture(ticked ? name : name.mid(1)), ticked});
    }
    return files;
}

QString TestInsertMerge::newOutputFolder()
{
    const QString folder = m_dir.filePath(QStringLiteral("out%1/").arg(++m_outputs));
    QDir().mkpath(folder);
    return folder;
}

InsertEverySheetMerge TestInsertMerge::makeMerge(RecordingMergeHost &host, KeptEngine &engine) const
{
    // The merge's work folder sits in the temporary directory beside src.
    InsertEverySheetMerge merge(
        host, WorkPaths(m_dir.filePath(QStringLiteral("work")), QCoreApplication::applicationDirPath()));
    // The KeptEngine factory keeps hold of the engine the merge starts, so the test can still
    // reach that engine and its merged workbook after run().
    merge.setEngineFactory(engine.factory());
    return merge;
}

void TestInsertMerge::insertsChosenSheets_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("allSheets");
    QTest::addColumn<QList<int>>("positions");
    QTest::addColumn<QStringList>("names"); // of the copies; "?" for a name the engine made unique
    QTest::addColumn<QStringList>("contents");
    QTest::addColumn<QString>("extension");

    const QStringList threeNames = range(QStringLiteral("S"), 1, 3);
    const QStringList threeContents{"three S1", "three S2", "three S3"};

    // two.xlsx also has a sheet S1, which three.xls has already supplied, so the engine renames
    // that copy; the name is checked only for uniqueness.
    QTest::newRow("every sheet of every file, in order")
        << QStringList{"three.xls", "two.xlsx"} << true << QList<int>{} << threeNames + QStringList{"?", "T2"}
        << threeContents + QStringList{"two S1", "two T2"} << ".xlsx";
    const QStringList picked = QStringList{"P1", "P3"} + range(QStringLiteral("P"), 32, 40);
    // Positions 1 and 3 pick P1 and P3, and every sheet past position 31 is copied whatever is
    // ticked.
    QTest::newRow("positions 1 and 3 of 40 sheets, and all beyond 31")
        << QStringList{"forty.xls"} << false << QList<int>{1, 3} << picked << picked << ".xls";
    // three.xls has no sheet past position 31, so with nothing ticked it adds nothing.
    QTest::newRow("no position ticked: only positions above 31")
        << QStringList{"forty.xls", "three.xls"} << false << QList<int>{} << range(QStringLiteral("P"), 32, 40)
        << range(QStringLiteral("P"), 32, 40) << ".xls";
    QTest::newRow("a ticked position beyond the last sheet")
        << QStringList{"three.xls"} << false << QList<int>{5} << QStringList{} << QStringList{} << ".xls";
    // Every listed path counts for the extension: the unticked two.xlsx adds no sheets but still
    // makes the result an .xlsx.
    QTest::newRow("unticked and unopenable rows add nothing")
        << QStringList{"-two.xlsx", "broken.xls", "three.xls"} << true << QList<int>{} << threeNames << threeContents
        << ".xlsx";
    QTest::newRow("XLSX in capitals alone gives .xls")
        << QStringList{"UPPER.XLSX"} << true << QList<int>{} << QStringList{"S1", "T2"}
        << QStringList{"two S1", "two T2"} << ".xls";
    QTest::newRow("a folder named xlsx gives .xlsx")
        << QStringList{"xlsx/three.xls"} << true << QList<int>{} << threeNames << threeContents << ".xlsx";
    // With no files, the merged workbook holds only the cover sheet.
    QTest::newRow("empty list still makes the merged workbook")
        << QStringList{} << true << QList<int>{} << QStringList{} << QStringList{} << ".xls";
}

void TestInsertMerge::insertsChosenSheets()
{
    QFETCH(QStringList, files);
    QFETCH(bool, allSheets);
    QFETCH(QList<int>, positions);
    QFETCH(QStringList, names);
    QFETCH(QStringList, contents);
    QFETCH(QString, extension);

    MergeSettings settings;
    settings.sourceFiles = sourceFiles(files);
    settings.allSheets = allSheets;
    settings.sheetPositions = QSet<int>(positions.cbegin(), positions.cend());
    settings.outputFolder = newOutputFolder();
    RecordingMergeHost host;
    KeptEngine engine;
    InsertEverySheetMerge merge = makeMerge(host, engine);
    QCOMPARE(merge.run(settings), MergeRun::Outcome::HandedOver);

    // Progress and a result line for ticked rows only.
    QStringList results;
    QStringList captions;
    // n counts every row, ticked or not, so each caption is made from the row's place f + 1 among
    // all n rows.
    const int n = int(settings.sourceFiles.size());
    for (int f = 0; f < n; ++f) {
        const SourceFile &file = settings.sourceFiles[f];
        if (!file.ticked)
            continue;
        // Every ticked row gets a result line, and only broken.xls reports failure.
        results << MergeTexts::resultLine(file.path, !file.path.endsWith(QLatin1String("broken.xls")));
        captions << MergeTexts::progressCaption(f + 1, n);
    }
    QCOMPARE(host.view.results, results);
    QCOMPARE(host.view.captions, captions);
    // The event setting the progress maximum to n must appear exactly n times.
    QCOMPARE(host.view.events.count(QStringLiteral("max:%1").arg(n)), n);
    QCOMPARE(host.events, QStringList({"hide-main", "show-progress"}));

    const QStringList made = QDir(settings.outputFolder).entryList(QDir::Files);
    QCOMPARE(made.size(), 1);
    // The merged file's name starts with a fixed prefix and carries the extension the row expects.
    QVERIFY2(made.first().startsWith(QLatin1String("zentabo")) && made.first().endsWith(extension),
             qPrintable(made.first()));

    const calc::Workbook merged = engine.merged();
    QVERIFY(!merged.isNull());
    QCOMPARE(QFileInfo(merged.fullName()).fileName(), made.first());
    const QList<calc::Worksheet> sheets = merged.worksheets();
    // One cover sheet plus one copy per expected name.
    QCOMPARE(sheets.size(), 1 + names.size());
    QCOMPARE(sheets[0].name(), cover);
    QCOMPARE(merged.activeSheet().position(), 1);
    QStringList seen{cover};
    for (int i = 0; i < names.size(); ++i) {
        const QString name = sheets[i + 1].name();
        // For "?", only uniqueness among the names seen so far is checked.
        if (names[i] == QLatin1String("?"))
            QVERIFY2(!seen.contains(name), qPrintable(name));
        else
            QCOMPARE(name, names[i]);
        seen << name;
        QCOMPARE(firstCellText(sheets[i + 1]), contents[i]);
    }

    QCOMPARE(host.boxes.shown().size(), 1);
    const MessageService::Box done = host.boxes.shown().first();
    QCOMPARE(done.text, MergeTexts::completionMessage);
    QCOMPARE(done.title, MergeTexts::completionTitle);
    QCOMPARE(done.icon, MessageService::Icon::Information);
    // The engine is handed over visible, with prompts to update links turned off.
    QVERIFY(engine.get()->isVisible());
    QVERIFY(!engine.get()->askToUpdateLinks());
}

void TestInsertMerge::layoutSurvives_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("extension");

    // The unticked row still counts for the extension.
    QTest::newRow(".xls into .xlsx") << QStringList{"layout.xls", "-two.xlsx"} << ".xlsx";
    QTest::newRow(".xlsx into .xls") << QStringList{"LAYOUT.XLSX"} << ".xls";
}

void TestInsertMerge::expectLayout(const calc::Worksheet &sheet) const
{
    QCOMPARE(sheet.name(), QStringLiteral("Layout"));
    QVERIFY(sheet.range(QStringLiteral("A1:C1")).isMerged());
    QCOMPARE(sheet.range(QStringLiteral("A1")).value().toString(), QStringLiteral("Title"));
    QCOMPARE(sheet.range(QStringLiteral("B2")).numberFormat(), QStringLiteral("0.00%"));
    QCOMPARE(sheet.range(QStringLiteral("D2")).formula(), QStringLiteral("=B2*2"));
    QCOMPARE(sheet.range(QStringLiteral("D2")).value().toDouble(), 0.5);
    // Compared within 3% of the width set in the fixture, not exactly.
    const int width = sheet.columns(QStringLiteral("B")).columnWidth();
    QVERIFY2(within(width, 4000, 0.03), qPrintable(QString::number(width)));
}

// What the user gets when saving the merged workbook in its own format.
void TestInsertMerge::layoutSurvives()
{
    QFETCH(QStringList, files);
    QFETCH(QString, extension);

    MergeSettings settings;
    settings.sourceFiles = sourceFiles(files);
    settings.outputFolder = newOutputFolder();
    RecordingMergeHost host;
    KeptEngine engine;
    InsertEverySheetMerge merge = makeMerge(host, engine);
    QCOMPARE(merge.run(settings), MergeRun::Outcome::HandedOver);

    const calc::Workbook merged = engine.merged();
    QVERIFY(!merged.isNull());
    QVERIFY(merged.fullName().endsWith(extension));
    QCOMPARE(merged.worksheetCount(), 2);
    expectLayout(merged.worksheet(2));

    const QString saved = m_dir.filePath(QStringLiteral("saved%1%2").arg(m_outputs).arg(extension));
    merged.saveCopyAs(saved);
    // The merge's engine is shut before the copy is reopened in the test's own engine, so the
    // layout is read back from the saved file alone.
    engine.quit();
    calc::Workbook reopened = m_engine->open(saved);
    // Closes the reopened workbook even when a check below returns early.
    const auto closeReopened = qScopeGuard([&] { reopened.close(false); });
    QCOMPARE(reopened.worksheetCount(), 2);
    expectLayout(reopened.worksheet(2));
}

void TestInsertMerge::sheetCountWarning_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("sheets");
    QTest::addColumn<int>("resultLines");

    // 1 + 6 x 40 sheets before mid.xls, whose 13th sheet makes 254.
    QTest::newRow("Yes goes on") << int(MessageService::Yes) << 1 + 6 * 40 + 20 + 5 << 8;
    // No keeps the 254 sheets copied so far: mid.xls gets the seventh and last line, and tail.xls
    // gets none.
    QTest::newRow("No ends the walk") << int(MessageService::No) << 254 << 7;
}

void TestInsertMerge::sheetCountWarning()
{
    QFETCH(int, answer);
    QFETCH(int, sheets);
    QFETCH(int, resultLines);

    MergeSettings settings;
    // Listing one workbook again and again is cheaper than building big ones.
    settings.sourceFiles =
        sourceFiles(QStringList(6, QStringLiteral("forty.xls")) + QStringList{"mid.xls", "tail.xls"});
    settings.outputFolder = newOutputFolder();
    RecordingMergeHost host;
    KeptEngine engine;
    InsertEverySheetMerge merge = makeMerge(host, engine);
    // The answer given to the first Yes/No box the merge shows.
    host.boxes.queueAnswer(MessageService::Answer(answer));
    int sheetsAtWarning = 0;
    qsizetype linesAtWarning = 0;
    bool undoAtWarning = true;
    // Runs as each box is shown; only the Yes/No warning records the state at that moment.
    host.boxes.onShow([&](const MessageService::Box &box) {
        if (box.buttons != MessageService::Buttons::YesNo)
            return;
        sheetsAtWarning = engine.merged().worksheetCount();
        linesAtWarning = host.view.results.size();
        undoAtWarning = engine.merged().isUndoRecorded();
    });

    QElapsedTimer timer;
    timer.start();
    QCOMPARE(merge.run(settings), MergeRun::Outcome::HandedOver);
    // The elapsed time is printed for information and never checked.
    qInfo("%s: %lld ms", QTest::currentDataTag(), qlonglong(timer.elapsed()));

    const QList<MessageService::Box> &boxes = host.boxes.shown();
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[0].text, QStringLiteral("1)哥们你太猛了，汇总文件已经超过255个工作表了，机器扛不住可不怪我啊；\r\r"
                                           "2)工作表太多汇总结果可能不稳定！\r\r点《是》继续，点《否》退出"));
    QCOMPARE(boxes[0].title, QString());
    QCOMPARE(boxes[0].icon, MessageService::Icon::Information);
    QCOMPARE(boxes[0].buttons, MessageService::Buttons::YesNo);
    QCOMPARE(boxes[1].text, MergeTexts::completionMessage);
    // The warning comes once the 254th sheet exists: the cover plus six copies of forty.xls make
    // 241, and mid.xls adds 13.
    QCOMPARE(sheetsAtWarning, 254);
    QCOMPARE(linesAtWarning, 7);
    QVERIFY(!undoAtWarning); // no record of the 253 copies before it

    QCOMPARE(host.view.results.size(), resultLines);
    // mid.xls had sheets left when the walk ended there.
    const QString mid = fixture(QStringLiteral("mid.xls"));
    // The seventh line belongs to mid.xls: on No it reports a partial merge, on Yes a full one.
    QCOMPARE(host.view.results.at(6),
             mid + (answer == MessageService::No ? QStringLiteral("--------部分合并：只复制了部分工作表")
                                                 : QStringLiteral("--------合并OK")));
    const QList<calc::Workbook> open = engine.get()->workbooks();
    QCOMPARE(open.size(), 1); // the source the warning came in is closed
    QCOMPARE(open.first().worksheetCount(), sheets);
    // Sheet 254 is the copy of M13, the last sheet copied before the warning.
    QCOMPARE(firstCellText(open.first().worksheet(254)), QStringLiteral("M13"));
    QVERIFY(engine.get()->isVisible());

    // Undo is back on however the walk ended.
    calc::Workbook merged = open.first();
    merged.worksheet(254).range(QStringLiteral("A1")).setValue(QStringLiteral("改过"));
    try {
        // Undo must work again: the change to A1 is taken back and M13 shows once more.
        merged.undo();
    } catch (const calc::CalcError &e) {
        QFAIL(qPrintable(e.message()));
    }
    QCOMPARE(firstCellText(merged.worksheet(254)), QStringLiteral("M13"));
}

void TestInsertMerge::engineEndsMidMerge_data()
{
    QTest::addColumn<bool>("whileOpening");
    QTest::newRow("while copying") << false;
    QTest::newRow("while opening") << true;
}

// The engine is killed while the second file is worked on (just before it
// is opened, or once it has its line): the walk stops, that file carries the
// failure line, and the user has the main window back. Neither the blank
// merged workbook file in the output folder nor the engine's temp folder
// stays.
void TestInsertMerge::engineEndsMidMerge()
{
    QFETCH(bool, whileOpening);
    MergeSettings settings;
    settings.sourceFiles = sourceFiles({"three.xls", "mid.xls", "tail.xls", "forty.xls"});
    settings.outputFolder = newOutputFolder();
    RecordingMergeHost host;
    InsertEverySheetMerge merge(
        host, WorkPaths(m_dir.filePath(QStringLiteral("work")), QCoreApplication::applicationDirPath()));
    // Keeps the engine the merge starts, so its process id can be read when the kill comes.
    std::shared_ptr<calc::Application> engine;
    merge.setEngineFactory([&] {
        engine = std::shared_ptr<calc::Application>(calc::Application::create());
        return engine;
    });
    qint64 pid = 0;
    const auto killEngine = [&] {
        // Sends SIGKILL first to the process group, by its negative id, then to the process
        // itself.
        pid = engine->processId();
        ::kill(-pid_t(pid), SIGKILL);
        ::kill(pid_t(pid), SIGKILL);
    };
    // The kill is hooked to the second row: before its file is opened or once its line is set, as
    // whileOpening chooses.
    host.view.atRow(2, whileOpening, killEngine);
    const QStringList earlierEngineFolders = m_temp.engineFolders();
    QCOMPARE(merge.run(settings), MergeRun::Outcome::Stopped);

    QCOMPARE(host.view.results,
             QStringList({fixture(QStringLiteral("three.xls")) + QStringLiteral("--------合并OK"),
                          fixture(QStringLiteral("mid.xls")) + QStringLiteral("--------不成功，需重新合并")}));
    // The selected row is index 1, the second row, the file the engine died on.
    QCOMPARE(host.view.selected, 1);
    QCOMPARE(host.view.caption, QStringLiteral("合并未能完成：电子表格引擎意外退出"));
    QCOMPARE(host.boxes.shown().size(), 1);
    QCOMPARE(host.boxes.shown().first().text, QStringLiteral("合并未能完成：电子表格引擎意外退出，请重新合并！"));
    QCOMPARE(host.events, QStringList({"hide-main", "show-progress", "restore-main"}));
    QElapsedTimer clock;
    clock.start();
    // kill with signal 0 only tests whether the process still exists; the loop waits up to 15
    // seconds for it to be gone.
    while (::kill(pid_t(pid), 0) == 0 && clock.elapsed() < 15000)
        QThread::msleep(50);
    QVERIFY(::kill(pid_t(pid), 0) != 0);
    QCOMPARE(QDir(settings.outputFolder).entryList(QDir::Files), QStringList());
    // The dead engine must leave no new temp folder behind.
    QCOMPARE(m_temp.engineFolders(), earlierEngineFolders);
}

void TestInsertMerge::unmadeFileStopsTheMerge_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing folder") << QStringLiteral("no such folder") << false << QStringLiteral("（文件夹不存在）");
    QTest::newRow("read-only folder") << QStringLiteral("locked") << true
                                      << QStringLiteral("（没有写入该文件夹的权限）");
}

// Nowhere to put the merged workbook: the merge stops before the walk with a
// report that names the folder and why, and no engine is left running.
void TestInsertMerge::unmadeFileStopsTheMerge()
{
    QFETCH(QString, folder);
    QFETCH(bool, readOnly);
    QFETCH(QString, reason);

    MergeSettings settings;
    settings.sourceFiles = sourceFiles({"three.xls", "two.xlsx"});
    settings.outputFolder = m_dir.filePath(folder) + QLatin1Char('/');
    if (readOnly) {
        QVERIFY(QDir().mkpath(settings.outputFolder));
        // Where no folder can be made unwritable, the row is skipped rather than failed.
        if (!makeUnwritable(m_dir.filePath(folder), true))
            QSKIP("no folder can be made unwritable here");
    }
    // Writability is restored on every exit, so the temporary directory can still be removed.
    const auto unlock = qScopeGuard([&] {
        if (readOnly)
            makeUnwritable(m_dir.filePath(folder), false);
    });
    RecordingMergeHost host;
    InsertEverySheetMerge merge(
        host, WorkPaths(m_dir.filePath(QStringLiteral("work")), QCoreApplication::applicationDirPath()));
    QList<qint64> started;
    // Records every engine started, so after the run the test can check that none is still
    // running.
    merge.setEngineFactory([&] {
        auto app = std::shared_ptr<calc::Application>(calc::Application::create());
        started << app->processId();
        return app;
    });
    QCOMPARE(merge.run(settings), MergeRun::Outcome::Stopped);

    QCOMPARE(host.boxes.shown().size(), 1);
    const QString report = host.boxes.shown().first().text;
    // The report names the intended file path: the folder, then the fixed file-name prefix.
    QVERIFY2(
        report.startsWith(QStringLiteral("无法创建合并文件：") + m_dir.filePath(folder) + QStringLiteral("/zentabo")),
        qPrintable(report));
    // two.xlsx is listed, so the intended file ends in .xlsx, followed by the row's reason.
    QVERIFY2(report.endsWith(QStringLiteral(".xlsx") + reason), qPrintable(report));
    QCOMPARE(host.events, QStringList({"hide-main", "show-progress", "restore-main"}));
    QVERIFY(host.view.results.isEmpty());
    // Signal 0 only probes: each engine started must be gone.
    for (const qint64 pid : started)
        QVERIFY(::kill(pid_t(pid), 0) != 0);
    QCOMPARE(QDir(settings.outputFolder).entryList(QDir::Files), QStringList());
}

// The engine's work folder cannot be written: the merge names the folder
// and the reason, and the merged workbook made for it is gone again.
void TestInsertMerge::unwritableEngineFolder()
{
    MergeSettings settings;
    settings.sourceFiles = sourceFiles({"three.xls", "two.xlsx"});
    settings.outputFolder = newOutputFolder();
    // Provides a runtime folder in which the engine's work folder cannot be written; runtime() is
    // the folder the message must name.
    const UnwritableRuntime runtime;
    QVERIFY(runtime.isValid());
    RecordingMergeHost host;
    InsertEverySheetMerge merge(
        host, WorkPaths(m_dir.filePath(QStringLiteral("work")), QCoreApplication::applicationDirPath()));
    QCOMPARE(merge.run(settings), MergeRun::Outcome::Stopped);

    QCOMPARE(host.boxes.shown().size(), 1);
    // The message names the engine work folder under runtime() and gives the reason it cannot be
    // written.
    QCOMPARE(host.boxes.shown().first().text, QStringLiteral("无法启动电子表格引擎：引擎的工作文件夹“") +
                                                  runtime.runtime() +
                                                  QStringLiteral("/zentabo-engine”无法写入（路径中有一级不是文件夹）"));
    QCOMPARE(host.events, QStringList({"hide-main", "show-progress", "restore-main"}));
    QVERIFY(host.view.results.isEmpty());
    // No merged file may be left in the output folder.
    QCOMPARE(QDir(settings.outputFolder).entryList(QDir::Files), QStringList());
}

QTEST_GUILESS_MAIN(TestInsertMerge)
#include "tst_insertmerge.moc"
