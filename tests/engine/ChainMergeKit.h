#pragma once

#include "Application.h"
#include "ChainAllMerge.h"
#include "ChainByNameMerge.h"
#include "InsertEverySheetMerge.h"
#include "MergeRun.h"
#include "MergedWorkbookFile.h"
#include "Range.h"
#include "RecordingMergeHost.h"
#include "SumByNameMerge.h"
#include "WorkPaths.h"
#include "Workbook.h"
#include "WorkbookFactory.h"
#include "Worksheet.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// What the chain merge suites share: the two modes, fixture sheets whose
// every cell tells where it came from, and a run that checks the sources
// are left as they were.
namespace ChainMergeKit {

enum class Chain { ByName, All };

inline std::unique_ptr<MergeMode> makeMode(Chain chain)
{
    if (chain == Chain::ByName)
        return std::make_unique<ChainByNameMerge>();
    return std::make_unique<ChainAllMerge>();
}

// The name the merged workbook gives the sheet the blocks go to.
inline calc::Worksheet targetOf(Chain chain, const calc::Workbook &merged, const QString &byName = "Data")
{
    return chain == Chain::ByName ? merged.worksheet(byName) : merged.worksheet(1);
}

constexpr int fixtureColumns = 3;

// File f, sheet s, row r, column c: one number that names all four.
inline double origin(int f, int s, int r, int c)
{
    return f * 100000.0 + s * 1000.0 + r * 10.0 + c;
}

inline FixtureSheet originSheet(const QString &name, int f, int s, int rows)
{
    FixtureSheet sheet{name, {}};
    for (int r = 1; r <= rows; ++r) {
        QList<QVariant> row;
        for (int c = 1; c <= fixtureColumns; ++c)
            row << origin(f, s, r, c);
        sheet.cells << row;
    }
    return sheet;
}

// "Data:10,Other:10" names the sheets and their rows; "40x4" stands for
// forty sheets S1 to S40 of four rows.
inline QList<FixtureSheet> originSheets(const QString &spec, int f)
{
    QList<FixtureSheet> sheets;
    if (spec.contains(QLatin1Char('x'))) {
        const int count = spec.section(QLatin1Char('x'), 0, 0).toInt();
        const int rows = spec.section(QLatin1Char('x'), 1).toInt();
        for (int s = 1; s <= count; ++s)
            sheets << originSheet(QStringLiteral("S%1").arg(s), f, s, rows);
        return sheets;
    }
    const QStringList parts = spec.split(QLatin1Char(','));
    for (int s = 1; s <= parts.size(); ++s)
        sheets << originSheet(parts[s - 1].section(QLatin1Char(':'), 0, 0), f, s,
                              parts[s - 1].section(QLatin1Char(':'), 1).toInt());
    return sheets;
}

// "1.1:1-9 2.1:3-9 _" lists the rows a target sheet must hold, from the
// top: file.sheet:first-last, and "_" for an empty row. Each entry gives
// the origins of the row's cells, or an empty list for an empty row.
inline QList<QList<double>> expectedRows(const QString &spec)
{
    QList<QList<double>> rows;
    for (const QString &token : spec.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (token == QLatin1String("_")) {
            rows << QList<double>();
            continue;
        }
        const QString where = token.section(QLatin1Char(':'), 0, 0);
        const QString span = token.section(QLatin1Char(':'), 1);
        const int f = where.section(QLatin1Char('.'), 0, 0).toInt();
        const int s = where.section(QLatin1Char('.'), 1).toInt();
        for (int r = span.section(QLatin1Char('-'), 0, 0).toInt(); r <= span.section(QLatin1Char('-'), 1).toInt();
             ++r) {
            QList<double> row;
            for (int c = 1; c <= fixtureColumns; ++c)
                row << origin(f, s, r, c);
            rows << row;
        }
    }
    return rows;
}

// Every cell of the sheet from A1 to its used range's last row and
// right-most column.
inline calc::CellGrid cellsFromA1(const calc::Worksheet &sheet)
{
    const calc::CellRect used = sheet.usedRange().rect();
    return sheet
        .range(QStringLiteral("A1:") +
               calc::CellAddress::absolute({used.lastColumn, used.lastRow, used.lastColumn, used.lastRow}))
        .values();
}

// The target sheet's rows as origins (an empty row gives an empty list),
// from row 1 to the last used row.
inline QList<QList<double>> actualRows(const calc::Worksheet &target)
{
    QList<QList<double>> rows;
    for (const QList<QVariant> &cells : cellsFromA1(target)) {
        QList<double> row;
        for (const QVariant &cell : cells) {
            if (cell.isValid())
                row << cell.toDouble();
        }
        rows << row;
    }
    return rows;
}

inline QByteArray digest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

inline QMap<QString, QByteArray> digests(const QList<SourceFile> &files)
{
    QMap<QString, QByteArray> all;
    for (const SourceFile &file : files)
        all.insert(file.path, digest(file.path));
    return all;
}

// The merged workbook a merge left open in `app`; null when it never
// opened.
inline calc::Workbook openMergedWorkbook(const calc::Application &app)
{
    const QString path = QDir::cleanPath(MergedWorkbookFile::mergedWorkbookPath());
    for (const calc::Workbook &book : app.workbooks()) {
        if (QDir::cleanPath(book.fullName()) == path)
            return book;
    }
    return {};
}

// Every merge mode, for tests of what any merge must carry over.
enum class Mode { ChainByName, ChainAll, Insert, Sum };

// Runs the mode over `settings` on `engine`, with the work folders under
// `workFolder` (which holds TEMP), and returns the merged workbook. By-name
// modes choose the sheet "Data" with no header or footer rows where the
// settings choose none; every merge takes every sheet.
inline calc::Workbook mergeIn(Mode mode, MergeSettings settings, const std::shared_ptr<calc::Application> &engine,
                              const QString &workFolder, RecordingMergeHost *recording = nullptr)
{
    settings.allSheets = true;
    if ((mode == Mode::ChainByName || mode == Mode::Sum) && settings.targetSheetNames.isEmpty()) {
        settings.targetSheetNames = {QStringLiteral("Data")};
        settings.sheetNames = {QStringLiteral("Data")};
        settings.headerRowsPerSheet = {0};
        settings.footerRowsPerSheet = {0};
    }
    RecordingMergeHost own;
    RecordingMergeHost &host = recording ? *recording : own;
    const WorkPaths paths(workFolder, QCoreApplication::applicationDirPath());
    const auto factory = [engine] { return engine; };
    if (mode == Mode::Insert) {
        InsertEverySheetMerge merge(host, paths);
        merge.setEngineFactory(factory);
        if (merge.run(settings) != MergeRun::Outcome::HandedOver)
            return {};
        return engine->workbooks().value(0);
    }
    MergeRun run(host, paths);
    run.setEngineFactory(factory);
    std::unique_ptr<MergeMode> merge;
    if (mode == Mode::Sum)
        merge = std::make_unique<SumByNameMerge>();
    else
        merge = makeMode(mode == Mode::ChainByName ? Chain::ByName : Chain::All);
    if (run.run(*merge, settings) != MergeRun::Outcome::HandedOver)
        return {};
    return openMergedWorkbook(*engine);
}

// The folders of a suite that merges fixtures it writes: "src" for the
// sources, "work" (with TEMP) and "out" for what the merges make.
class MergeFolders
{
public:
    bool make() const
    {
        const QDir top(m_dir.path());
        return m_dir.isValid() && top.mkpath(QStringLiteral("work/TEMP")) && top.mkpath(QStringLiteral("src")) &&
               top.mkpath(QStringLiteral("out"));
    }
    QString source(const QString &name) const { return m_dir.filePath(QStringLiteral("src/") + name); }
    QString work() const { return m_dir.filePath(QStringLiteral("work")); }
    // Every named source ticked, the merged workbook of the insert merge
    // going to "out".
    MergeSettings settingsFor(const QStringList &sources, bool valuesOnly = false) const
    {
        MergeSettings settings;
        for (const QString &name : sources)
            settings.sourceFiles << SourceFile{source(name), true};
        settings.valuesOnly = valuesOnly;
        settings.outputFolder = m_dir.filePath(QStringLiteral("out/"));
        return settings;
    }

private:
    QTemporaryDir m_dir;
};

inline QStringList sheetNamesOf(const calc::Workbook &book)
{
    QStringList names;
    for (const calc::Worksheet &sheet : book.worksheets())
        names << sheet.name();
    return names;
}

} // namespace ChainMergeKit

Q_DECLARE_METATYPE(ChainMergeKit::Chain)
Q_DECLARE_METATYPE(ChainMergeKit::Mode)
