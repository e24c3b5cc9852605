#include "ChainMergeKit.h"
#include "MergeTexts.h"
#include "SheetBlocks.h"
#include "WorkPaths.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QtTest>

using namespace ChainMergeKit;

using Positions = QList<int>;

namespace {

// "B3:E6,K7:N7": the rectangles of a sheet that hold numbers; the cell in
// row r, column c of file f holds f * 10000 + r * 100 + c.
QList<calc::CellRect> shapeRects(const QString &shape)
{
    QList<calc::CellRect> rects;
    for (const QString &part : shape.split(QLatin1Char(','), Qt::SkipEmptyParts))
        rects << *calc::CellAddress::parse(part);
    return rects;
}

QVariant shapeCell(const QList<calc::CellRect> &rects, int f, int r, int c)
{
    for (const calc::CellRect &rect : rects) {
        if (rect.firstRow <= r && r <= rect.lastRow && rect.firstColumn <= c && c <= rect.lastColumn)
            return f * 10000.0 + r * 100 + c;
    }
    return {};
}

FixtureSheet shapeSheet(const QString &shape, int f)
{
    const QList<calc::CellRect> rects = shapeRects(shape);
    FixtureSheet sheet{QStringLiteral("Data"), {}};
    int rows = 0;
    int columns = 0;
    for (const calc::CellRect &rect : rects) {
        rows = std::max(rows, rect.lastRow);
        columns = std::max(columns, rect.lastColumn);
    }
    for (int r = 1; r <= rows; ++r) {
        QList<QVariant> row;
        for (int c = 1; c <= columns; ++c)
            row << shapeCell(rects, f, r, c);
        sheet.cells << row;
    }
    return sheet;
}

// "1:1-6 2:3-6" lists the rows the target sheet holds from the top: rows 1
// to 6 of file 1, then rows 3 to 6 of file 2, each as wide as the widest
// file; an empty text stands for a target that holds nothing.
calc::CellGrid expectedShapeRows(const QString &spec, const QStringList &shapes)
{
    int columns = 1;
    for (const QString &shape : shapes) {
        for (const calc::CellRect &rect : shapeRects(shape))
            columns = std::max(columns, rect.lastColumn);
    }
    calc::CellGrid grid;
    for (const QString &token : spec.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int f = token.section(QLatin1Char(':'), 0, 0).toInt();
        const QString span = token.section(QLatin1Char(':'), 1);
        const QList<calc::CellRect> rects = shapeRects(shapes.at(f - 1));
        for (int r = span.section(QLatin1Char('-'), 0, 0).toInt(); r <= span.section(QLatin1Char('-'), 1).toInt();
             ++r) {
            QList<QVariant> row;
            for (int c = 1; c <= columns; ++c)
                row << shapeCell(rects, f, r, c);
            grid << row;
        }
    }
    return grid.isEmpty() ? calc::CellGrid{{QVariant()}} : grid;
}

} // namespace

// What the chaining merges put into their target sheet: the blocks of every
// role, the paste modes and the empty-row removal, for both merges and both
// workbook formats. One engine serves the whole suite: the merges run on it
// through the merge run's engine seam.
class TestChainMerges : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void rowLimit_data();
    void rowLimit();
    void scansLastDataRow_data();
    void scansLastDataRow();
    void stacksBlocksByRole_data();
    void stacksBlocksByRole();
    void pasteModes_data();
    void pasteModes();
    void blocksGoByPositions_data();
    void blocksGoByPositions();
    void removesEmptyRows_data();
    void removesEmptyRows();
    void mergedWorkbookSheets_data();
    void mergedWorkbookSheets();
    void bothRoutesStackAlike_data();
    void bothRoutesStackAlike();

private:
    // Writes the file once for each spec, file number and extension.
    QString originFile(const QString &spec, int f, const QString &extension);
    MergeSettings settingsFor(Chain chain, const QList<SourceFile> &files, int h, int t) const;
    // Runs the merge on the suite's engine and returns its merged workbook;
    // the sources must come out byte for byte as they went in.
    calc::Workbook merge(Chain chain, const MergeSettings &settings, RecordingMergeHost &host,
                         const QString &programFolder = {}, bool staged = true);

    std::shared_ptr<calc::Application> m_engine;
    QTemporaryDir m_dir;
    QMap<QString, QString> m_files;
};

void TestChainMerges::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("work/TEMP")));
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("src")));
    m_engine = startTestEngine();
}

void TestChainMerges::cleanupTestCase()
{
    if (m_engine) {
        closeAllWorkbooks(*m_engine);
        m_engine->quit();
    }
}

void TestChainMerges::cleanup()
{
    closeAllWorkbooks(*m_engine);
    m_engine->setVisible(false);
}

QString TestChainMerges::originFile(const QString &spec, int f, const QString &extension)
{
    const QString key = QStringLiteral("%1#%2%3").arg(spec).arg(f).arg(extension);
    if (!m_files.contains(key)) {
        const QString path = m_dir.filePath(QStringLiteral("src/f%1_%2%3").arg(m_files.size()).arg(f).arg(extension));
        WorkbookFactory(*m_engine).write(path, originSheets(spec, f));
        m_files.insert(key, path);
    }
    return m_files.value(key);
}

MergeSettings TestChainMerges::settingsFor(Chain chain, const QList<SourceFile> &files, int h, int t) const
{
    MergeSettings settings;
    settings.sourceFiles = files;
    if (chain == Chain::ByName) {
        settings.targetSheetNames = {QStringLiteral("Data")};
        settings.sheetNames = {QStringLiteral("Data")};
        settings.headerRowsPerSheet = {h};
        settings.footerRowsPerSheet = {t};
    } else {
        settings.headerRows = h;
        settings.footerRows = t;
    }
    return settings;
}

calc::Workbook TestChainMerges::merge(Chain chain, const MergeSettings &settings, RecordingMergeHost &host,
                                      const QString &programFolder, bool staged)
{
    const auto before = digests(settings.sourceFiles);
    MergeRun run(host, WorkPaths(m_dir.filePath(QStringLiteral("work")),
                                 programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder));
    run.setEngineFactory([this] { return m_engine; });
    const auto mode = makeMode(chain);
    if (auto *all = dynamic_cast<ChainAllMerge *>(mode.get()))
        all->setStaged(staged);
    if (auto *byName = dynamic_cast<ChainByNameMerge *>(mode.get()))
        byName->setStaged(staged);
    if (run.run(*mode, settings) != MergeRun::Outcome::HandedOver)
        return {};
    if (digests(settings.sourceFiles) != before) {
        qWarning("A source file changed during the merge");
        return {};
    }
    return openMergedWorkbook(*m_engine);
}

void TestChainMerges::rowLimit_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("limit");
    QTest::newRow(".xls") << "/data/b.xls"
                          << "65536";
    QTest::newRow(".xlsm") << "/data/book.xlsm"
                           << "65536";
    QTest::newRow(".Xlsx, mixed case") << "/data/Book.Xlsx"
                                       << "65536";
    QTest::newRow(".XLSX") << "/data/BOOK.XLSX"
                           << "1048576";
    QTest::newRow(".xls in a folder named a.xlsx.old") << "/data/a.xlsx.old/b.xls"
                                                       << "1048576";
}

void TestChainMerges::rowLimit()
{
    QFETCH(QString, path);
    QFETCH(QString, limit);
    QCOMPARE(SheetBlocks::rowLimit(path), limit);
}

void TestChainMerges::scansLastDataRow_data()
{
    QTest::addColumn<QStringList>("filled"); // cell ranges holding a number
    QTest::addColumn<QString>("rowLimit");
    QTest::addColumn<int>("lastDataRow");
    QTest::addColumn<int>("width");

    QTest::newRow("the longest of the columns A to J") << QStringList{"A1:A10", "C1:C25"} << "1048576" << 25 << 3;
    // The block reaches the used range's right-most column, and every one
    // of its columns counts for the last row.
    QTest::newRow("data only in K and L") << QStringList{"K1:L40"} << "65536" << 40 << 12;
    QTest::newRow("the lowest row in column N") << QStringList{"A1:C3", "K4:N6"} << "65536" << 6 << 14;
    QTest::newRow("used range B2:E9") << QStringList{"B2:E9"} << "65536" << 9 << 5;
    QTest::newRow("an empty sheet") << QStringList{} << "65536" << 1 << 1;
    QTest::newRow("a gap inside a column") << QStringList{"B1:B3", "B7:B9", "J2"} << "65536" << 9 << 10;
    // The scan goes up from below the used rows: starting on a filled cell
    // would stop at the top of its run, as Ctrl+Up does.
    QTest::newRow("a run that reaches the row limit")
        << QStringList{"A65530:A65536", "D1:D100"} << "65536" << 65536 << 4;
    QTest::newRow("rows below the row limit") << QStringList{"A1:A70000", "B3"} << "65536" << 70000 << 2;
}

void TestChainMerges::scansLastDataRow()
{
    QFETCH(QStringList, filled);
    QFETCH(QString, rowLimit);
    QFETCH(int, lastDataRow);
    QFETCH(int, width);

    calc::Workbook book = WorkbookFactory(*m_engine).build({FixtureSheet{QStringLiteral("Data"), {}}});
    const calc::Worksheet sheet = book.worksheet(1);
    for (const QString &range : filled)
        sheet.range(range).setValue(1.0);
    QCOMPARE(SheetBlocks::scanLastDataRow(sheet, rowLimit), lastDataRow);
    QCOMPARE(SheetBlocks::blockWidth(sheet), width);
}

void TestChainMerges::stacksBlocksByRole_data()
{
    QTest::addColumn<Chain>("chain");
    QTest::addColumn<QStringList>("files"); // sheets of each file, see originSheets
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("t");
    QTest::addColumn<Positions>("positions"); // chain-all: empty for every sheet
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("expected"); // see expectedRows

    const QString data = QStringLiteral("Data:10");
    const QString other = QStringLiteral("Other:10");
    const QString two = QStringLiteral("A:10,B:10");
    const QString three = QStringLiteral("A:10,B:10,C:10");
    const QString five = QStringLiteral("A:10,B:10,C:10,D:10,E:10");
    QString everyOfForty = QStringLiteral("1.1:1-3");
    for (int s = 2; s < 40; ++s)
        everyOfForty += QStringLiteral(" 1.%1:2-3").arg(s);
    everyOfForty += QStringLiteral(" 1.40:2-4");

    for (const QString &extension : {QStringLiteral(".xls"), QStringLiteral(".xlsx")}) {
        const auto row = [&](const char *name) { return &QTest::addRow("%s %s", name, qPrintable(extension)); };
        const Chain byName = Chain::ByName;
        const Chain all = Chain::All;
        // Header rows once at the top, the footer row once at the bottom.
        *row("by name: three files") << byName << QStringList{data, data, data} << 2 << 1 << Positions{} << extension
                                     << "1.1:1-9 2.1:3-9 3.1:3-10";
        *row("by name: one file keeps its header, drops its footer")
            << byName << QStringList{data} << 2 << 1 << Positions{} << extension << "1.1:1-9";
        *row("by name: two files, no middle block")
            << byName << QStringList{data, data} << 2 << 1 << Positions{} << extension << "1.1:1-9 2.1:3-10";
        // Nobody takes over a missing file's role; on an empty sheet the
        // first block pasted begins in row 2, and the next goes below it.
        *row("by name: first file lacks the sheet")
            << byName << QStringList{other, data, data} << 2 << 1 << Positions{} << extension << "_ 2.1:3-9 3.1:3-10";
        *row("by name: last file lacks the sheet")
            << byName << QStringList{data, data, other} << 2 << 1 << Positions{} << extension << "1.1:1-9 2.1:3-9";
        *row("by name: names match whole and by case")
            << byName << QStringList{data, QStringLiteral("data:10,Data2:10"), data} << 2 << 1 << Positions{}
            << extension << "1.1:1-9 3.1:3-10";

        *row("all: two files of two sheets")
            << all << QStringList{two, two} << 2 << 1 << Positions{} << extension << "1.1:1-9 1.2:3-9 2.1:3-9 2.2:3-10";
        *row("all: one file of one sheet")
            << all << QStringList{data} << 2 << 1 << Positions{} << extension << "1.1:1-9";
        *row("all: one file of three sheets")
            << all << QStringList{three} << 2 << 1 << Positions{} << extension << "1.1:1-9 1.2:3-9 1.3:3-10";
        *row("all: positions 1 and 3") << all << QStringList{three} << 2 << 1 << Positions{1, 3} << extension
                                       << "1.1:1-9 1.3:3-10";
        *row("all: position 5, the first file has three sheets")
            << all << QStringList{three, five} << 2 << 1 << Positions{5} << extension << "_ 2.5:3-10";
        *row("all: position 5, the last file has three sheets")
            << all << QStringList{five, three} << 2 << 1 << Positions{5} << extension << "1.5:1-9";
        *row("all: forty sheets, every one")
            << all << QStringList{QStringLiteral("40x4")} << 1 << 1 << Positions{} << extension << everyOfForty;
        *row("all: forty sheets, positions 1 and 31") << all << QStringList{QStringLiteral("40x4")} << 1 << 1
                                                      << Positions{1, 31} << extension << "1.1:1-3 1.31:2-4";
    }
}

void TestChainMerges::stacksBlocksByRole()
{
    QFETCH(Chain, chain);
    QFETCH(QStringList, files);
    QFETCH(int, h);
    QFETCH(int, t);
    QFETCH(Positions, positions);
    QFETCH(QString, extension);
    QFETCH(QString, expected);

    QList<SourceFile> sources;
    for (int f = 1; f <= files.size(); ++f)
        sources << SourceFile{originFile(files[f - 1], f, extension)};
    MergeSettings settings = settingsFor(chain, sources, h, t);
    settings.allSheets = positions.isEmpty();
    settings.sheetPositions = QSet<int>(positions.cbegin(), positions.cend());

    RecordingMergeHost host;
    const calc::Workbook merged = merge(chain, settings, host);
    QVERIFY(!merged.isNull());
    QCOMPARE(actualRows(targetOf(chain, merged)), expectedRows(expected));
    QCOMPARE(host.view.results.size(), files.size());
}

void TestChainMerges::pasteModes_data()
{
    QTest::addColumn<Chain>("chain");
    QTest::addColumn<bool>("valuesOnly");
    QTest::addColumn<QString>("extension");
    for (const QString &extension : {QStringLiteral(".xls"), QStringLiteral(".xlsx")}) {
        for (const Chain chain : {Chain::ByName, Chain::All}) {
            const char *mode = chain == Chain::ByName ? "by name" : "all";
            QTest::addRow("%s, everything %s", mode, qPrintable(extension)) << chain << false << extension;
            QTest::addRow("%s, values only %s", mode, qPrintable(extension)) << chain << true << extension;
        }
    }
}

// Two files of a header row and three rows of a number, a formula on it and
// a date, each column with its number format. The second file's rows land
// in rows 5 to 7.
void TestChainMerges::pasteModes()
{
    QFETCH(Chain, chain);
    QFETCH(bool, valuesOnly);
    QFETCH(QString, extension);

    const QMap<QString, QString> formats{{"A2:A4", "0.00"}, {"B2:B4", "#,##0.000"}, {"C2:C4", "YYYY-MM-DD"}};
    QList<SourceFile> sources;
    for (int f = 1; f <= 2; ++f) {
        FixtureSheet sheet{QStringLiteral("Data"), {{"Number", "Twice", "Day"}}, formats};
        for (int r = 2; r <= 4; ++r)
            sheet.cells << QList<QVariant>{f * 10 + r + 0.25, QStringLiteral("=A%1*2").arg(r), 45000 + f * 10 + r};
        const QString path = m_dir.filePath(QStringLiteral("src/paste%1_%2%3").arg(f).arg(valuesOnly).arg(extension));
        WorkbookFactory(*m_engine).write(path, {sheet});
        sources << SourceFile{path};
    }
    MergeSettings settings = settingsFor(chain, sources, 1, 0);
    settings.valuesOnly = valuesOnly;

    RecordingMergeHost host;
    const calc::Workbook merged = merge(chain, settings, host);
    QVERIFY(!merged.isNull());
    const calc::Worksheet target = targetOf(chain, merged);
    QCOMPARE(target.usedRange().rect().lastRow, 7);

    calc::Workbook source = m_engine->open(sources[1].path);
    const calc::Worksheet from = source.worksheet(1);
    for (int r = 2; r <= 4; ++r) {
        const int landed = r + 3;
        const QString twice = target.range(QStringLiteral("B%1").arg(landed)).formula();
        if (valuesOnly)
            QVERIFY2(!twice.startsWith(QLatin1Char('=')), qPrintable(twice));
        else // relative references follow the block
            QCOMPARE(twice, QStringLiteral("=A%1*2").arg(landed));
        QCOMPARE(target.range(QStringLiteral("B%1").arg(landed)).value().toDouble(), (20 + r + 0.25) * 2);
        for (const QString &column : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}) {
            QCOMPARE(target.range(column + QString::number(landed)).value(),
                     from.range(column + QString::number(r)).value());
            QCOMPARE(target.range(column + QString::number(landed)).numberFormat(),
                     from.range(column + QString::number(r)).numberFormat());
        }
    }
    source.close(false);
}

void TestChainMerges::blocksGoByPositions_data()
{
    QTest::addColumn<Chain>("chain");
    QTest::addColumn<QStringList>("files"); // the shape of each file's sheet Data, see shapeRects
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("t");
    QTest::addColumn<QString>("paste"); // "staged", "straight" or "values only"
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("expected"); // see expectedShapeRows

    const QString offset = QStringLiteral("B3:E6");
    const QString far = QStringLiteral("A1:C3,K4:N6");
    const QString five = QStringLiteral("A1:C5");
    const QString one = QStringLiteral("A1:C1");
    for (const Chain chain : {Chain::ByName, Chain::All}) {
        const char *mode = chain == Chain::ByName ? "by name" : "all";
        const auto row = [&](const char *name, const char *paste) -> QTestData & {
            return QTest::addRow("%s: %s, %s", mode, name, paste);
        };
        // The block runs to the used range's right-most column and down to
        // the lowest row of any of its columns.
        row("used range from B3", "staged") << chain << QStringList{offset} << 0 << 0 << "staged"
                                            << ".xls"
                                            << "1:1-6";
        row("data in K:N below the rest", "staged") << chain << QStringList{far} << 0 << 0 << "staged"
                                                    << ".xlsx"
                                                    << "1:1-6";
        row("data in K:N below the rest, two files", "staged") << chain << QStringList{far, far} << 1 << 1 << "staged"
                                                               << ".xls"
                                                               << "1:1-5 2:2-6";
        // The first block's rows begin in row 3: the next goes below its
        // last row, not onto it.
        for (const char *paste : {"staged", "straight", "values only"}) {
            row("a first block from row 3", paste)
                << chain << QStringList{offset, offset, offset} << 2 << 0 << paste << ".xlsx"
                << "1:1-6 2:3-6 3:3-6";
        }
        // Header and footer rows that take a whole sheet leave nothing to
        // copy.
        row("a middle file shorter than its header", "staged")
            << chain << QStringList{five, one, five} << 2 << 0 << "staged"
            << ".xls"
            << "1:1-5 3:3-5";
        row("a last file shorter than its header", "staged") << chain << QStringList{five, one} << 2 << 0 << "staged"
                                                             << ".xlsx"
                                                             << "1:1-5";
        row("one file of footer rows alone", "staged") << chain << QStringList{one} << 0 << 1 << "staged"
                                                       << ".xls"
                                                       << "";
    }
}

// Sources whose used range doesn't start at A1, or whose lowest rows hold
// data only in columns K to N: every cell arrives, and no block lands on
// rows another block holds.
void TestChainMerges::blocksGoByPositions()
{
    QFETCH(Chain, chain);
    QFETCH(QStringList, files);
    QFETCH(int, h);
    QFETCH(int, t);
    QFETCH(QString, paste);
    QFETCH(QString, extension);
    QFETCH(QString, expected);

    QList<SourceFile> sources;
    for (int f = 1; f <= files.size(); ++f) {
        const QString path = m_dir.filePath(QStringLiteral("src/shape%1_%2%3")
                                                .arg(QString(files[f - 1]).replace(QLatin1Char(':'), QLatin1Char('-')))
                                                .arg(f)
                                                .arg(extension));
        if (!QFile::exists(path))
            WorkbookFactory(*m_engine).write(path, {shapeSheet(files[f - 1], f)});
        sources << SourceFile{path};
    }
    MergeSettings settings = settingsFor(chain, sources, h, t);
    settings.allSheets = true;
    settings.valuesOnly = paste == QLatin1String("values only");

    RecordingMergeHost host;
    const calc::Workbook merged = merge(chain, settings, host, {}, paste != QLatin1String("straight"));
    QVERIFY(!merged.isNull());
    QCOMPARE(cellsFromA1(targetOf(chain, merged)), expectedShapeRows(expected, files));
    QCOMPARE(host.view.results.size(), files.size());
}

void TestChainMerges::removesEmptyRows_data()
{
    QTest::addColumn<Chain>("chain");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QStringList>("rows"); // column A of the source; "" empty, "#" a number format alone
    QTest::addColumn<QStringList>("left"); // column A of the target afterwards
    QTest::addColumn<int>("tested");

    // A row with formatting alone goes; a formula that shows an empty text
    // stays.
    const QStringList gaps{"top", "", "#", "=\"\"", "bottom"};
    QTest::newRow("by name") << Chain::ByName << ".xlsx" << gaps << QStringList{"top", "=\"\"", "bottom"} << 5;
    QTest::newRow("all") << Chain::All << ".xls" << gaps << QStringList{"top", "=\"\"", "bottom"} << 5;
    // The used range begins in row 3: every row down to its last one, row
    // 5, is tested, the empty row 4 between its rows too.
    const QStringList low{"", "", "top", "", "bottom"};
    QTest::newRow("by name, used range below row 1")
        << Chain::ByName << ".xls" << low << QStringList{"top", "bottom"} << 5;
    QTest::newRow("all, used range below row 1") << Chain::All << ".xlsx" << low << QStringList{"top", "bottom"} << 5;
}

void TestChainMerges::removesEmptyRows()
{
    QFETCH(Chain, chain);
    QFETCH(QString, extension);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, left);
    QFETCH(int, tested);

    FixtureSheet sheet{QStringLiteral("Data"), {}};
    for (int r = 1; r <= rows.size(); ++r) {
        const QString &cell = rows[r - 1];
        if (cell == QLatin1String("#"))
            sheet.numberFormats.insert(QStringLiteral("A%1:C%1").arg(r), QStringLiteral("0.00"));
        sheet.cells << (cell.isEmpty() || cell == QLatin1String("#") ? QList<QVariant>{} : QList<QVariant>{cell, r});
    }
    const QString path = m_dir.filePath(QStringLiteral("src/gaps%1%2").arg(QTest::currentDataTag()).arg(extension));
    WorkbookFactory(*m_engine).write(path, {sheet});
    MergeSettings settings = settingsFor(chain, {SourceFile{path}}, 0, 0);
    settings.removeEmptyRows = true;

    RecordingMergeHost host;
    const calc::Workbook merged = merge(chain, settings, host);
    QVERIFY(!merged.isNull());
    const calc::Worksheet target = targetOf(chain, merged);
    QCOMPARE(target.usedRange().rect().lastRow, left.size());
    for (int r = 1; r <= left.size(); ++r) {
        const calc::Range a = target.range(QStringLiteral("A%1").arg(r));
        QCOMPARE(left[r - 1].startsWith(QLatin1Char('=')) ? a.formula() : a.value().toString(), left[r - 1]);
    }

    // Once the rows are walked: the caption once, then the bar over the
    // tested rows from the bottom up; it never shows full.
    const QStringList &events = host.view.events;
    const qsizetype caption = events.indexOf(QStringLiteral("caption:") + MergeTexts::emptyRowCaption);
    QVERIFY(caption > events.lastIndexOf(QStringLiteral("caption:进度：（1/1）")));
    QStringList bar{QStringLiteral("max:%1").arg(tested)};
    for (int v = 0; v < tested; ++v)
        bar << QStringLiteral("value:%1").arg(v);
    QCOMPARE(events.mid(caption + 1), bar);
    QCOMPARE(host.boxes.shown().size(), 1);
}

void TestChainMerges::mergedWorkbookSheets_data()
{
    QTest::addColumn<Chain>("chain");
    QTest::addColumn<QStringList>("templateSheets"); // empty: the installed template
    QTest::addColumn<QStringList>("targets");
    QTest::addColumn<QStringList>("expected");

    // New sheets go in front of the template's active first sheet; a name
    // the template bears already is served by the template's sheet.
    QTest::newRow("by name: every name of the first file gets a sheet")
        << Chain::ByName << QStringList{} << QStringList{"Data", "Other"} << QStringList{"Data", "Other", "Sheet1"};
    QTest::newRow("by name: a name the template bears")
        << Chain::ByName << QStringList{} << QStringList{"Data", "Sheet1"} << QStringList{"Data", "Sheet2", "Sheet1"};
    QTest::newRow("all: the installed template")
        << Chain::All << QStringList{} << QStringList{} << QStringList{"合并表"};
    QTest::newRow("all: a template of three sheets")
        << Chain::All << QStringList{"A", "B", "C"} << QStringList{} << QStringList{"合并表", "Sheet2", "Sheet3"};
}

void TestChainMerges::mergedWorkbookSheets()
{
    QFETCH(Chain, chain);
    QFETCH(QStringList, templateSheets);
    QFETCH(QStringList, targets);
    QFETCH(QStringList, expected);

    QString programFolder;
    if (!templateSheets.isEmpty()) {
        programFolder = m_dir.filePath(QStringLiteral("program"));
        QVERIFY(QDir().mkpath(programFolder));
        QList<FixtureSheet> sheets;
        for (const QString &name : templateSheets)
            sheets << FixtureSheet{name, {{"template text"}}};
        WorkbookFactory(*m_engine).write(programFolder + QStringLiteral("/test.xls"), sheets);
    }
    MergeSettings settings =
        settingsFor(chain, {SourceFile{originFile(QStringLiteral("Data:10,Other:10"), 1, ".xls")}}, 0, 0);
    settings.targetSheetNames = targets;

    RecordingMergeHost host;
    const calc::Workbook merged = merge(chain, settings, host, programFolder);
    QVERIFY(!merged.isNull());
    QCOMPARE(sheetNamesOf(merged), expected);
    // Only the sheets that receive blocks hold anything.
    const QString receiving = chain == Chain::ByName ? QStringLiteral("Data") : QStringLiteral("合并表");
    for (const calc::Worksheet &sheet : merged.worksheets()) {
        if (sheet.name() != receiving)
            QCOMPARE(sheet.usedRange().values(), calc::CellGrid({{QVariant()}}));
    }
}

void TestChainMerges::bothRoutesStackAlike_data()
{
    QTest::addColumn<Chain>("chain");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("t");
    QTest::addColumn<int>("lastRow"); // of each sheet's data rows but the shorter one
    QTest::newRow("all .xls") << Chain::All << ".xls" << 2 << 1 << 40;
    QTest::newRow("by name .xlsx") << Chain::ByName << ".xlsx" << 2 << 1 << 40;
    // Row 2 holds a formula in one file only: some blocks are staged, the
    // others go onto the target at once.
    QTest::newRow("all .xlsx, one header row") << Chain::All << ".xlsx" << 1 << 1 << 40;
    // Some 17,000 rows: runs are staged on two helper sheets at once and
    // copied down level by level, the oldest onto the target.
    QTest::newRow("all .xlsx, runs on two levels") << Chain::All << ".xlsx" << 2 << 1 << 150;
}

// Sixty files whose blocks carry formulas that continue from block to block
// (footer rows dropped), references inside and outside the block, number
// formats, a wider sheet and a shorter one: stacking on helper sheets gives
// the target sheet that pasting each block straight onto it gives.
void TestChainMerges::bothRoutesStackAlike()
{
    QFETCH(Chain, chain);
    QFETCH(QString, extension);
    QFETCH(int, h);
    QFETCH(int, t);
    QFETCH(int, lastRow);

    QStringList distinct;
    for (int k = 1; k <= 6; ++k) {
        QList<FixtureSheet> sheets;
        for (const QString &name : {QStringLiteral("Data"), QStringLiteral("More")}) {
            FixtureSheet sheet{
                name,
                {{"Item", "Twice", "Running", "Scaled", "Day"}, {0.5, k == 3 ? QVariant("=A2*4") : QVariant("unit")}}};
            const bool shorter = k == 5 && name == QLatin1String("More");
            const bool wider = k == 4 && name == QLatin1String("More");
            for (int r = 3; r <= (shorter ? 10 : lastRow); ++r) {
                QList<QVariant> row{k * 1000 + (name == QLatin1String("Data") ? 0 : 100) + r,
                                    QStringLiteral("=A%1*2").arg(r), QStringLiteral("=$A$3+A%1").arg(r),
                                    QStringLiteral("=A%1*$A$2").arg(r), 45000 + r};
                if (wider)
                    row << r * 3;
                sheet.cells << row;
            }
            sheet.cells << QList<QVariant>{"Total", QStringLiteral("=SUM(B3:B%1)").arg(sheet.cells.size())};
            sheet.numberFormats = {{QStringLiteral("A3:A%1").arg(lastRow), "0.00"},
                                   {QStringLiteral("C3:C%1").arg(lastRow), "#,##0.000"},
                                   {QStringLiteral("E3:E%1").arg(lastRow), "YYYY-MM-DD"}};
            sheets << sheet;
        }
        const QString path = m_dir.filePath(QStringLiteral("src/routes%1-%2%3").arg(k).arg(lastRow).arg(extension));
        if (!QFile::exists(path))
            WorkbookFactory(*m_engine).write(path, sheets);
        distinct << path;
    }
    QList<SourceFile> sources;
    for (int f = 0; f < 60; ++f)
        sources << SourceFile{distinct[f % distinct.size()]};
    MergeSettings settings = settingsFor(chain, sources, h, t);
    settings.allSheets = true;

    RecordingMergeHost straightHost;
    const calc::Workbook straight = merge(chain, settings, straightHost, {}, false);
    QVERIFY(!straight.isNull());
    RecordingMergeHost stagedHost;
    const calc::Workbook staged = merge(chain, settings, stagedHost, {}, true);
    QVERIFY(!staged.isNull());
    QVERIFY(!(staged == straight));

    QCOMPARE(sheetNamesOf(staged), sheetNamesOf(straight));
    const calc::Worksheet expected = targetOf(chain, straight);
    const calc::Worksheet actual = targetOf(chain, staged);
    const calc::Range used = expected.usedRange();
    QCOMPARE(actual.usedRange().address(), used.address());
    QVERIFY(used.rowCount() > 2000);
    const QString all =
        QStringLiteral("A1:") + calc::CellAddress::absolute({used.rect().lastColumn, used.rect().lastRow,
                                                             used.rect().lastColumn, used.rect().lastRow});
    QCOMPARE(actual.range(all).formulas(), expected.range(all).formulas());
    QCOMPARE(actual.range(all).values(), expected.range(all).values());
    for (int r = 1; r <= used.rect().lastRow; r += 7) {
        for (int c = 1; c <= used.rect().lastColumn; ++c)
            QCOMPARE(actual.cell(r, c).numberFormat(), expected.cell(r, c).numberFormat());
    }
}

QTEST_GUILESS_MAIN(TestChainMerges)
#include "tst_chainmerges.moc"
