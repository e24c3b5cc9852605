#include "BlockStack.h"

#include "Range.h"
#include "SkipOnError.h"
#include "Workbook.h"

#include <algorithm>

namespace {

// A run takes pastes until it spans this many rows: joining it stays cheap,
// and runs are seldom copied.
constexpr int runRows = 2000;

calc::CellRect rectOf(int first, int last, int width)
{
    return {1, first, width, last};
}

} // namespace

BlockStack::BlockStack(calc::Worksheet target, bool staged)
    : m_target(std::move(target))
    , m_staged(staged)
{
}

void BlockStack::Rows::unite(const Rows &other)
{
    if (other.isEmpty())
        return;
    if (isEmpty()) {
        *this = other;
        return;
    }
    first = std::min(first, other.first);
    last = std::max(last, other.last);
}

BlockStack::Rows BlockStack::contentRows(const calc::Worksheet &sheet)
{
    Rows rows;
    const calc::CellRect used = sheet.usedRange().rect();
    // An empty sheet's used range is A1 too; A1 itself tells them apart.
    if (used == calc::CellRect{} && sheet.range(QStringLiteral("A1")).formula().isEmpty())
        return rows;
    rows.first = used.firstRow;
    rows.last = used.lastRow;
    return rows;
}

void BlockStack::addRun(QList<Run> &runs, const Run &run)
{
    // One copy serves blocks of one width that follow each other.
    if (!runs.isEmpty() && runs.last().width == run.width && run.first <= runs.last().last + 1 &&
        run.first >= runs.last().first) {
        runs.last().last = std::max(runs.last().last, run.last);
        return;
    }
    runs.append(run);
}

BlockStack::Rows BlockStack::stackedRows() const
{
    Rows rows = m_targetRows;
    for (int i = 0; i < m_open; ++i)
        rows.unite(m_levels.at(i).content);
    return rows;
}

int BlockStack::pasteRow()
{
    if (!m_staged)
        return m_target.usedRange().rect().lastRow + 1;
    if (!m_targetRowsKnown) {
        m_targetRows = contentRows(m_target);
        m_targetRowsKnown = true;
    }
    const Rows rows = stackedRows();
    return (rows.isEmpty() ? 1 : rows.last) + 1;
}

bool BlockStack::pasteOnto(calc::Worksheet sheet, int row)
{
    const QString pasteCell = QStringLiteral("A%1").arg(row);
    const bool selected = skipOnError([&] {
        sheet.activate();
        sheet.range(pasteCell).select();
    });
    return skipOnError([&] { sheet.paste(); }) && selected;
}

BlockStack::Rows BlockStack::rowsAfterPaste(const calc::Worksheet &sheet, const Rows &before, const Rows &pasted,
                                            bool known)
{
    // A paste over rows that hold something can empty cells; one below them
    // only adds its own rows.
    if (known && (before.isEmpty() || pasted.first > before.last)) {
        Rows rows = before;
        rows.unite(pasted);
        return rows;
    }
    Rows rows = before;
    skipOnError([&] { rows = contentRows(sheet); });
    return rows;
}

bool BlockStack::paste(int row, const calc::CellRect &block, bool joins, bool edgesFilled)
{
    m_lastBlock = rectOf(row, row + block.rowCount() - 1, block.columnCount());
    m_pasted = true;
    if (!m_staged)
        return pasteOnto(m_target, row);
    if (!m_targetRowsKnown) {
        m_targetRows = contentRows(m_target);
        m_targetRowsKnown = true;
    }
    const Rows rows = stackedRows();
    // A block over rows that hold something already must replace them as a
    // paste would: that is done on the target itself.
    if (row == 1 || (!rows.isEmpty() && row <= rows.last)) {
        mergeAll();
        return pasteOntoTarget(row, false);
    }
    if (!joins) {
        // Staged runs still to come onto the target must not cover it later.
        for (int i = 0; i < m_open; ++i) {
            if (!m_levels.at(i).runs.isEmpty() && m_levels.at(i).runs.last().last >= row) {
                mergeAll();
                break;
            }
        }
        return pasteOntoTarget(row, edgesFilled);
    }
    Level *level = nullptr;
    skipOnError([&] { level = &openLevel(); });
    if (!level)
        return pasteOntoTarget(row, edgesFilled);
    const bool pasted = pasteOnto(level->sheet, row);
    addRun(level->runs, {row, m_lastBlock.lastRow, m_lastBlock.lastColumn});
    level->content = rowsAfterPaste(level->sheet, level->content, {row, m_lastBlock.lastRow}, pasted && edgesFilled);
    if (level->span() >= runRows)
        collapse();
    return pasted;
}

bool BlockStack::pasteOntoTarget(int row, bool edgesFilled)
{
    const bool pasted = pasteOnto(m_target, row);
    m_targetRows = rowsAfterPaste(m_target, m_targetRows, {row, m_lastBlock.lastRow}, pasted && edgesFilled);
    return pasted;
}

BlockStack::Level &BlockStack::openLevel()
{
    if (m_open > 0 && m_levels.at(m_open - 1).span() < runRows)
        return m_levels[m_open - 1];
    if (m_open == m_levels.size()) {
        // Made once and kept, emptied, for reuse: adding or removing a
        // sheet makes the engine look at every formula of the workbook.
        calc::Workbook book = m_target.parent();
        Level level;
        level.sheet = book.addAfter(book.worksheet(book.worksheetCount()));
        // Out of the way of the names the merge looks its target sheets up by.
        skipOnError([&] { level.sheet.setName(QStringLiteral("~stack %1~").arg(m_levels.size() + 1)); });
        m_levels.append(level);
    }
    return m_levels[m_open++];
}

void BlockStack::mergeTop()
{
    Level &top = m_levels[m_open - 1];
    const bool ontoTarget = m_open == 1;
    calc::Worksheet below = ontoTarget ? m_target : m_levels.at(m_open - 2).sheet;
    int width = 1;
    for (const Run &run : std::as_const(top.runs)) {
        const calc::CellRect rect = rectOf(run.first, run.last, run.width);
        const QString address = calc::CellAddress::absolute(rect);
        skipOnError([&] { top.sheet.range(address).copyTo(below.range(address)); });
        width = std::max(width, run.width);
    }
    if (ontoTarget) {
        m_targetRows.unite(top.content);
    } else {
        Level &under = m_levels[m_open - 2];
        for (const Run &run : std::as_const(top.runs))
            addRun(under.runs, run);
        under.content.unite(top.content);
    }
    if (!top.runs.isEmpty()) {
        const calc::CellRect all{1, top.runs.first().first, width, top.runs.last().last};
        skipOnError([&] { top.sheet.range(calc::CellAddress::absolute(all)).clear(); });
    }
    top.runs.clear();
    top.content = {};
    --m_open;
}

void BlockStack::mergeAll()
{
    while (m_open > 0)
        mergeTop();
}

void BlockStack::collapse()
{
    // Runs at least halve from the target upward, so a copy never joins a
    // group much larger than what it brings.
    while (m_open > 0) {
        const int top = m_levels.at(m_open - 1).span();
        const int below = m_open >= 2              ? m_levels.at(m_open - 2).span()
                          : m_targetRows.isEmpty() ? 0
                                                   : m_targetRows.last - m_targetRows.first + 1;
        if (2 * top < below)
            break;
        mergeTop();
    }
}

void BlockStack::finish()
{
    if (m_levels.isEmpty())
        return; // every block went onto the target itself
    mergeAll();
    for (auto it = m_levels.rbegin(); it != m_levels.rend(); ++it)
        skipOnError([&] { it->sheet.remove(); });
    m_levels.clear();
    skipOnError([&] {
        m_target.activate();
        if (m_pasted)
            m_target.range(calc::CellAddress::absolute(m_lastBlock)).select();
    });
}
