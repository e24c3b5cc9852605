#pragma once

#include "MergeSettings.h"
#include "WorkPaths.h"

#include <QString>
#include <functional>
#include <memory>

namespace calc {
class Application;
}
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

    // Starts the engine instance of one merge. The merge drops its share at
    // the end and never quits the instance: whoever else holds a share (a
    // test checking the merged workbook) decides when it ends.
    using EngineFactory = std::function<std::shared_ptr<calc::Application>()>;

    MergeRun(MergeHost &host, WorkPaths paths);

    // A new engine instance per merge unless told otherwise.
    void setEngineFactory(EngineFactory factory);

    // Runs the chain-by-sheet-name, sum-by-sheet-name or chain-all merge.
    Outcome run(MergeMode &mode, const MergeSettings &settings);

    // Pieces shared with the insert merge, which has a frame of its own.
    static void writeProgress(MergeHost &host, int f, int n);
    // Reads the sheet names into the context and adds the row's result line.
    static void readSheetNames(MergeContext &context, const QString &emptyList);
    static void stopWithReport(MergeHost &host, const QString &report);
    // "文件已经合并完毕..." with the information icon, title "提示".
    static void showCompletionMessage(MergeHost &host);
    // A new engine instance of its own for every merge.
    static EngineFactory defaultEngineFactory();
    // The merge's engine, or null after reporting that it could not start.
    static std::shared_ptr<calc::Application> startEngine(MergeHost &host, const EngineFactory &factory);
    // Opens the merged workbook into the context; when it does not open,
    // ends the engine (nothing would be handed over) and reports it.
    static bool openMergedWorkbook(MergeContext &context, const QString &path);
    // A ticked row is being worked on from here to endRow().
    static void beginRow(MergeContext &context);
    static void endRow(MergeContext &context);
    // The engine ended under the merge: the walk is over, nothing will be
    // handed over, the row under way gets the failure line, the merged
    // workbook file made from `templatePath` goes while it is still that
    // blank copy, and the user gets the main window back.
    static Outcome stopAfterEngineEnded(MergeContext &context, const QString &mergedPath, const QString &templatePath);
    // Replaces the row's result line when some of its sheets' cells did not
    // arrive, or some of its rows did not fit.
    static void reportPartialMerge(MergeContext &context);

private:
    // Window switch and merged workbook file in the mode's order; empty when
    // the merge had to stop.
    QString startSequence(const MergeMode &mode, const MergeSettings &settings);
    QString makeMergedFile(const MergeSettings &settings);
    Outcome walk(MergeMode &mode, MergeContext &context, const QString &mergedPath);
    void walkRow(MergeMode &mode, MergeContext &context);
    void closeRow(const MergeMode &mode, MergeContext &context);

    MergeHost &m_host;
    WorkPaths m_paths;
    EngineFactory m_engineFactory;
};
