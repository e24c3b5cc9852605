#include "MergeRun.h"

#include "Application.h"
#include "ClipboardService.h"
#include "MergeContext.h"
#include "MergeHost.h"
#include "MergeMode.h"
#include "MergeTexts.h"
#include "MergedWorkbookFile.h"
#include "MessageService.h"
#include "ProgressView.h"
#include "SheetBlocks.h"
#include "SkipOnError.h"
#include "Worksheet.h"

#include <QDir>
#include <stdexcept>

namespace {

// Why the engine could not start, in the user's words.
QString engineProblem(const calc::CalcError &error)
{
    switch (error.kind()) {
    case calc::CalcError::Kind::EngineMissing:
        return QStringLiteral("没有安装 LibreOffice Calc");
    case calc::CalcError::Kind::SpawnFailed:
        return QStringLiteral("无法创建引擎进程（系统资源不足）");
    case calc::CalcError::Kind::StartTimedOut:
        return QStringLiteral("引擎启动后长时间没有响应");
    case calc::CalcError::Kind::EndedWhileStarting:
    case calc::CalcError::Kind::EngineGone:
        return QStringLiteral("引擎在启动时意外退出");
    case calc::CalcError::Kind::WorkFolderUnwritable:
        return MergeTexts::engineFolderUnwritable(QDir::toNativeSeparators(error.folder()), error.systemError());
    case calc::CalcError::Kind::CallFailed:
        break;
    }
    return QStringLiteral("引擎出错");
}

} // namespace

MergeRun::MergeRun(MergeHost &host, WorkPaths paths)
    : m_host(host)
    , m_paths(std::move(paths))
    , m_engineFactory(defaultEngineFactory())
{
}

void MergeRun::setEngineFactory(EngineFactory factory)
{
    m_engineFactory = std::move(factory);
}

void MergeRun::stopWithReport(MergeHost &host, const QString &report)
{
    host.messages().show({report, {}, MessageService::Icon::Warning, MessageService::Buttons::Ok});
    host.restoreMainWindow();
}

void MergeRun::showCompletionMessage(MergeHost &host)
{
    host.messages().show({MergeTexts::completionMessage, MergeTexts::completionTitle, MessageService::Icon::Information,
                          MessageService::Buttons::Ok});
}

void MergeRun::writeProgress(MergeHost &host, int f, int n)
{
    host.progress().setValue(f + 1);
    host.progress().setCaption(MergeTexts::progressCaption(f + 1, n));
}

void MergeRun::readSheetNames(MergeContext &context, const QString &emptyList)
{
    context.sheetNameList = emptyList;
    int count = 0;
    // A workbook that did not open has no sheets to ask for.
    const bool read = !context.source.isNull() && skipOnError([&] {
        const QStringList names = context.source.worksheetNames();
        count = int(names.size());
        for (const QString &name : names)
            context.sheetNameList += name + QStringLiteral("//");
    });
    // A test that fails counts as true: a workbook that did not open gets
    // the failure line.
    const bool opened = read && !context.source.isNull() && context.sheetNameList.size() > 2 * count;
    const QString path = context.settings.sourceFiles.at(context.f).path;
    context.host.progress().addResult(MergeTexts::resultLine(path, opened));
    ++context.resultLines;
    context.host.progress().selectResult(context.f);
    context.rowLineShown = true;
}

MergeRun::Outcome MergeRun::run(MergeMode &mode, const MergeSettings &settings)
{
    // Nothing to merge: stop before any file or engine exists.
    if (settings.sourceFiles.isEmpty()) {
        stopWithReport(m_host, QStringLiteral("请先选择要合并的EXCEL文件！"));
        return Outcome::Stopped;
    }
    const QString mergedPath = startSequence(mode, settings);
    if (mergedPath.isEmpty())
        return Outcome::Stopped;
    const std::shared_ptr<calc::Application> app = startEngine(m_host, m_engineFactory);
    if (!app) {
        MergedWorkbookFile::discard(mergedPath);
        return Outcome::Stopped;
    }

    MergeContext context{*app, settings, m_host, {}, {}, 0, int(settings.sourceFiles.size()), {}, {}, false};
    try {
        return walk(mode, context, mergedPath);
    } catch (const calc::CalcError &e) {
        // An engine that has ended is the one failure the skipped steps
        // pass on.
        if (e.kind() != calc::CalcError::Kind::EngineGone)
            throw;
        return stopAfterEngineEnded(context, mergedPath,
                                    MergedWorkbookFile::file1000Template(settings.sourceFiles, m_paths));
    }
}

MergeRun::Outcome MergeRun::walk(MergeMode &mode, MergeContext &context, const QString &mergedPath)
{
    // From here on a failing step is skipped; the result lines are the only
    // report.
    skipOnError([&] { context.app.setVisible(false); });
    if (!openMergedWorkbook(context, mergedPath))
        return Outcome::Stopped;
    // Nobody undoes a merge step by step, and each record would copy every
    // cell a paste, a copy or a clear touches; the user gets undo back with
    // the merged workbook.
    skipOnError([&] { context.merged.setUndoRecorded(false); });
    mode.prepare(context);
    m_host.progress().setMaximum(context.n);

    const MergeMode::Frame frame = mode.frame();
    for (context.f = 0; context.f < context.n; ++context.f) {
        if (frame.eraseAtRowHead)
            ClipboardService::eraseClipboard();
        writeProgress(m_host, context.f, context.n);
        if (context.settings.sourceFiles.at(context.f).ticked) {
            beginRow(context);
            walkRow(mode, context);
        }
        closeRow(mode, context);
        endRow(context);
    }

    mode.finish(context);
    skipOnError([&] { context.merged.setUndoRecorded(true); });
    skipOnError([&] { context.app.setVisible(true); });
    return Outcome::HandedOver;
}

bool MergeRun::openMergedWorkbook(MergeContext &context, const QString &path)
{
    skipOnError([&] { context.merged = context.app.open(path); });
    if (context.merged.isNull()) {
        // Nothing to hand over: an engine without a window would run on
        // unseen.
        skipOnError([&] { context.app.quit(); });
        stopWithReport(context.host, MergeTexts::mergedWorkbookNotOpened(QDir::toNativeSeparators(path)));
        return false;
    }
    skipOnError([&] { context.mergedRows = context.merged.formatRowCount(); });
    return true;
}

void MergeRun::beginRow(MergeContext &context)
{
    context.rowUnderWay = context.f;
    context.rowLineShown = false;
}

void MergeRun::endRow(MergeContext &context)
{
    context.rowUnderWay = -1;
}

MergeRun::Outcome MergeRun::stopAfterEngineEnded(MergeContext &context, const QString &mergedPath,
                                                 const QString &templatePath)
{
    ProgressView &progress = context.host.progress();
    // Nothing of the file the engine was working on reached a merged
    // workbook that is gone with the engine.
    if (context.rowUnderWay >= 0) {
        const QString failed = MergeTexts::resultLine(context.settings.sourceFiles.at(context.rowUnderWay).path, false);
        if (context.rowLineShown) {
            progress.replaceLastResult(failed);
        } else {
            progress.addResult(failed);
            ++context.resultLines;
            progress.selectResult(context.rowUnderWay);
        }
        endRow(context);
    }
    progress.setCaption(MergeTexts::engineEndedCaption);
    // Reaps what is left of the process and removes its profile.
    try {
        context.app.quit();
    } catch (const std::exception &) {
    }
    // The user is told to merge again, which makes a new one.
    MergedWorkbookFile::discardBlank(mergedPath, templatePath);
    stopWithReport(context.host, MergeTexts::engineEndedReport);
    return Outcome::Stopped;
}

void MergeRun::reportPartialMerge(MergeContext &context)
{
    const QString path = context.settings.sourceFiles.at(context.f).path;
    // Cells that did not arrive weigh more than rows the format cannot hold.
    if (!context.sheetsNotCopied.isEmpty())
        context.host.progress().replaceLastResult(MergeTexts::resultLineSheetsNotCopied(path, context.sheetsNotCopied));
    else if (context.rowsNotFitted > 0)
        context.host.progress().replaceLastResult(
            MergeTexts::resultLineRowsNotFitted(path, context.rowsNotFitted, context.mergedRows));
}

QString MergeRun::startSequence(const MergeMode &mode, const MergeSettings &settings)
{
    const auto switchWindows = [this] {
        m_host.hideMainWindow();
        m_host.showProgressWindow();
    };
    m_host.progress().clearResults();
    if (mode.frame().fileAfterWindows) {
        switchWindows();
        return makeMergedFile(settings);
    }
    const QString path = makeMergedFile(settings);
    if (!path.isEmpty())
        switchWindows();
    return path;
}

QString MergeRun::makeMergedFile(const MergeSettings &settings)
{
    try {
        return MergedWorkbookFile::file1000(settings.sourceFiles, m_paths);
    } catch (const std::exception &e) {
        stopWithReport(m_host, QString::fromStdString(e.what()));
        return {};
    }
}

MergeRun::EngineFactory MergeRun::defaultEngineFactory()
{
    return [] { return std::shared_ptr<calc::Application>(calc::Application::create()); };
}

std::shared_ptr<calc::Application> MergeRun::startEngine(MergeHost &host, const EngineFactory &factory)
{
    QString problem;
    try {
        if (auto app = factory())
            return app;
    } catch (const calc::CalcError &e) {
        problem = engineProblem(e);
    }
    stopWithReport(host, MergeTexts::engineStartReport(problem));
    return {};
}

void MergeRun::walkRow(MergeMode &mode, MergeContext &context)
{
    const MergeMode::Frame frame = mode.frame();
    const QString path = context.settings.sourceFiles.at(context.f).path;
    context.rowLimit = SheetBlocks::rowLimit(path);
    ClipboardService::flushClipboard();
    context.source = {};
    skipOnError([&] { context.source = context.app.open(path); });
    if (frame.cutCopyMode)
        skipOnError([&] { context.app.setCutCopyMode(true); });
    readSheetNames(context, QStringLiteral("//"));
    if (frame.secondFlushAfterResult)
        ClipboardService::flushClipboard();
    // A workbook that did not open has nothing the copy step could reach.
    context.rowsNotFitted = 0;
    context.sheetsNotCopied.clear();
    if (!context.source.isNull())
        mode.copy(context);
    reportPartialMerge(context);
}

void MergeRun::closeRow(const MergeMode &mode, MergeContext &context)
{
    ClipboardService::flushClipboard();
    if (mode.frame().cutCopyMode)
        skipOnError([&] { context.app.setCutCopyMode(false); });
    if (!context.source.isNull()) {
        skipOnError([&] { context.source.close(false); });
        context.source = {};
    }
}
