#include "InsertEverySheetMerge.h"

#include "Application.h"
#include "MergeContext.h"
#include "MergeHost.h"
#include "MergeTexts.h"
#include "MergedWorkbookFile.h"
#include "MessageService.h"
#include "ProgressView.h"
#include "Range.h"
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

    // Made before the engine: a merge with nowhere to put its workbook
    // would report success for nothing.
    QString mergedPath;
    try {
        mergedPath = makeMergedFile(settings);
    } catch (const std::exception &e) {
        MergeRun::stopWithReport(m_host, QString::fromStdString(e.what()));
        return MergeRun::Outcome::Stopped;
    }

    const std::shared_ptr<calc::Application> app = MergeRun::startEngine(m_host, m_engineFactory);
    if (!app) {
        MergedWorkbookFile::discard(mergedPath);
        return MergeRun::Outcome::Stopped;
    }

    MergeContext context{*app, settings, m_host, {}, {}, 0, int(settings.sourceFiles.size()), {}, {}, false};
    try {
        return walk(context, mergedPath);
    } catch (const calc::CalcError &e) {
        // An engine that has ended is the one failure the skipped steps
        // pass on.
        if (e.kind() != calc::CalcError::Kind::EngineGone)
            throw;
        return MergeRun::stopAfterEngineEnded(context, mergedPath, templatePath(settings));
    }
}

MergeRun::Outcome InsertEverySheetMerge::walk(MergeContext &context, const QString &mergedPath)
{
    if (!MergeRun::openMergedWorkbook(context, mergedPath))
        return MergeRun::Outcome::Stopped;
    // Nobody undoes a merge sheet by sheet, and the engine would keep a
    // record of every sheet copy and of every block of rows cut below the
    // format's last row; the finish gives the user undo back.
    skipOnError([&] { context.merged.setUndoRecorded(false); });
    prepare(context);

    for (context.f = 0; context.f < context.n && !context.stopWalk; ++context.f) {
        m_host.progress().setMaximum(context.n);
        if (context.settings.sourceFiles.at(context.f).ticked) {
            MergeRun::beginRow(context);
            walkRow(context);
            MergeRun::endRow(context);
        }
    }

    finish(context);
    return MergeRun::Outcome::HandedOver;
}

QString InsertEverySheetMerge::makeMergedFile(const MergeSettings &settings) const
{
    return MergedWorkbookFile::createFrom(templatePath(settings), settings.outputFolder,
                                          MergedWorkbookFile::insertExtensionFor(settings.sourceFiles));
}

QString InsertEverySheetMerge::templatePath(const MergeSettings &settings) const
{
    return m_paths.programFolder() + QStringLiteral("/test00") +
           MergedWorkbookFile::insertExtensionFor(settings.sourceFiles);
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
    context.rowsNotFitted = 0;
    context.sheetsNotCopied.clear();
    copy(context);
    MergeRun::reportPartialMerge(context);
    if (context.stopWalk)
        return; // the copy step closed the workbook itself
    skipOnError([&] { context.source.close(false); });
    context.source = {};
}

void InsertEverySheetMerge::copy(MergeContext &context)
{
    calc::Workbook &merged = context.merged;
    // The sheets were counted as their names were read: a sheet that cannot
    // be reached now is one whose cells do not arrive.
    const int count = int(context.sheetNames().size());
    // Each copy goes behind the one before it, so the last sheet is known
    // without asking.
    calc::Worksheet last;
    for (int k = 1; k <= count; ++k) {
        skipOnError([&] { context.app.setVisible(false); });
        if (!isChosen(context.settings, k))
            continue;
        calc::Worksheet sheet;
        // The sheet is copied without activating it first: that would only
        // change the source workbook's view, and the source is never saved.
        if (skipOnError([&] { sheet = context.source.worksheet(k); }) && !merged.isNull()) {
            if (last.isNull())
                skipOnError([&] { last = merged.worksheet(merged.worksheetCount()); });
            calc::Worksheet copied;
            if (!last.isNull() && skipOnError([&] { copied = sheet.copyAfter(last); })) {
                last = copied;
                context.rowsNotFitted += cutToFormat(context, copied);
            } else {
                last = {}; // a refused copy may still have left a sheet
                context.noteNotCopied(context.sheetNameAt(k));
            }
        } else {
            context.noteNotCopied(context.sheetNameAt(k));
        }
        // Every copy counts, one the engine refused included.
        m_sheetCounter = qint16(m_sheetCounter + 1);
        if (m_sheetCounter != warningSheetCount)
            continue;
        const auto answer = m_host.messages().show(
            {sheetCountWarning, {}, MessageService::Icon::Information, MessageService::Buttons::YesNo});
        if (answer == MessageService::No) {
            if (k < count)
                m_host.progress().replaceLastResult(
                    MergeTexts::resultLineSheetsCut(context.settings.sourceFiles.at(context.f).path));
            skipOnError([&] { context.source.close(false); });
            context.source = {};
            context.stopWalk = true;
            return;
        }
    }
}

int InsertEverySheetMerge::cutToFormat(const MergeContext &context, const calc::Worksheet &copied)
{
    // Rows below the format's last row would vanish when the user saves:
    // they go now, and the file's line says how many. A source whose own
    // format ends there or above has none to lose.
    int sourceRows = calc::CellAddress::maxRows;
    skipOnError([&] { sourceRows = context.source.formatRowCount(); });
    if (sourceRows <= context.mergedRows)
        return 0;
    int lost = 0;
    skipOnError([&] {
        const int bottom = copied.usedRange().rect().lastRow;
        if (bottom <= context.mergedRows)
            return;
        lost = bottom - context.mergedRows;
        copied.range(QStringLiteral("%1:%2").arg(context.mergedRows + 1).arg(bottom)).remove();
    });
    return lost;
}

void InsertEverySheetMerge::finish(MergeContext &context)
{
    if (!context.merged.isNull())
        skipOnError([&] { context.merged.worksheet(1).activate(); });
    MergeRun::showCompletionMessage(m_host);
    skipOnError([&] { context.app.setAskToUpdateLinks(false); });
    // The walk's end and the No to the sheet-count question both come here;
    // an engine that ended takes the merged workbook with it, so nothing is
    // handed over on that path.
    if (!context.merged.isNull())
        skipOnError([&] { context.merged.setUndoRecorded(true); });
    skipOnError([&] { context.app.setVisible(true); });
}
