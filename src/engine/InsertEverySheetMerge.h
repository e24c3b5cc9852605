#pragma once

#include "MergeRun.h"
#include "MergeSettings.h"
#include "WorkPaths.h"

#include <QString>
#include <QtGlobal>

class MergeHost;
namespace calc {
class Worksheet;
}
struct MergeContext;

// Copies every sheet, or the sheets at the chosen positions, of every source
// workbook behind the sheets of a copy of the insert template, which it
// makes in the output folder. It has a frame of its own: the clipboard is
// never touched, and a warning about the sheet count can end the walk early.
class InsertEverySheetMerge
{
public:
    static inline const QString coverSheetName = QStringLiteral("后面是合并的表");
    // Shown once, when the merged workbook reaches this many sheets.
    static constexpr qint16 warningSheetCount = 254;
    static const QString sheetCountWarning;

    InsertEverySheetMerge(MergeHost &host, WorkPaths paths);
    // A new engine instance per merge unless told otherwise; the merge
    // drops its share at the end and never quits the instance.
    void setEngineFactory(MergeRun::EngineFactory factory) { m_engineFactory = std::move(factory); }

    MergeRun::Outcome run(const MergeSettings &settings);

    // A sheet position (from 1) is copied in every mode beyond the 31
    // positions the page offers.
    static bool isChosen(const MergeSettings &settings, int position);

private:
    // Throws std::runtime_error with a report for the user.
    QString makeMergedFile(const MergeSettings &settings) const;
    QString templatePath(const MergeSettings &settings) const;
    MergeRun::Outcome walk(MergeContext &context, const QString &mergedPath);
    // Rows of the sheet just copied that the merged workbook's format cannot
    // keep; removed, and counted.
    static int cutToFormat(const MergeContext &context, const calc::Worksheet &copied);
    void prepare(MergeContext &context);
    void walkRow(MergeContext &context);
    void copy(MergeContext &context);
    void finish(MergeContext &context);

    MergeHost &m_host;
    WorkPaths m_paths;
    MergeRun::EngineFactory m_engineFactory;
    qint16 m_sheetCounter = 0;
};
