/*
 * Writes workbooks with hidden and very hidden sheets and with sheet names past 31 characters. It
 * then runs each merge mode on them and compares the merged workbook's sheets, cell by cell, with
 * the expected "name=cells" entries. merge() builds MergeSettings directly: it offers the first
 * source's sheet names and zero header and footer rows per chosen sheet. checkMerged() runs that
 * merge, compares the sheets, requires every merged name to fit in 31 characters and requires each
 * source file's digest to be unchanged. Both test slots share their data columns through
 * addMergeColumns().
 */
#include "CalcError.h"
#include "ChainMergeKit.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace ChainMergeKit;

namespace {

// Sheet names past the 31 characters an Excel workbook keeps, as other
// programs write them; the two agree in their first 31 characters.
const QString nanjing = QStringLiteral("2023年度各分公司营业收入与成本费用及利润明细汇总表（华东区）江苏省南京分公司");
const QString hangzhou = QStringLiteral("2023年度各分公司营业收入与成本费用及利润明细汇总表（华东区）浙江省杭州分公司");
// Exactly 31 characters.
const QString east = QStringLiteral("2023年度各分公司营业收入与成本费用及利润明细汇总表（华东）");

FixtureSheet sheetOf(const QString &name, int base, bool hidden = false)
{
    // A two-by-two block. With base 100, row 1 holds 101 102 and row 2 holds 111 112, so the
    // hundreds tell which sheet a cell came from.
    return {name, {{base + 1, base + 2}, {base + 11, base + 12}}, {}, hidden};
}

// "101 102;111 112": the sheet's cells from A1 to the end of its used range.
QString cellsOf(const calc::Worksheet &sheet)
{
    const calc::CellRect used = sheet.usedRange().rect();
    QStringList rows;
    for (const QList<QVariant> &row :
         sheet.range(calc::CellAddress::absolute({1, 1, used.lastColumn, used.lastRow})).values()) {
        QStringList cells;
        for (const QVariant &cell : row)
            cells << cell.toString();
        rows << cells.join(QLatin1Char(' '));
    }
    return rows.join(QLatin1Char(';'));
}

} // namespace

// Workbooks made by other programs bring hidden and very hidden sheets and
// sheet names longer than an Excel workbook keeps: every merge must carry
// their own cells, under names the merged workbook can keep.
class TestForeignSheets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void hiddenSheetsGiveTheirOwnCells_data();
    void hiddenSheetsGiveTheirOwnCells();
    void longNamesArriveCut_data();
    void longNamesArriveCut();

private:
    // Sources live under src/, results under out/ and merge work under work/, all made in
    // initTestCase.
    QString file(const QString &name) const { return m_dir.filePath(QStringLiteral("src/") + name); }
    calc::Workbook merge(Mode mode, const QStringList &sources, const QStringList &sheetNames, bool valuesOnly);
    static void addMergeColumns();
    void checkMerged();

    std::shared_ptr<calc::Application> m_engine;
    QTemporaryDir m_dir;
};

void TestForeignSheets::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The work folder gets its TEMP subfolder before any merge runs.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("work/TEMP")));
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("src")));
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("out")));
    m_engine = startTestEngine();
    const WorkbookFactory factory(*m_engine);

    const QList<FixtureSheet> hidden{sheetOf(QStringLiteral("Shown"), 100),
                                     sheetOf(QStringLiteral("Hidden"), 200, true),
                                     sheetOf(QStringLiteral("VeryHidden"), 300, true)};
    for (const QString &name : {QStringLiteral("hidden.xls"), QStringLiteral("hidden2.xls")}) {
        factory.write(file(name), hidden);
        // The factory only marks a sheet hidden; this second pass turns VeryHidden into a very
        // hidden sheet in the saved file.
        QVERIFY(WorkbookFactory::makeVeryHidden(file(name), QStringLiteral("VeryHidden")));
    }
    calc::Workbook opened = m_engine->open(file(QStringLiteral("hidden.xls")));
    const bool shown[] = {opened.worksheet(1).isVisible(), opened.worksheet(2).isVisible(),
                          opened.worksheet(3).isVisible()};
    opened.close(false);
    // Checks the fixture itself: on reopening, only Shown is visible, so any later visibility
    // difference comes from the merge.
    QVERIFY(shown[0] && !shown[1] && !shown[2]);

    const QList<FixtureSheet> longNames{sheetOf(nanjing, 100), sheetOf(hangzhou, 200)};
    factory.write(file(QStringLiteral("long.xls")), longNames);
    factory.write(file(QStringLiteral("long2.xls")), longNames);
    factory.write(file(QStringLiteral("east1.xls")), {sheetOf(east, 100)});
    factory.write(file(QStringLiteral("east2.xls")), {sheetOf(east, 200)});
    opened = m_engine->open(file(QStringLiteral("long.xls")));
    const QString kept = opened.worksheet(1).name();
    opened.close(false);
    // The engine opens the 40-character name whole, so any cut seen after a merge is made by the
    // merge.
    QCOMPARE(kept, nanjing);
    QCOMPARE(nanjing.size(), 40);
    QCOMPARE(east.size(), 31);
}

void TestForeignSheets::cleanupTestCase()
{
    if (m_engine) {
        closeAllWorkbooks(*m_engine);
        m_engine->quit();
    }
}

void TestForeignSheets::cleanup()
{
    closeAllWorkbooks(*m_engine);
    m_engine->setVisible(false);
}

calc::Workbook TestForeignSheets::merge(Mode mode, const QStringList &sources, const QStringList &sheetNames,
                                        bool valuesOnly)
{
    MergeSettings settings;
    for (const QString &name : sources)
        settings.sourceFiles << SourceFile{file(name), true};
    settings.valuesOnly = valuesOnly;
    settings.outputFolder = m_dir.filePath(QStringLiteral("out/"));
    // The page offers the sheets of the first file; the test chooses some.
    calc::Workbook first = m_engine->open(file(sources.first()));
    settings.targetSheetNames = sheetNamesOf(first);
    first.close(false);
    settings.sheetNames = sheetNames;
    // One header count and one footer count per chosen sheet, all zero, so every row of each
    // chosen sheet is taken.
    for (int i = 0; i < sheetNames.size(); ++i) {
        settings.headerRowsPerSheet << 0;
        settings.footerRowsPerSheet << 0;
    }
    return mergeIn(mode, settings, m_engine, m_dir.filePath(QStringLiteral("work")));
}

void TestForeignSheets::addMergeColumns()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<bool>("valuesOnly");
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<QStringList>("chosen");   // the sheet names chosen in the by-name merges
    QTest::addColumn<QStringList>("expected"); // "sheet name=cells" of the merged workbook
}

void TestForeignSheets::checkMerged()
{
    QFETCH(Mode, mode);
    QFETCH(bool, valuesOnly);
    QFETCH(QStringList, sources);
    QFETCH(QStringList, chosen);
    QFETCH(QStringList, expected);

    // Digests are taken before the merge and checked again at the end, so a merge that changes a
    // source file fails here.
    const QMap<QString, QByteArray> before = digests([&] {
        QList<SourceFile> files;
        for (const QString &name : sources)
            files << SourceFile{file(name), true};
        return files;
    }());
    const calc::Workbook merged = merge(mode, sources, chosen, valuesOnly);
    QVERIFY(!merged.isNull());
    for (const QString &entry : expected) {
        const QString name = entry.section(QLatin1Char('='), 0, 0);
        calc::Worksheet sheet;
        try {
            sheet = merged.worksheet(name);
        } catch (const calc::CalcError &) {
            QFAIL(qPrintable(QStringLiteral("no sheet %1 among %2").arg(name, sheetNamesOf(merged).join(", "))));
        }
        QCOMPARE(cellsOf(sheet), entry.section(QLatin1Char('='), 1));
    }
    // Every merged name must fit the 31 characters an Excel workbook keeps.
    for (const QString &name : sheetNamesOf(merged))
        QVERIFY2(name.size() <= 31, qPrintable(name));
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QVERIFY2(digest(it.key()) == it.value(), qPrintable(it.key()));
}

void TestForeignSheets::hiddenSheetsGiveTheirOwnCells_data()
{
    addMergeColumns();
    QTest::addColumn<QStringList>("hiddenSheets"); // of the merged workbook

    const QStringList one{"hidden.xls"};
    const QStringList chosen{"Hidden", "VeryHidden"};
    // Chain all stacks all three sheets, hidden ones included, into one sheet: six rows running
    // from 101 to 312.
    const QString all = "合并表=101 102;111 112;201 202;211 212;301 302;311 312";
    const QStringList own{"Hidden=201 202;211 212", "VeryHidden=301 302;311 312"};
    QTest::newRow("chain all, full") << Mode::ChainAll << false << one << QStringList() << QStringList{all}
                                     << QStringList();
    QTest::newRow("chain all, values only")
        << Mode::ChainAll << true << one << QStringList() << QStringList{all} << QStringList();
    QTest::newRow("chain by name, full") << Mode::ChainByName << false << one << chosen << own << QStringList();
    QTest::newRow("chain by name, values only") << Mode::ChainByName << true << one << chosen << own << QStringList();
    // hidden2.xls holds the same cells, so the sum doubles each one: 201 + 201 = 402 and 211 + 211
    // = 422.
    QTest::newRow("sum, the first file pasted in full")
        << Mode::Sum << false << QStringList{"hidden.xls", "hidden2.xls"} << chosen
        << QStringList{"Hidden=402 404;422 424", "VeryHidden=602 604;622 624"} << QStringList();
    // The insert copies every sheet whole and must keep Hidden and VeryHidden invisible; the last
    // column names the sheets that must stay hidden.
    QTest::newRow("insert keeps them hidden")
        << Mode::Insert << false << one << QStringList()
        << QStringList{"Shown=101 102;111 112", "Hidden=201 202;211 212", "VeryHidden=301 302;311 312"}
        << QStringList{"Hidden", "VeryHidden"};
}

void TestForeignSheets::hiddenSheetsGiveTheirOwnCells()
{
    QFETCH(Mode, mode);
    QFETCH(QStringList, hiddenSheets);
    checkMerged();
    // A failing check inside checkMerged returns only from that helper, so the test must look for
    // a failure itself before going on.
    if (QTest::currentTestFailed())
        return;
    if (mode != Mode::Insert)
        return;
    // After the merge, the merged workbook is the first workbook open in the engine.
    const calc::Workbook merged = m_engine->workbooks().first();
    for (const calc::Worksheet &sheet : merged.worksheets())
        QVERIFY2(sheet.isVisible() != hiddenSheets.contains(sheet.name()), qPrintable(sheet.name()));
}

void TestForeignSheets::longNamesArriveCut_data()
{
    addMergeColumns();

    const QStringList both{nanjing, hangzhou};
    // Cut to 31 characters, and the second cut further to make room for a
    // suffix that sets it apart from the first.
    const QString nanjingCut = "2023年度各分公司营业收入与成本费用及利润明细汇总表（华东区";
    // Both names agree in their first 31 characters, so cut alone they would clash. The second is
    // cut to 29 characters and given _2, again 31 in all.
    const QString hangzhouCut = "2023年度各分公司营业收入与成本费用及利润明细汇总表（华_2";
    QTest::newRow("chain by name") << Mode::ChainByName << false << QStringList{"long.xls"} << both
                                   << QStringList{nanjingCut + "=101 102;111 112", hangzhouCut + "=201 202;211 212"};
    QTest::newRow("chain by name, two files")
        << Mode::ChainByName << true << QStringList{"long.xls", "long2.xls"} << QStringList{hangzhou}
        << QStringList{hangzhouCut + "=201 202;211 212;201 202;211 212"};
    QTest::newRow("sum") << Mode::Sum << false << QStringList{"long.xls", "long2.xls"} << both
                         << QStringList{nanjingCut + "=202 204;222 224", hangzhouCut + "=402 404;422 424"};
    QTest::newRow("insert, 40 characters")
        << Mode::Insert << false << QStringList{"long.xls"} << QStringList()
        << QStringList{nanjingCut + "=101 102;111 112", hangzhouCut + "=201 202;211 212"};
    // east is exactly 31 characters and is kept whole. The second copy of that name is cut to 29
    // and given _2, which yields the same text as hangzhouCut.
    QTest::newRow("insert, 31 characters twice")
        << Mode::Insert << false << QStringList{"east1.xls", "east2.xls"} << QStringList()
        << QStringList{east + "=101 102;111 112",
                       "2023年度各分公司营业收入与成本费用及利润明细汇总表（华_2=201 202;211 212"};
}

void TestForeignSheets::longNamesArriveCut()
{
    checkMerged();
}

QTEST_MAIN(TestForeignSheets)
#include "tst_foreignsheets.moc"
