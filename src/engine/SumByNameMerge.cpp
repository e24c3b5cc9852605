#include "SumByNameMerge.h"

#include "MergeContext.h"
#include "MergeHost.h"
#include "MergeTexts.h"
#include "ProgressView.h"
#include "Range.h"
#include "SheetBlocks.h"
#include "SkipOnError.h"
#include "Workbook.h"
#include "Worksheet.h"

namespace {

const QString topLeft = QStringLiteral("A1");

} // namespace

MergeMode::Frame SumByNameMerge::frame() const
{
    Frame frame;
    frame.fileAfterWindows = true;
    frame.eraseAtRowHead = true;
    frame.cutCopyMode = false;
    frame.secondFlushAfterResult = false;
    return frame;
}

void SumByNameMerge::prepare(MergeContext &context)
{
    m_sums.clear();
    m_addedBy.clear();
    m_lines.clear();
    m_targets.clear();
    m_targetNames.clear();
    calc::Workbook &merged = context.merged;
    if (merged.isNull())
        return;
    const QStringList &names = context.settings.targetSheetNames;
    for (int i = 0; i < names.size(); ++i)
        skipOnError([&] { merged.add(); });
    // Names go by position alone: a name another sheet already bears is
    // refused, and the sheet at that position keeps the name it has.
    for (int i = 0; i < names.size(); ++i)
        skipOnError([&] {
            calc::Worksheet sheet = merged.worksheet(i + 1);
            m_targetNames.name(sheet, names.at(i));
        });
}

void SumByNameMerge::copy(MergeContext &context)
{
    for (const QString &name : context.settings.sheetNames) {
        if (!context.sourceHasSheet(name))
            continue;
        calc::Worksheet source;
        if (!skipOnError([&] { source = context.source.worksheet(name); })) {
            context.noteNotCopied(name);
            continue;
        }
        const bool activated = skipOnError([&] { source.activate(); });
        const SheetBlocks::Extent extent = SheetBlocks::scanExtent(source, context.rowLimit);
        const int width = activated ? extent.width : 1;
        int lastDataRow = extent.lastDataRow;
        // The sums stand where their rows stand in the source: rows below the
        // merged workbook format's last row cannot be kept there.
        if (lastDataRow > context.mergedRows) {
            context.rowsNotFitted += lastDataRow - context.mergedRows;
            lastDataRow = context.mergedRows;
        }
        const QString block = SheetBlocks::copyBlock(SheetBlocks::Role::First, 0, 0, lastDataRow, width);
        const bool carried =
            context.isFirstFile() ? pasteInFull(context, source, block, name) : addValues(context, source, block, name);
        if (!carried)
            context.noteNotCopied(name);
    }
    const int line = context.resultLine();
    m_lines.insert(line, {context.settings.sourceFiles.at(context.f).path, context.sheetsNotCopied});
}

bool SumByNameMerge::pasteInFull(MergeContext &context, calc::Worksheet &source, const QString &block,
                                 const QString &name)
{
    skipOnError([&] { source.activate(); });
    // Without a fresh copy a paste would repeat the block of another name.
    if (!skipOnError([&] { source.range(block).copy(); }))
        return false;
    if (context.merged.isNull())
        return false;
    skipOnError([&] { context.merged.activate(); });
    calc::Worksheet target;
    if (!skipOnError([&] { target = targetSheet(context, name); }))
        return false;
    skipOnError([&] { target.activate(); });
    skipOnError([&] { target.range(topLeft).select(); });
    // The block stays as pasted, formulas included: the sheet-level paste
    // special, which pastes values, is not made here.
    return skipOnError([&] { target.paste(); });
}

bool SumByNameMerge::addValues(MergeContext &context, calc::Worksheet &source, const QString &block,
                               const QString &name)
{
    if (context.merged.isNull())
        return false;
    calc::Worksheet target;
    if (!skipOnError([&] { target = targetSheet(context, name); }))
        return false;
    skipOnError([&] { target.activate(); });
    skipOnError([&] { target.range(topLeft).select(); });
    // Reading a block's values already gives its formulas' results, so the
    // block is neither copied nor first turned into values in the source: a
    // detour whose only effect would stay in a workbook that is never saved.
    // The sums stay in memory until the end: each file then costs one read
    // of its block instead of a read and a write of the target as well.
    auto sum = m_sums.find(name);
    if (sum == m_sums.end())
        sum = m_sums.insert(name, calc::RangeSum(target, summedSheets(context)));
    if (!skipOnError([&] { sum->add(source.range(block)); }))
        return false;
    m_addedBy[name] << context.resultLine();
    return true;
}

QList<calc::Worksheet> SumByNameMerge::summedSheets(MergeContext &context)
{
    QList<calc::Worksheet> sheets;
    for (const QString &name : context.settings.sheetNames)
        skipOnError([&] { sheets << targetSheet(context, name); });
    return sheets;
}

calc::Worksheet SumByNameMerge::targetSheet(MergeContext &context, const QString &name)
{
    // Every lookup gives a new handle on the sheet, and a selection waiting
    // on one handle is not known to be on the same sheet as another's: each
    // file's selection would wait beside the last one, and all be made when
    // the workbook is shown.
    const auto kept = m_targets.constFind(name);
    if (kept != m_targets.constEnd())
        return *kept;
    const calc::Worksheet sheet = m_targetNames.find(context.merged, name);
    m_targets.insert(name, sheet);
    return sheet;
}

void SumByNameMerge::writeSums(ProgressView &progress)
{
    for (auto sum = m_sums.begin(); sum != m_sums.end(); ++sum) {
        if (skipOnError([&] { sum->write(); }))
            continue;
        // The sums of every file that added to this sheet are lost: their
        // lines, written long ago, say so now.
        for (const int line : m_addedBy.value(sum.key())) {
            FileLine &file = m_lines[line];
            if (!file.notCopied.contains(sum.key()))
                file.notCopied << sum.key();
            progress.replaceResult(line, MergeTexts::resultLineSheetsNotCopied(file.path, file.notCopied));
        }
    }
    m_sums.clear();
}

void SumByNameMerge::finish(MergeContext &context)
{
    writeSums(context.host.progress());
    calc::Workbook &merged = context.merged;
    if (merged.isNull())
        return;
    int count = 0;
    if (!skipOnError([&] { count = merged.worksheetCount(); }))
        return;
    for (int k = 1; k <= count; ++k)
        skipOnError([&] { merged.worksheet(k).columns(QStringLiteral("A:Z")).autofit(); });
}
