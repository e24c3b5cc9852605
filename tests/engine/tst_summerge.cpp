/*
 * Tests the sum-by-name merge mode from start to finish. initTestCase writes fixture workbooks
 * into a temporary src folder through a shared test engine and records a SHA-256 digest of every
 * file there. Each row of sumsSameNamedSheets then runs a MergeRun with SumByNameMerge against its
 * own KeptEngine and checks the merged workbook's sheet names, cell values, formulas and number
 * formats. expectSourcesUnchanged compares the src listing and digests with those taken at start.
 * emptyChosenListStillAutofits uses a separate template folder to check the finish step when no
 * sheet names are chosen.
 */
#include "KeptEngine.h"
#include "MergeRun.h"
#include "MergeTexts.h"
#include "Range.h"
#include "RecordingMergeHost.h"
#include "SumByNameMerge.h"
#include "WorkPaths.h"
#include "WorkbookFactory.h"
#include "Worksheet.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using Cells = QMap<QString, QVariant>;
using Texts = QMap<QString, QString>;

namespace {

// One row of cells holding count copies of value.
QList<QVariant> numbers(int count, double value)
{
    return QList<QVariant>(count, value);
}

// A grid of identical rows: block(10, 4, 1) fills A1:D10 with 1.
calc::CellGrid block(int rows, int columns, double value)
{
    return calc::CellGrid(rows, numbers(columns, value));
}

// An unreadable file gives an empty array, which never equals the 32-byte digest recorded for a
// file that could be read.
QByteArray digest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// "Data!B2" names a cell by sheet name, "#2!A1" by sheet position.
calc::Range cellAt(const calc::Workbook &book, const QString &where)
{
    // The part before the first '!' names the sheet, and everything after it names the cell.
    const QString sheet = where.section(QLatin1Char('!'), 0, 0);
    const QString cell = where.section(QLatin1Char('!'), 1);
    // Positions are counted from 1, as the template code in initTestCase shows by writing to
    // worksheet(1) of a one-sheet book.
    const calc::Worksheet ws =
        sheet.startsWith(QLatin1Char('#')) ? book.worksheet(sheet.mid(1).toInt()) : book.worksheet(sheet);
    return ws.range(cell);
}

// Names in workbook order, so a comparison also checks where each sheet sits.
QStringList sheetNamesOf(const calc::Workbook &book)
{
    QStringList names;
    for (const calc::Worksheet &sheet : book.worksheets())
        names << sheet.name();
    return names;
}

} // namespace

class TestSumMerge : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void sumsSameNamedSheets_data();
    void sumsSameNamedSheets();
    void emptyChosenListStillAutofits();

private:
    // Every fixture lies in the src folder, the only folder whose contents expectSourcesUnchanged
    // checks.
    QString fixture(const QString &name) const { return m_dir.filePath(QStringLiteral("src/") + name); }
    QList<SourceFile> sourceFiles(const QStringList &names) const;
    void expectSourcesUnchanged() const;

    // Used only to write fixtures and the template. Every merge run gets its own KeptEngine.
    std::unique_ptr<calc::Application> m_engine;
    QTemporaryDir m_dir;
    // Keyed by bare file name and filled at the end of initTestCase, after every fixture,
    // broken.xls included, exists.
    QMap<QString, QByteArray> m_digests;
};

void TestSumMerge::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QDir root(m_dir.path());
    // The work folder with its TEMP subfolder is what each MergeRun gets as its work path.
    QVERIFY(root.mkpath(QStringLiteral("src")) && root.mkpath(QStringLiteral("work/TEMP")));
    m_engine = startTestEngine();
    const WorkbookFactory factory(*m_engine);

    // a.xls: C1 holds a formula, and A1:B2 carries the format "0.0". Its Sheet1 has no counterpart
    // in Data-only targets.
    factory.write(fixture(QStringLiteral("a.xls")),
                  {{QStringLiteral("Data"), {{1, 2, QStringLiteral("=A1+B1")}, {3, 4}}, {{"A1:B2", "0.0"}}},
                   {QStringLiteral("Sheet1"), {{1}}}});
    factory.write(fixture(QStringLiteral("b.xlsx")),
                  {{QStringLiteral("Data"), {{10, 20}, {30, 40}}, {{"A1:B2", "#,##0.000"}}},
                   {QStringLiteral("Extra"), {{5, QStringLiteral("=A1*2")}}},
                   {QStringLiteral("Sheet10"), {{100}}},
                   {QStringLiteral("Sheet2"), {{1000}}}});
    // The lower-case "sheet1" here checks that a name must match by case as well.
    factory.write(fixture(QStringLiteral("c.xls")),
                  {{QStringLiteral("Data"), {{100, 200}, {300, 400}}, {{"A1:B2", "0.00"}}},
                   {QStringLiteral("Extra"), {{7}}},
                   {QStringLiteral("sheet1"), {{10000}}}});
    // small covers A1:D10 with 1 and wide covers A1:F20 with 2, so their used ranges overlap only
    // in part.
    factory.write(fixture(QStringLiteral("small.xls")), {{QStringLiteral("Data"), block(10, 4, 1)}});
    factory.write(fixture(QStringLiteral("wide.xls")),
                  {{QStringLiteral("Data"), block(20, 6, 2), {{"A1:F20", "0.00"}}}});
    // Used range B3:N6: the lowest row holds data only in columns K to N.
    const QList<QVariant> none;
    // Rows 3 and 4 leave column A empty and put 1 in B to E. Row 6 puts 2 in K to N after ten
    // empty cells.
    const QList<QVariant> middle{QVariant(), 1, 1, 1, 1};
    const QList<QVariant> bottom = QList<QVariant>(10, QVariant()) + numbers(4, 2);
    // The same layout in both formats, so the sum is 2 in B3:E4 and 4 in K6:N6.
    for (const QString &name : {QStringLiteral("low.xls"), QStringLiteral("low.xlsx")})
        factory.write(fixture(name), {{QStringLiteral("Data"), {none, none, middle, middle, none, bottom}}});
    // 1024 bytes (16 repeated 64 times) that are not a workbook, so opening this file fails.
    QFile broken(fixture(QStringLiteral("broken.xls")));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray("\x01\x02\x00\xff garbage \x00\x03", 16).repeated(64));
    broken.close();

    // A template whose one sheet has a long text in a narrow column: only
    // the finish step's autofit can widen it.
    QVERIFY(root.mkpath(QStringLiteral("narrow")));
    // Saved as narrow/test.xls. The autofit test passes the narrow folder as the second WorkPaths
    // argument.
    calc::Workbook narrow =
        factory.build({{QStringLiteral("Sheet1"), {{QStringLiteral("a text far wider than a narrow column")}}}});
    // The autofit test expects a width above 1500 afterwards, three times this value.
    narrow.worksheet(1).columns(QStringLiteral("A")).setColumnWidth(500);
    narrow.saveCopyAs(m_dir.filePath(QStringLiteral("narrow/test.xls")));
    narrow.close(false);

    // Taken only after every fixture is written, so later runs are measured against the finished
    // src folder.
    for (const QString &name : QDir(m_dir.filePath(QStringLiteral("src"))).entryList(QDir::Files))
        m_digests.insert(name, digest(fixture(name)));
}

void TestSumMerge::cleanupTestCase()
{
    quitTestEngine(m_engine);
}

// "-name" stands for a row that is not ticked.
QList<SourceFile> TestSumMerge::sourceFiles(const QStringList &names) const
{
    QList<SourceFile> files;
    for (const QString &name : names) {
        // An unticked row keeps its path without the '-' but is marked false.
        const bool ticked = !name.startsWith(QLatin1Char('-'));
        files.append({fixture(ticked ? name : name.mid(1)), ticked});
    }
    return files;
}

// Later files are turned into values in memory only; their files and
// folder must look as before the merge.
void TestSumMerge::expectSourcesUnchanged() const
{
    // Hidden files are listed too, so a hidden file left in src makes the listing differ from the
    // recorded names.
    const QStringList now = QDir(m_dir.filePath(QStringLiteral("src"))).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(now, QStringList(m_digests.keys()));
    for (auto it = m_digests.cbegin(); it != m_digests.cend(); ++it)
        QVERIFY2(digest(fixture(it.key())) == it.value(), qPrintable(it.key()));
}

void TestSumMerge::sumsSameNamedSheets_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("targets");
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QStringList>("sheets"); // "?" for a name the engine gave
    QTest::addColumn<Cells>("values");
    QTest::addColumn<Texts>("formulas");
    QTest::addColumn<Texts>("formats");

    const QStringList data{QStringLiteral("Data")};
    const QVariant empty;

    // A single file is copied as it stands, formula and number format included.
    QTest::newRow("one file is pasted in full") << QStringList{"a.xls"} << data << data << QStringList{"Data", "Sheet1"}
                                                << Cells{{"Data!A1", 1.0}, {"Data!B2", 4.0}, {"Data!C1", 3.0}}
                                                << Texts{{"Data!C1", "=A1+B1"}} << Texts{{"Data!A1", "0.0"}};
    // Sums a and b cell by cell: A1 is 1+10=11. C1 keeps a's formula =A1+B1, which now gives
    // 11+22=33. B2 takes b's format "#,##0.000".
    QTest::newRow("numbers in the same cells are summed")
        << QStringList{"a.xls", "b.xlsx"} << data << data << QStringList{"Data", "Sheet1"}
        << Cells{{"Data!A1", 11.0}, {"Data!B1", 22.0}, {"Data!A2", 33.0}, {"Data!B2", 44.0}, {"Data!C1", 33.0}}
        << Texts{{"Data!C1", "=A1+B1"}} << Texts{{"Data!B2", "#,##0.000"}};
    // Data!A1 is 1+10+100=111 and Extra!A1 is 5+7=12. Extra!B1 holds 10, b's =A1*2 kept as a
    // value, since b is not the first file. Formats follow c, the last file.
    QTest::newRow("every later file adds; a sheet the first file lacks")
        << QStringList{"a.xls", "b.xlsx", "c.xls"} << QStringList{"Data", "Extra"} << QStringList{"Data", "Extra"}
        << QStringList{"Data", "Extra", "Sheet1"}
        << Cells{{"Data!A1", 111.0}, {"Data!B2", 444.0}, {"Extra!A1", 12.0}, {"Extra!B1", 10.0}}
        << Texts{{"Extra!B1", "10"}} << Texts{{"Data!A1", "0.00"}, {"Extra!A1", "General"}};
    // The overlap adds: A1 is 1+2=3. Cells only wide covers, such as E1 and A20, hold 2. G1 and
    // A21 lie outside both blocks and stay empty.
    QTest::newRow("blocks of different extent cover their union")
        << QStringList{"small.xls", "wide.xls"} << data << data << QStringList{"Data", "Sheet1"}
        << Cells{{"Data!A1", 3.0},  {"Data!D10", 3.0}, {"Data!E1", 2.0},   {"Data!F20", 2.0},
                 {"Data!A20", 2.0}, {"Data!D11", 2.0}, {"Data!G1", empty}, {"Data!A21", empty}}
        << Texts{} << Texts{{"Data!D10", "0.00"}, {"Data!F20", "0.00"}};
    // The data must stay where they are: A1 stays empty, and B3 is 1+1=2, not shifted up to A1.
    // Row 6 sums to 4 only in K to N.
    QTest::newRow("a used range from B3 down to a row with data in K:N alone")
        << QStringList{"low.xls", "low.xlsx"} << data << data << QStringList{"Data", "Sheet1"}
        << Cells{{"Data!A1", empty}, {"Data!B3", 2.0}, {"Data!E4", 2.0},   {"Data!F4", empty}, {"Data!J6", empty},
                 {"Data!K6", 4.0},   {"Data!N6", 4.0}, {"Data!O6", empty}, {"Data!N7", empty}}
        << Texts{} << Texts{};
    // Without a, A1 is 10+100=110 and stored as a value. a's formula in C1 never arrives, and the
    // format comes from c.
    QTest::newRow("first row unticked: values and number formats only")
        << QStringList{"-a.xls", "b.xlsx", "c.xls"} << data << data << QStringList{"Data", "Sheet1"}
        << Cells{{"Data!A1", 110.0}, {"Data!B2", 440.0}, {"Data!C1", empty}} << Texts{{"Data!A1", "110"}}
        << Texts{{"Data!A1", "0.00"}};
    // An unopenable first file leads to the same result as an unticked one.
    QTest::newRow("first row unopenable: values and number formats only")
        << QStringList{"broken.xls", "b.xlsx", "c.xls"} << data << data << QStringList{"Data", "Sheet1"}
        << Cells{{"Data!A1", 110.0}, {"Data!B2", 440.0}, {"Data!C1", empty}} << Texts{{"Data!A1", "110"}}
        << Texts{{"Data!A1", "0.00"}};
    // Sheet1 is also the template's sheet: the new sheet at position 2
    // keeps the engine's name, and Sheet1's data go to the template's sheet.
    QTest::newRow("names match whole and by case; a name the template bears")
        << QStringList{"a.xls", "b.xlsx", "c.xls"} << QStringList{"Data", "Sheet1", "Extra"} << QStringList{"Sheet1"}
        << QStringList{"Data", "?", "Extra", "Sheet1"}
        << Cells{{"#4!A1", 1.0}, {"#4!A2", empty}, {"#2!A1", empty}, {"#1!A1", empty}, {"#3!A1", empty}} << Texts{}
        << Texts{};
}

void TestSumMerge::sumsSameNamedSheets()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, targets);
    QFETCH(QStringList, chosen);
    QFETCH(QStringList, sheets);
    QFETCH(Cells, values);
    QFETCH(Texts, formulas);
    QFETCH(Texts, formats);

    MergeSettings settings;
    settings.sourceFiles = sourceFiles(files);
    settings.targetSheetNames = targets;
    settings.sheetNames = chosen;
    RecordingMergeHost host;
    KeptEngine engine;
    MergeRun run(host, WorkPaths(m_dir.filePath(QStringLiteral("work")), QCoreApplication::applicationDirPath()));
    run.setEngineFactory(engine.factory());
    SumByNameMerge mode;
    // The run must reach the handover, leaving the engine with the merged book.
    QCOMPARE(run.run(mode, settings), MergeRun::Outcome::HandedOver);

    QStringList expectedResults;
    // One result line per ticked file, in list order. Only broken.xls is expected to report
    // failure.
    for (const SourceFile &file : settings.sourceFiles) {
        if (file.ticked)
            expectedResults << MergeTexts::resultLine(file.path, !file.path.endsWith(QLatin1String("broken.xls")));
    }
    QCOMPARE(host.view.results, expectedResults);
    QVERIFY2(host.boxes.shown().isEmpty(), "the sum merge shows no message at its end");
    // After handover the engine is left visible.
    QVERIFY(engine.get()->isVisible());

    const calc::Workbook merged = engine.merged();
    QVERIFY(!merged.isNull());
    const QStringList names = sheetNamesOf(merged);
    QCOMPARE(names.size(), sheets.size());
    // A "?" entry requires only that the engine-given name occurs once.
    for (int i = 0; i < sheets.size(); ++i) {
        if (sheets[i] == QLatin1String("?"))
            QCOMPARE(names.count(names[i]), 1);
        else
            QCOMPARE(names[i], sheets[i]);
    }
    // An empty QVariant in the data means the cell must be empty.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        QVERIFY2(cellAt(merged, it.key()).value() == it.value(), qPrintable(it.key()));
    for (auto it = formulas.cbegin(); it != formulas.cend(); ++it)
        QCOMPARE(cellAt(merged, it.key()).formula(), it.value());
    for (auto it = formats.cbegin(); it != formats.cend(); ++it)
        QCOMPARE(cellAt(merged, it.key()).numberFormat(), it.value());

    engine.quit();
    expectSourcesUnchanged();
}

// No sheet names are chosen here, so the run has nothing to sum.
void TestSumMerge::emptyChosenListStillAutofits()
{
    MergeSettings settings;
    settings.sourceFiles = sourceFiles({QStringLiteral("a.xls"), QStringLiteral("c.xls")});
    settings.targetSheetNames = {QStringLiteral("Data"), QStringLiteral("Extra")};
    RecordingMergeHost host;
    KeptEngine engine;
    // The narrow template replaces the program folder used by the other test.
    MergeRun run(host, WorkPaths(m_dir.filePath(QStringLiteral("work")), m_dir.filePath(QStringLiteral("narrow"))));
    run.setEngineFactory(engine.factory());
    SumByNameMerge mode;
    QCOMPARE(run.run(mode, settings), MergeRun::Outcome::HandedOver);

    QCOMPARE(host.view.results, QStringList({MergeTexts::resultLine(settings.sourceFiles[0].path, true),
                                             MergeTexts::resultLine(settings.sourceFiles[1].path, true)}));
    const calc::Workbook merged = engine.merged();
    QVERIFY(!merged.isNull());
    // Sheet1 comes from the template, and Data and Extra are added after it.
    QCOMPARE(sheetNamesOf(merged), QStringList({"Data", "Extra", "Sheet1"}));
    for (const QString &name : {QStringLiteral("Data"), QStringLiteral("Extra")})
        QCOMPARE(merged.worksheet(name).usedRange().address(), QStringLiteral("$A$1"));
    QCOMPARE(merged.worksheet(QStringLiteral("Data")).range(QStringLiteral("A1")).value(), QVariant());
    // The template's column was set to 500. Only autofit can make it wider than 1500.
    QVERIFY(merged.worksheet(QStringLiteral("Sheet1")).columns(QStringLiteral("A")).columnWidth() > 1500);
    QVERIFY(host.boxes.shown().isEmpty());
}

QTEST_GUILESS_MAIN(TestSumMerge)
#include "tst_summerge.moc"
