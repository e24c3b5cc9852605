#include "MergeRun.h"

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

#include <stdexcept>

MergeRun::MergeRun(MergeHost &host, WorkPaths paths)
    : m_host(host)
    , m_paths(std::move(paths))
{
}

void MergeRun::stopWithReport(MergeHost &host, const QString &report)
{
    host.messages().show({report, {}, MessageService::Icon::Warning, MessageService::Buttons::Ok});
    host.restoreMainWindow();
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
    const bool read = skipOnError([&] {
        count = context.source.worksheetCount();
        for (int k = 1; k <= count; ++k)
            context.sheetNameList += context.source.worksheet(k).name() + QStringLiteral("//");
    });
    // A test that fails counts as true: a workbook that did not open gets
    // the failure line.
    const bool opened = read && !context.source.isNull() && context.sheetNameList.size() > 2 * count;
    const QString path = context.settings.sourceFiles.at(context.f).path;
    context.host.progress().addResult(MergeTexts::resultLine(path, opened));
    context.host.progress().selectResult(context.f);
}

MergeRun::Outcome MergeRun::run(MergeMode &mode, const MergeSettings &settings)
{
    const MergeMode::Frame frame = mode.frame();
    if (settings.sourceFiles.isEmpty()) {
        stopWithReport(m_host, QStringLiteral("请先选择要合并的EXCEL文件！"));
        return Outcome::Stopped;
    }

    QString mergedPath;
    const auto makeFile = [&] {
        try {
            mergedPath = MergedWorkbookFile::file1000(settings.sourceFiles, m_paths);
            return true;
        } catch (const std::exception &e) {
            stopWithReport(m_host, QString::fromStdString(e.what()));
            return false;
        }
    };
    if (frame.fileAfterWindows) {
        m_host.progress().clearResults();
        m_host.hideMainWindow();
        m_host.showProgressWindow();
        if (!makeFile())
            return Outcome::Stopped;
    } else {
        m_host.progress().clearResults();
        if (!makeFile())
            return Outcome::Stopped;
        m_host.hideMainWindow();
        m_host.showProgressWindow();
    }

    std::unique_ptr<calc::Application> app;
    try {
        app = calc::Application::create();
    } catch (const calc::CalcError &e) {
        stopWithReport(m_host, QStringLiteral("无法启动电子表格引擎：%1").arg(e.message()));
        return Outcome::Stopped;
    }

    MergeContext context{*app, settings, m_host, {}, {}, 0, 0, {}, {}, false};
    context.n = int(settings.sourceFiles.size());
    skipOnError([&] { app->setVisible(false); });
    skipOnError([&] { context.merged = app->open(mergedPath); });
    mode.prepare(context);
    m_host.progress().setMaximum(context.n);

    for (context.f = 0; context.f < context.n; ++context.f) {
        if (frame.eraseAtRowHead)
            ClipboardService::eraseClipboard();
        writeProgress(m_host, context.f, context.n);
        if (settings.sourceFiles.at(context.f).ticked)
            walkRow(mode, context);
        ClipboardService::flushClipboard();
        if (frame.cutCopyMode)
            skipOnError([&] { app->setCutCopyMode(false); });
        if (!context.source.isNull()) {
            skipOnError([&] { context.source.close(false); });
            context.source = {};
        }
    }

    mode.finish(context);
    skipOnError([&] { app->setVisible(true); });
    return Outcome::HandedOver;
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
    if (!context.source.isNull())
        mode.copy(context);
}
