#include "ChainMergeKit.h"
#include "InsertEverySheetMerge.h"
#include "SumByNameMerge.h"
#include "WorkPaths.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace ChainMergeKit;

using Blocks = QList<QPair<int, int>>;

namespace {

// Row r of file f holds r in column A and f * 1000000 + r in column B.
double mark(int f, int r)
{
    return f * 1000000.0 + r;
}

calc::CellGrid markedRows(int f, int rows)
{
    calc::CellGrid grid;
    grid.reserve(rows);
    for (int r = 1; r <= rows; ++r)
        grid.append({double(r), mark(f, r)});
    return grid;
}

} // namespace

// Sources with more rows than the old format holds, named so that the
// row limit of their name would stop the scan at row 65536, and merged
// workbooks of either format: every row arrives where the format keeps it,
// and a file whose rows did not fit says how many.
class TestBigSources : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void rowsPastTheOldLimit_data();
    void rowsPastTheOldLimit();
    void sumAndInsertKeepWhatFits_data();
    void sumAndInsertKeepWhatFits();

private:
    QString file(const QString &name) const { return m_dir.filePath(QStringLiteral("src/") + name); }
    void writeWorkbook(const QString &path, int f, int rows) const;

    std::shared_ptr<calc::Application> m_engine;
    QTemporaryDir m_dir;
};

void TestBigSources::writeWorkbook(const QString &path, int f, int rows) const
{
    calc::Workbook book = m_engine->add();
    book.worksheet(1).setName(QStringLiteral("Data"));
    book.worksheet(1).range(QStringLiteral("A1:B%1").arg(rows)).setValues(markedRows(f, rows));
    book.saveCopyAs(path);
    book.close(false);
}

void TestBigSources::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("work/TEMP")));
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("src/text")));
    m_engine = startTestEngine();

    // 70,000 rows in a workbook whose name holds ".Xlsx" only.
    writeWorkbook(file(QStringLiteral("big.xlsx")), 1, 70000);
    QVERIFY(QFile::rename(file(QStringLiteral("big.xlsx")), file(QStringLiteral("BIG.Xlsx"))));
    // A system export: 70,000 rows of tab-separated text named .xls. The
    // engine names its one sheet after the file.
    QFile text(file(QStringLiteral("text/Data.xls")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    QByteArray rows;
    for (int r = 1; r <= 70000; ++r)
        rows += QByteArray::number(r) + '\t' + QByteArray::number(qint64(mark(2, r))) + '\n';
    text.write(rows);
    text.close();
    // Its name alone makes the merged workbook an .xlsx.
    writeWorkbook(file(QStringLiteral("pick.xlsx")), 3, 2);
    writeWorkbook(file(QStringLiteral("first.xls")), 4, 40000);
    writeWorkbook(file(QStringLiteral("second.xls")), 5, 40000);
}

void TestBigSources::cleanupTestCase()
{
    if (m_engine) {
        closeAllWorkbooks(*m_engine);
        m_engine->quit();
    }
}

void TestBigSources::cleanup()
{
    closeAllWorkbooks(*m_engine);
}

void TestBigSources::rowsPastTheOldLimit_data()
{
    QTest::addColumn<Chain>("chain");
    QTest::addColumn<QStringList>("sources");
    // file:rows for every block, top to bottom, as they must stand in the
    // merged sheet.
    QTest::addColumn<Blocks>("blocks");
    QTest::addColumn<QStringList>("endings"); // of the result lines

    const QString ok = QStringLiteral("--------合并OK");
    const QString cut = QStringLiteral("--------部分合并：4464行超出合并文件的最大行数65536，未合并");
    for (const Chain chain : {Chain::ByName, Chain::All}) {
        const char *mode = chain == Chain::ByName ? "by name" : "all";
        QTest::addRow("%s: .Xlsx into .xlsx", mode)
            << chain << QStringList{"BIG.Xlsx", "pick.xlsx"} << Blocks{{1, 70000}, {3, 2}} << QStringList{ok, ok};
        QTest::addRow("%s: text .xls into .xlsx", mode)
            << chain << QStringList{"text/Data.xls", "pick.xlsx"} << Blocks{{2, 70000}, {3, 2}} << QStringList{ok, ok};
        QTest::addRow("%s: .Xlsx into .xls", mode)
            << chain << QStringList{"BIG.Xlsx"} << Blocks{{1, 65536}} << QStringList{cut};
        QTest::addRow("%s: text .xls into .xls", mode)
            << chain << QStringList{"text/Data.xls"} << Blocks{{2, 65536}} << QStringList{cut};
    }
    QTest::newRow("all: two 40,000-row files into .xls")
        << Chain::All << QStringList{"first.xls", "second.xls"} << Blocks{{4, 40000}, {5, 25536}}
        << QStringList{ok, QStringLiteral("--------部分合并：14464行超出合并文件的最大行数65536，未合并")};
}

void TestBigSources::rowsPastTheOldLimit()
{
    QFETCH(Chain, chain);
    QFETCH(QStringList, sources);
    QFETCH(Blocks, blocks);
    QFETCH(QStringList, endings);

    MergeSettings settings;
    for (const QString &name : sources)
        settings.sourceFiles << SourceFile{file(name), true};
    if (chain == Chain::ByName) {
        settings.targetSheetNames = {QStringLiteral("Data")};
        settings.sheetNames = {QStringLiteral("Data")};
        settings.headerRowsPerSheet = {0};
        settings.footerRowsPerSheet = {0};
    }
    RecordingMergeHost host;
    MergeRun run(host, WorkPaths(m_dir.filePath(QStringLiteral("work")), QCoreApplication::applicationDirPath()));
    run.setEngineFactory([this] { return m_engine; });
    QCOMPARE(run.run(*makeMode(chain), settings), MergeRun::Outcome::HandedOver);

    QStringList lines;
    for (int i = 0; i < sources.size(); ++i)
        lines << file(sources[i]) + endings[i];
    QCOMPARE(host.view.results, lines);

    const calc::Workbook merged = openMergedWorkbook(*m_engine);
    QVERIFY(!merged.isNull());
    const calc::Worksheet target = targetOf(chain, merged);
    int total = 0;
    for (const auto &[f, rows] : blocks) {
        // The first, the last and a middle row of each block, where they
        // belong.
        for (const int r : {1, rows / 2, rows}) {
            QCOMPARE(target.cell(total + r, 1).value(), QVariant(double(r)));
            QCOMPARE(target.cell(total + r, 2).value(), QVariant(mark(f, r)));
        }
        total += rows;
    }
    QCOMPARE(target.usedRange().rect().lastRow, total);
}

void TestBigSources::sumAndInsertKeepWhatFits_data()
{
    QTest::addColumn<bool>("insert");
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<int>("rows"); // on the merged sheet
    QTest::addColumn<QString>("ending");

    const QString cut = QStringLiteral("--------部分合并：4464行超出合并文件的最大行数65536，未合并");
    QTest::newRow("sum into .xls") << false << QStringList{"BIG.Xlsx"} << 65536 << cut;
    QTest::newRow("sum into .xlsx") << false << QStringList{"BIG.Xlsx", "pick.xlsx"} << 70000
                                    << QStringLiteral("--------合并OK");
    // The insert merge's own rule: "xlsx" in lower case, so .Xlsx gives .xls.
    QTest::newRow("insert into .xls") << true << QStringList{"BIG.Xlsx"} << 65536 << cut;
}

// The sum keeps rows where they stand and the insert merge copies whole
// sheets: what lies below the merged workbook format's last row is left out,
// and the file's line says how much.
void TestBigSources::sumAndInsertKeepWhatFits()
{
    QFETCH(bool, insert);
    QFETCH(QStringList, sources);
    QFETCH(int, rows);
    QFETCH(QString, ending);

    MergeSettings settings;
    for (const QString &name : sources)
        settings.sourceFiles << SourceFile{file(name), true};
    settings.targetSheetNames = {QStringLiteral("Data")};
    settings.sheetNames = {QStringLiteral("Data")};
    settings.allSheets = true;
    settings.outputFolder = m_dir.filePath(QStringLiteral("out/"));
    QVERIFY(QDir().mkpath(settings.outputFolder));
    RecordingMergeHost host;
    const WorkPaths paths(m_dir.filePath(QStringLiteral("work")), QCoreApplication::applicationDirPath());
    calc::Worksheet target;
    if (insert) {
        InsertEverySheetMerge merge(host, paths);
        merge.setEngineFactory([this] { return m_engine; });
        QCOMPARE(merge.run(settings), MergeRun::Outcome::HandedOver);
        const calc::Workbook merged = m_engine->workbooks().first();
        target = merged.worksheet(merged.worksheetCount());
    } else {
        MergeRun run(host, paths);
        run.setEngineFactory([this] { return m_engine; });
        SumByNameMerge sum;
        QCOMPARE(run.run(sum, settings), MergeRun::Outcome::HandedOver);
        target = openMergedWorkbook(*m_engine).worksheet(QStringLiteral("Data"));
    }
    QCOMPARE(host.view.results.first(), file(sources.first()) + ending);
    QCOMPARE(target.usedRange().rect().lastRow, rows);
    QCOMPARE(target.cell(rows, 1).value(), QVariant(double(rows)));
}

QTEST_MAIN(TestBigSources)
#include "tst_bigsources.moc"
