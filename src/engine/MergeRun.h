#pragma once

#include "MergeSettings.h"
#include "WorkPaths.h"

#include <QString>

class MergeHost;
class MergeMode;
struct MergeContext;

// The frame every merge runs in: merged workbook file, window switch, a new
// invisible engine instance, the walk over the source file list with
// progress and one result line per ticked row, the mode's steps, and the
// hand-over of the visible instance to the user.
class MergeRun
{
public:
    enum class Outcome { HandedOver, Stopped };

    MergeRun(MergeHost &host, WorkPaths paths);

    // Runs the chain-by-sheet-name, sum-by-sheet-name or chain-all merge.
    Outcome run(MergeMode &mode, const MergeSettings &settings);

    // Pieces shared with the insert merge, which has a frame of its own.
    static void writeProgress(MergeHost &host, int f, int n);
    // Reads the sheet names into the context and adds the row's result line.
    static void readSheetNames(MergeContext &context, const QString &emptyList);
    static void stopWithReport(MergeHost &host, const QString &report);

private:
    void walkRow(MergeMode &mode, MergeContext &context);

    MergeHost &m_host;
    WorkPaths m_paths;
};
