#include "ChainAllMerge.h"

#include "MergeContext.h"
#include "MergeHost.h"
#include "MergeRun.h"
#include "Range.h"
#include "SheetBlocks.h"
#include "SkipOnError.h"
#include "Workbook.h"
#include "Worksheet.h"

#include <algorithm>

namespace {

constexpr int positionsOffered = 31;

} // namespace

MergeMode::Frame ChainAllMerge::frame() const
{
    Frame f;
    f.fileAfterWindows = false;
    f.eraseAtRowHead = false;
    f.cutCopyMode = true;
    f.secondFlushAfterResult = true;
    return f;
}

void ChainAllMerge::prepare(MergeContext &context)
{
    m_stack.reset();
    if (!context.merged.isNull()) {
        skipOnError([&] {
            const int count = context.merged.worksheetCount();
            for (int i = 1; i <= count; ++i)
                skipOnError([&] { context.merged.worksheet(i).cells().clear(); });
        });
    }
    m_stack.emplace(targetSheet(context), m_staged && !context.settings.valuesOnly);
}

QList<int> ChainAllMerge::takenPositions(const MergeSettings &settings, int sheetCount)
{
    QList<int> positions;
    const int last = settings.allSheets ? sheetCount : std::min(sheetCount, positionsOffered);
    for (int p = 1; p <= last; ++p) {
        if (settings.allSheets || settings.sheetPositions.contains(p))
            positions.append(p);
    }
    return positions;
}

calc::Worksheet ChainAllMerge::targetSheet(const MergeContext &context)
{
    calc::Worksheet sheet;
    if (!context.merged.isNull())
        skipOnError([&] { sheet = context.merged.worksheet(1); });
    return sheet;
}

void ChainAllMerge::copy(MergeContext &context)
{
    const MergeSettings &settings = context.settings;
    // The sheets were counted as their names were read: a sheet that cannot
    // be reached now is one whose cells do not arrive.
    const int count = int(context.sheetNames().size());
    // The same first and last chosen position serve every file; a file that
    // lacks them gives no first or last block and nobody takes its place.
    int firstPosition = 1;
    int lastPosition = count;
    if (!settings.allSheets && !settings.sheetPositions.isEmpty()) {
        firstPosition = *std::min_element(settings.sheetPositions.cbegin(), settings.sheetPositions.cend());
        lastPosition = *std::max_element(settings.sheetPositions.cbegin(), settings.sheetPositions.cend());
    }
    if (!m_stack)
        m_stack.emplace(targetSheet(context), m_staged && !settings.valuesOnly);
    for (const int p : takenPositions(settings, count)) {
        // A sheet both first and last (the one sheet of the one file) gives
        // a first block.
        const SheetBlocks::Role role = p == firstPosition && context.isFirstFile() ? SheetBlocks::Role::First
                                       : p == lastPosition && context.isLastFile() ? SheetBlocks::Role::Last
                                                                                   : SheetBlocks::Role::Middle;
        calc::Worksheet source;
        skipOnError([&] { source = context.source.worksheet(p); });
        const SheetBlocks::Carried carried =
            SheetBlocks::copyBlockToSheet(source, *m_stack, role, settings.headerRows, settings.footerRows,
                                          context.rowLimit, settings.valuesOnly, context.mergedRows);
        context.rowsNotFitted += carried.rowsNotFitted;
        if (carried.failed)
            context.noteNotCopied(context.sheetNameAt(p));
    }
}

void ChainAllMerge::finish(MergeContext &context)
{
    if (m_stack) {
        m_stack->finish();
        m_stack.reset();
    }
    if (context.settings.removeEmptyRows)
        SheetBlocks::deleteEmptyRows({targetSheet(context)}, context.host.progress());
    MergeRun::showCompletionMessage(context.host);
    if (!context.merged.isNull())
        nameSheets(context.merged);
}

void ChainAllMerge::nameSheets(calc::Workbook &merged)
{
    skipOnError([&] { merged.worksheet(1).setName(QStringLiteral("合并表")); });
    int count = 0;
    skipOnError([&] { count = merged.worksheetCount(); });
    // A name another sheet bears already is refused; that sheet keeps its own.
    for (int k = 2; k <= count; ++k)
        skipOnError([&] { merged.worksheet(k).setName(QStringLiteral("Sheet%1").arg(k)); });
}
