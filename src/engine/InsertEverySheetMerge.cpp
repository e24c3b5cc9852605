#include "InsertEverySheetMerge.h"

#include "Application.h"
#include "MergeContext.h"
#include "MergeHost.h"
#include "MergedWorkbookFile.h"
#include "MessageService.h"
#include "ProgressView.h"
#include "SkipOnError.h"
#include "Workbook.h"
#include "Worksheet.h"

// The carriage returns are single characters 13, with no line feed.
const QString InsertEverySheetMerge::sheetCountWarning =
    QStringLiteral("1)哥们你太猛了，汇总文件已经超过255个工作表了，机器扛不住可不怪我啊；\r\r"
                   "2)工作表太多汇总结果可能不稳定！\r\r"
                   "点《是》继续，点《否》退出");

InsertEverySheetMerge::InsertEverySheetMerge(MergeHost &host, WorkPaths paths)
    : m_host(host)
    , m_paths(std::move(paths))
    , m_engineFactory(MergeRun::defaultEngineFactory())
{
}

bool InsertEverySheetMerge::isChosen(const MergeSettings &settings, int position)
{
    return settings.allSheets || settings.sheetPositions.contains(position) || position > 31;
}

MergeRun::Outcome InsertEverySheetMerge::run(const MergeSettings &settings)
{
    m_host.hideMainWindow();
    m_host.showProgressWindow();
    m_host.progress().clearResults();

    const std::shared_ptr<calc::Application> app = MergeRun::startEngine(m_host, m_engineFactory);
    if (!app)
        return MergeRun::Outcome::Stopped;

    MergeContext context{*app, settings, m_host, {}, {}, 0, int(settings.sourceFiles.size()), {}, {}, false};
    // Made only now, so that a missing template or output folder leaves a
    // merge without a merged workbook instead of stopping it.
    const QString mergedPath = makeMergedFile(settings);
    if (!mergedPath.isEmpty())
        skipOnError([&] { context.merged = app->open(mergedPath); });
    prepare(context);

    for (context.f = 0; context.f < context.n && !context.stopWalk; ++context.f) {
        m_host.progress().setMaximum(context.n);
        if (settings.sourceFiles.at(context.f).ticked)
            walkRow(context);
    }

    finish(context);
    return MergeRun::Outcome::HandedOver;
}

QString InsertEverySheetMerge::makeMergedFile(const MergeSettings &settings) const
{
    const QString extension = MergedWorkbookFile::insertExtensionFor(settings.sourceFiles);
    const QString templatePath = m_paths.programFolder() + QStringLiteral("/test00") + extension;
    QString path;
    skipOnError([&] { path = MergedWorkbookFile::createFrom(templatePath, settings.outputFolder, extension); });
    return path;
}

void InsertEverySheetMerge::prepare(MergeContext &context)
{
    m_sheetCounter = 0;
    if (context.merged.isNull())
        return;
    skipOnError([&] { context.merged.worksheet(1).setName(coverSheetName); });
    skipOnError([&] { m_sheetCounter = qint16(context.merged.worksheetCount()); });
}

void InsertEverySheetMerge::walkRow(MergeContext &context)
{
    MergeRun::writeProgress(m_host, context.f, context.n);
    const QString path = context.settings.sourceFiles.at(context.f).path;
    context.source = {};
    skipOnError([&] { context.source = context.app.open(path); });
    MergeRun::readSheetNames(context, QString());
    if (context.source.isNull())
        return;
    copy(context);
    if (context.stopWalk)
        return; // the copy step closed the workbook itself
    skipOnError([&] { context.source.close(false); });
    context.source = {};
}

void InsertEverySheetMerge::copy(MergeContext &context)
{
    calc::Workbook &merged = context.merged;
    int count = 0;
    skipOnError([&] { count = context.source.worksheetCount(); });
    for (int k = 1; k <= count; ++k) {
        skipOnError([&] { context.app.setVisible(false); });
        if (!isChosen(context.settings, k))
            continue;
        calc::Worksheet sheet;
        // The sheet is copied without activating it first: that would only
        // change the source workbook's view, and the source is never saved.
        if (skipOnError([&] { sheet = context.source.worksheet(k); })) {
            if (!merged.isNull())
                skipOnError([&] { sheet.copyAfter(merged.worksheet(merged.worksheetCount())); });
        }
        // Every copy counts, one the engine refused included.
        m_sheetCounter = qint16(m_sheetCounter + 1);
        if (m_sheetCounter != warningSheetCount)
            continue;
        const auto answer = m_host.messages().show(
            {sheetCountWarning, {}, MessageService::Icon::Information, MessageService::Buttons::YesNo});
        if (answer == MessageService::No) {
            skipOnError([&] { context.source.close(false); });
            context.source = {};
            context.stopWalk = true;
            return;
        }
    }
}

void InsertEverySheetMerge::finish(MergeContext &context)
{
    if (!context.merged.isNull())
        skipOnError([&] { context.merged.worksheet(1).activate(); });
    MergeRun::showCompletionMessage(m_host);
    skipOnError([&] { context.app.setAskToUpdateLinks(false); });
    skipOnError([&] { context.app.setVisible(true); });
}
