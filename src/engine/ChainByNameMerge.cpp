#include "ChainByNameMerge.h"

#include "MergeContext.h"
#include "MergeHost.h"
#include "MergeRun.h"
#include "SheetBlocks.h"
#include "SkipOnError.h"
#include "Workbook.h"
#include "Worksheet.h"

MergeMode::Frame ChainByNameMerge::frame() const
{
    Frame f;
    f.fileAfterWindows = true;
    f.eraseAtRowHead = true;
    f.cutCopyMode = true;
    f.secondFlushAfterResult = false;
    return f;
}

void ChainByNameMerge::prepare(MergeContext &context)
{
    m_stacks.clear();
    m_lastStacked.clear();
    m_targetNames.clear();
    if (context.merged.isNull())
        return;
    const QStringList &names = context.settings.targetSheetNames;
    // Each new sheet goes in front of the active one, so together they
    // stand in front of the sheet that was active when the file was opened.
    for (int i = 0; i < names.size(); ++i)
        skipOnError([&] { context.merged.add(); });
    for (int i = 0; i < names.size(); ++i)
        nameTargetSheet(context, i, names.at(i));
}

void ChainByNameMerge::nameTargetSheet(MergeContext &context, int index, const QString &name)
{
    skipOnError([&] {
        const int count = context.merged.worksheetCount();
        for (int k = 1; k <= count; ++k) {
            if (context.merged.worksheet(k).name() == name)
                return; // a sheet bears the name already: it is the target
        }
        // The engine refuses a name another sheet bears in other letter
        // case; that sheet then keeps its own.
        calc::Worksheet sheet = context.merged.worksheet(index + 1);
        m_targetNames.name(sheet, name);
    });
}

calc::Worksheet ChainByNameMerge::targetSheet(const MergeContext &context, const QString &name) const
{
    calc::Worksheet sheet;
    if (!context.merged.isNull())
        skipOnError([&] { sheet = m_targetNames.find(context.merged, name); });
    return sheet;
}

void ChainByNameMerge::copy(MergeContext &context)
{
    const MergeSettings &settings = context.settings;
    // The role goes by the row's place in the list alone: a file that lacks
    // the sheet, or did not open, hands its role to nobody.
    const SheetBlocks::Role role = context.isFirstFile()  ? SheetBlocks::Role::First
                                   : context.isLastFile() ? SheetBlocks::Role::Last
                                                          : SheetBlocks::Role::Middle;
    for (int j = 0; j < settings.sheetNames.size(); ++j) {
        const QString &name = settings.sheetNames.at(j);
        if (!context.sourceHasSheet(name))
            continue;
        const int h = settings.headerRowsPerSheet.value(j, 0);
        const int t = settings.footerRowsPerSheet.value(j, 0);
        calc::Worksheet source;
        skipOnError([&] { source = context.source.worksheet(name); });
        const SheetBlocks::Carried carried = SheetBlocks::copyBlockToSheet(
            source, stackFor(context, name), role, h, t, context.rowLimit, settings.valuesOnly, context.mergedRows);
        context.rowsNotFitted += carried.rowsNotFitted;
        if (carried.failed)
            context.noteNotCopied(name);
        m_lastStacked = name;
    }
}

BlockStack &ChainByNameMerge::stackFor(const MergeContext &context, const QString &name)
{
    auto it = m_stacks.find(name);
    if (it == m_stacks.end())
        it = m_stacks.insert(name, BlockStack(targetSheet(context, name), m_staged && !context.settings.valuesOnly));
    return *it;
}

void ChainByNameMerge::finishStacks()
{
    // The sheet that got the last block is finished last, so it is the
    // active one as after pasting straight onto it.
    for (auto it = m_stacks.begin(); it != m_stacks.end(); ++it) {
        if (it.key() != m_lastStacked)
            it->finish();
    }
    if (m_stacks.contains(m_lastStacked))
        m_stacks.find(m_lastStacked)->finish();
    m_stacks.clear();
}

void ChainByNameMerge::finish(MergeContext &context)
{
    finishStacks();
    if (context.settings.removeEmptyRows) {
        QList<calc::Worksheet> sheets;
        for (const QString &name : context.settings.sheetNames)
            sheets.append(targetSheet(context, name));
        SheetBlocks::deleteEmptyRows(sheets, context.host.progress());
    }
    MergeRun::showCompletionMessage(context.host);
}
