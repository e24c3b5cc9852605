/*
 * Writes fixture workbooks into temporary folders once, runs every merge mode over them through
 * mergeIn, and checks both the merged sheet's shown cell texts and the per-file result lines the
 * recording host collects. The cases cover hidden sheets of protected workbooks in .xls and .xlsx,
 * with and without a password; a sum adding onto formulas; a source closed while being merged; and
 * values-only pastes of errors and tabs. All tests share one engine, and cleanup closes every
 * workbook between them so each merge starts with nothing else open.
 */
#include "CalcError.h"
#include "ChainMergeKit.h"

#include <QtTest>

using namespace ChainMergeKit;

namespace {

// Text, then every error a workbook can show, then a text holding a tab:
// the values-only paste must carry each as its source shows it.
const QList<QVariant> errorRow{QStringLiteral("文本"),     QStringLiteral("=1/0"),    QStringLiteral("=NA()"),
                               QStringLiteral("=\"a\"+1"), QStringLiteral("=#REF!"),  QStringLiteral("=#NAME?"),
                               QStringLiteral("=#NUM!"),   QStringLiteral("=#NULL!"), QStringLiteral("a\tb")};

// The texts of the sheet's cells, row by row from A1, cells joined by "|".
QStringList textsOf(const calc::Worksheet &sheet, int rows, int columns)
{
    // Reads each cell's shown text, not its value, so formulas and errors appear as the sheet
    // displays them. Columns past a row's data give empty texts, which leaves trailing "|"
    // separators.
    QStringList lines;
    for (int r = 1; r <= rows; ++r) {
        QStringList cells;
        for (int c = 1; c <= columns; ++c)
            cells << sheet.cell(r, c).text();
        lines << cells.join(QLatin1Char('|'));
    }
    return lines;
}

// "101|102;201|202|402": the sheet's cells as it shows them, from A1 to the
// end of its used range; empty cells at the end of a row left out.
QString shownCells(const calc::Worksheet &sheet)
{
    // Rows are read from A1 to the used range's last row and column, even when the used range
    // itself starts lower.
    const calc::CellRect used = sheet.usedRange().rect();
    QStringList rows;
    for (const QString &row : textsOf(sheet, used.lastRow, used.lastColumn)) {
        QString trimmed = row;
        // Only trailing separators go: "101|102|" becomes "101|102", inner empty cells keep their
        // separators, and an empty row becomes an empty string.
        while (trimmed.endsWith(QLatin1Char('|')))
            trimmed.chop(1);
        rows << trimmed;
    }
    return rows.join(QLatin1Char(';'));
}

// A shown sheet, and a hidden one with a formula on its own cells and one
// reading the shown sheet.
const QList<FixtureSheet> shownAndHidden{
    {QStringLiteral("Shown"), {{101, 102}}},
    {QStringLiteral("Hidden"), {{201, 202, QStringLiteral("=A1*2")}, {211, QStringLiteral("=$Shown.A1+1")}}, {}, true}};

} // namespace

// A merge that says a file merged has carried every cell that file gave it,
// as the file shows it.
class TestCellsArrive : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void hiddenSheetOfProtectedWorkbook_data();
    void hiddenSheetOfProtectedWorkbook();
    void sumAddsOntoFormulasThatReadNoSummedCell();
    void failedCopySaysSo_data();
    void failedCopySaysSo();
    void valuesOnlyCarriesErrorsAndTabs_data();
    void valuesOnlyCarriesErrorsAndTabs();

private:
    std::shared_ptr<calc::Application> m_engine;
    MergeFolders m_folders;
};

void TestCellsArrive::initTestCase()
{
    // The folders must exist before any fixture is written; the engine then serves every test
    // until cleanupTestCase.
    QVERIFY(m_folders.make());
    m_engine = startTestEngine();
    const WorkbookFactory factory(*m_engine);
    const QList<FixtureSheet> errors{
        {QStringLiteral("Data"),
         {{QStringLiteral("合计"), QStringLiteral("=1/0")}, errorRow, {QStringLiteral("a\tb"), 5}}}};
    // The same sheet is written in both formats, so valuesOnlyCarriesErrorsAndTabs can compare how
    // each format keeps its errors.
    factory.write(m_folders.source(QStringLiteral("errors.xlsx")), errors);
    factory.write(m_folders.source(QStringLiteral("errors.xls")), errors);
    for (const QString &extension : QStringList{"xls", "xlsx"}) {
        for (const QString &password : QStringList{QString(), "secret"}) {
            // The empty password gives the plain names "locked.xls" and "locked.xlsx"; "secret"
            // gives "locked-pw.xls" and "locked-pw.xlsx".
            const QString name = QStringLiteral("locked%1.").arg(password.isEmpty() ? "" : "-pw") + extension;
            factory.writeProtected(m_folders.source(name), shownAndHidden, password);
            // The "2-" copies are byte-identical second sources for the sum mode, so a summed cell
            // holds twice its value: 201 becomes 402.
            QFile::copy(m_folders.source(name), m_folders.source(QStringLiteral("2-") + name));
        }
    }
    // Typed-in arithmetic, a footer and a ratio over summed cells, a cell
    // read from a sheet that is not summed (made first, so there is one to
    // read), and errors meeting blanks and
    // numbers.
    factory.write(m_folders.source(QStringLiteral("sum1.xlsx")), {{QStringLiteral("Other"), {{5}}},
                                                                  {QStringLiteral("Data"),
                                                                   {{"=2+15", QVariant(), "=$Other.A1"},
                                                                    {"=1500+2300", 10, QVariant(), 7},
                                                                    {QVariant(), 20},
                                                                    {QVariant(), 30},
                                                                    {QVariant(), "=SUM(B2:B4)"},
                                                                    {QVariant(), 4},
                                                                    {QVariant(), "=B5/B6"}}}});
    factory.write(m_folders.source(QStringLiteral("sum2.xlsx")), {{QStringLiteral("Other"), {{5}}},
                                                                  {QStringLiteral("Data"),
                                                                   {{17, QVariant(), "=$Other.A1", "=1/0"},
                                                                    {1000, 1, QVariant(), "=NA()"},
                                                                    {QVariant(), 2},
                                                                    {QVariant(), 3},
                                                                    {QVariant(), "=SUM(B2:B4)"},
                                                                    {QVariant(), 1},
                                                                    {QVariant(), "=B5/B6"}}}});
    // Two small files with sheets Data and Other, used by failedCopySaysSo.
    for (const QString &name : {QStringLiteral("two1.xls"), QStringLiteral("two2.xls")})
        factory.write(m_folders.source(name), {{QStringLiteral("Data"), {{1, 2}}}, {QStringLiteral("Other"), {{3}}}});
    // The lock is the point: the hidden sheet of the .xls cannot be shown.
    calc::Workbook locked = m_engine->open(m_folders.source(QStringLiteral("locked-pw.xls")));
    // This checks the fixture: setVisible on the password-locked .xls hidden sheet must throw
    // CalcError, leaving shown false. Closing without saving keeps the fixture file unchanged.
    bool shown = true;
    try {
        locked.worksheet(2).setVisible(true);
    } catch (const calc::CalcError &) {
        shown = false;
    }
    locked.close(false);
    QVERIFY(!shown);
}

void TestCellsArrive::cleanupTestCase()
{
    // m_engine is null when initTestCase failed before starting it.
    if (m_engine) {
        closeAllWorkbooks(*m_engine);
        m_engine->quit();
    }
}

void TestCellsArrive::cleanup()
{
    closeAllWorkbooks(*m_engine);
    // Leaves the shared engine hidden again so the next test starts in the same state.
    m_engine->setVisible(false);
}

void TestCellsArrive::hiddenSheetOfProtectedWorkbook_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<bool>("valuesOnly");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("sheet");    // of the merged workbook
    QTest::addColumn<QString>("expected"); // its cells as shownCells() gives them

    // Hidden's cells as shown: 402 is =A1*2 over 201, and 102 is =$Shown.A1+1 over Shown's 101.
    const QString own = "201|202|402;211|102";
    for (const QString &extension : QStringList{"xls", "xlsx"}) {
        for (const QString &lock : QStringList{"locked.", "locked-pw."}) {
            const QString source = lock + extension;
            const auto row = [&](const char *what) -> QTestData & {
                return QTest::addRow("%s, %s", what, qPrintable(source));
            };
            // Chain all stacks Shown's row above Hidden's rows on the sheet "合并表".
            row("chain all") << Mode::ChainAll << false << source << "合并表"
                             << "101|102;" + own;
            row("chain all, values only") << Mode::ChainAll << true << source << "合并表"
                                          << "101|102;" + own;
            row("chain by name") << Mode::ChainByName << false << source << "Hidden" << own;
            row("chain by name, values only") << Mode::ChainByName << true << source << "Hidden" << own;
            // The sum doubles every cell: row 1 gives 402|404|804 and row 2 gives 422|204 (211 and
            // 102 doubled).
            row("sum") << Mode::Sum << false << source << "Hidden"
                       << "402|404|804;422|204";
            row("insert") << Mode::Insert << false << source << "Hidden" << own;
        }
    }
}

void TestCellsArrive::hiddenSheetOfProtectedWorkbook()
{
    QFETCH(Mode, mode);
    QFETCH(bool, valuesOnly);
    QFETCH(QString, source);
    QFETCH(QString, sheet);
    QFETCH(QString, expected);

    QStringList sources{source};
    // Only the sum takes two sources, the file and its identical copy.
    if (mode == Mode::Sum)
        sources << "2-" + source;
    MergeSettings settings = m_folders.settingsFor(sources, valuesOnly);
    // Both sheets are listed as target names, but only Hidden is chosen, with no header or footer
    // rows.
    settings.targetSheetNames = QStringList{"Shown", "Hidden"};
    settings.sheetNames = QStringList{"Hidden"};
    settings.headerRowsPerSheet = {0};
    settings.footerRowsPerSheet = {0};
    // Taken before the merge so the loop at the end can show each source file is left byte for
    // byte as it was.
    const QMap<QString, QByteArray> before = digests(settings.sourceFiles);
    RecordingMergeHost host;
    const calc::Workbook merged = mergeIn(mode, settings, m_engine, m_folders.work(), &host);
    QVERIFY(!merged.isNull());
    QCOMPARE(shownCells(merged.worksheet(sheet)), expected);
    // The insert merge copies the sheet and keeps it hidden.
    if (mode == Mode::Insert)
        QVERIFY(!merged.worksheet(sheet).isVisible());
    // Every source must report success, in the order the sources were given.
    QStringList lines;
    for (const SourceFile &file : settings.sourceFiles)
        lines << file.path + "--------合并OK";
    QCOMPARE(host.view.results, lines);
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QVERIFY2(digest(it.key()) == it.value(), qPrintable(it.key()));
}

void TestCellsArrive::sumAddsOntoFormulasThatReadNoSummedCell()
{
    MergeSettings settings = m_folders.settingsFor({"sum1.xlsx", "sum2.xlsx"});
    settings.targetSheetNames = QStringList{"Other", "Data"};
    settings.sheetNames = QStringList{"Data"};
    RecordingMergeHost host;
    const calc::Workbook merged = mergeIn(Mode::Sum, settings, m_engine, m_folders.work(), &host);
    QVERIFY(!merged.isNull());
    const calc::Worksheet data = merged.worksheet(QStringLiteral("Data"));

    // Worked sums: A1 is 17+17=34; A2 is 3800+1000=4800; B2 is 10+1=11; B5 stays =SUM(B2:B4) and
    // reads summed cells, (10+20+30)+(1+2+3)=66; B7 is 66/5=13.2; C1 reads the unsummed Other
    // sheet, so 5+5=10; D1 and D2 keep the errors sum2 adds onto blanks.
    const QMap<QString, QString> shown{{"A1", "34"}, {"A2", "4800"}, {"B2", "11"}, {"B4", "33"},      {"B5", "66"},
                                       {"B6", "5"},  {"B7", "13.2"}, {"C1", "10"}, {"D1", "#DIV/0!"}, {"D2", "#N/A"}};
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        QVERIFY2(
            data.range(it.key()).text() == it.value(),
            qPrintable(QStringLiteral("%1 shows %2 (%3), not %4")
                           .arg(it.key(), data.range(it.key()).text(), data.range(it.key()).formula(), it.value())));
    // Add onto a formula keeps the formula, as a paste special does.
    QCOMPARE(data.range(QStringLiteral("A1")).formula(), QStringLiteral("=(2+15)+17"));
    // B5's formula stays as written, since its summed inputs already give the new total.
    QCOMPARE(data.range(QStringLiteral("B5")).formula(), QStringLiteral("=SUM(B2:B4)"));
}

void TestCellsArrive::failedCopySaysSo_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<bool>("valuesOnly");

    QTest::newRow("chain all") << Mode::ChainAll << false;
    QTest::newRow("chain all, values only") << Mode::ChainAll << true;
    QTest::newRow("chain by name") << Mode::ChainByName << false;
    QTest::newRow("chain by name, values only") << Mode::ChainByName << true;
    QTest::newRow("sum") << Mode::Sum << false;
    QTest::newRow("insert") << Mode::Insert << false;
}

// The first file is taken from under the merge once its line is shown, so
// nothing of it can be copied; the merge goes on with the second.
void TestCellsArrive::failedCopySaysSo()
{
    QFETCH(Mode, mode);
    QFETCH(bool, valuesOnly);

    MergeSettings settings = m_folders.settingsFor({"two1.xls", "two2.xls"}, valuesOnly);
    settings.targetSheetNames = QStringList{"Data", "Other"};
    settings.sheetNames = QStringList{"Data", "Other"};
    settings.headerRowsPerSheet = {0, 0};
    settings.footerRowsPerSheet = {0, 0};
    RecordingMergeHost host;
    // The hook closes the newest open workbook without saving, taking it to be the source being
    // read when row 1's line is shown.
    host.view.atRow(1, false, [this] {
        const QList<calc::Workbook> open = m_engine->workbooks();
        calc::Workbook source = open.last();
        source.close(false);
    });
    const calc::Workbook merged = mergeIn(mode, settings, m_engine, m_folders.work(), &host);
    QVERIFY(!merged.isNull());
    // The first file's line names both sheets that could not be copied; the second file still
    // merges fully.
    QCOMPARE(host.view.results,
             QStringList({m_folders.source("two1.xls") + "--------部分合并：工作表“Data、Other”未能复制",
                          m_folders.source("two2.xls") + "--------合并OK"}));
}

void TestCellsArrive::valuesOnlyCarriesErrorsAndTabs_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("errors"); // as the source shows its second row

    // The .xlsx keeps every error as written; "=\"a\"+1" shows #VALUE! and the tab stays inside
    // its text.
    const QString all = "文本|#DIV/0!|#N/A|#VALUE!|#REF!|#NAME?|#NUM!|#NULL!|a\tb";
    QTest::newRow("chain all, .xlsx") << Mode::ChainAll << "errors.xlsx" << all;
    QTest::newRow("chain by name, .xlsx") << Mode::ChainByName << "errors.xlsx" << all;
    // The engine writes the rarer error constants into an .xls as #N/A.
    QTest::newRow("chain all, .xls") << Mode::ChainAll << "errors.xls"
                                     << "文本|#DIV/0!|#N/A|#VALUE!|#N/A|#N/A|#N/A|#N/A|a\tb";
}

void TestCellsArrive::valuesOnlyCarriesErrorsAndTabs()
{
    QFETCH(Mode, mode);
    QFETCH(QString, source);
    QFETCH(QString, errors);

    // With no host passed, mergeIn records into its own host, which this test never reads.
    const calc::Workbook merged = mergeIn(mode, m_folders.settingsFor({source}, true), m_engine, m_folders.work());
    QVERIFY2(!merged.isNull(), "the merge did not hand a workbook over");
    // Chain all puts its blocks on sheet 1, and chain by name on "Data".
    const calc::Worksheet target = targetOf(mode == Mode::ChainAll ? Chain::All : Chain::ByName, merged);
    // Rows 1 and 3 have fewer cells than the error row, so their texts are padded with empty
    // fields to nine columns.
    const QStringList expected{"合计|#DIV/0!|||||||", errors, "a\tb|5|||||||"};
    QCOMPARE(textsOf(target, 3, 9), expected);
}

QTEST_MAIN(TestCellsArrive)
#include "tst_cellsarrive.moc"
