#include "SheetBlocks.h"

#include "BlockStack.h"
#include "MergeTexts.h"
#include "ProgressView.h"
#include "Range.h"
#include "SkipOnError.h"
#include "Workbook.h"
#include "Worksheet.h"

#include <algorithm>

namespace SheetBlocks {

QString rowLimit(const QString &path)
{
    return path.contains(QLatin1String(".xlsx")) || path.contains(QLatin1String(".XLSX")) ? QStringLiteral("1048576")
                                                                                          : QStringLiteral("65536");
}

namespace {

using RowRuns = QList<std::pair<int, int>>;

// The rows holding content in the columns A to the used range's right-most
// column, from one content query over them.
RowRuns filledRowsIn(const calc::Worksheet &source, const QString &rowLimit, const calc::CellRect &used)
{
    // The limit says where the old format ends; a source named otherwise
    // (BIG.Xlsx, a text export named .xls) can hold rows below it, which
    // must not be lost.
    const int bottom = std::clamp(std::max(rowLimit.toInt(), used.lastRow), 1, calc::CellAddress::maxRows);
    RowRuns runs;
    skipOnError([&] {
        runs = source.range(calc::CellAddress::absolute({1, 1, used.lastColumn, bottom})).filledRowRuns();
    });
    return runs;
}

// The lowest of the rows; 1 when there are none.
int lastRowOf(const RowRuns &runs)
{
    int last = 1;
    for (const auto &run : runs)
        last = std::max(last, run.second);
    return last;
}

bool holdsRow(const RowRuns &runs, int row)
{
    return std::any_of(runs.cbegin(), runs.cend(),
                       [row](const auto &run) { return run.first <= row && row <= run.second; });
}

calc::CellRect usedRect(const calc::Worksheet &source)
{
    calc::CellRect used;
    skipOnError([&] { used = source.usedRange().rect(); });
    return used;
}

} // namespace

int scanLastDataRow(const calc::Worksheet &source, const QString &rowLimit)
{
    return lastRowOf(filledRowsIn(source, rowLimit, usedRect(source)));
}

int blockWidth(const calc::Worksheet &source)
{
    return source.usedRange().rect().lastColumn;
}

Extent scanExtent(const calc::Worksheet &source, const QString &rowLimit)
{
    const calc::CellRect used = usedRect(source);
    return {used.lastColumn, lastRowOf(filledRowsIn(source, rowLimit, used))};
}

QString copyBlock(Role role, int h, int t, int lastDataRow, int width)
{
    const int top = role == Role::First ? 1 : h + 1;
    const int bottom = role == Role::Last ? lastDataRow : lastDataRow - t;
    // The header and footer rows take the whole sheet: nothing is left of
    // it to copy.
    if (bottom < top)
        return {};
    return QStringLiteral("A%1:").arg(top) + calc::CellAddress::absolute({width, bottom, width, bottom});
}

namespace {

// The block cut to the rows that fit above row targetRows + 1 when pasted
// at row pasteRow; sets `lost` to the rows left out, and gives an empty text
// when none fits.
QString fittedBlock(const QString &block, int pasteRow, int targetRows, int &lost)
{
    lost = 0;
    const std::optional<calc::CellRect> parsed = calc::CellAddress::parse(block);
    if (!parsed)
        return block;
    const calc::CellRect rect = *parsed;
    const int top = std::min(rect.firstRow, rect.lastRow);
    const int bottom = std::max(rect.firstRow, rect.lastRow);
    const int room = targetRows - pasteRow + 1;
    const int rows = bottom - top + 1;
    if (rows <= room)
        return block;
    lost = rows - std::max(room, 0);
    if (room <= 0)
        return {};
    return calc::CellAddress::absolute({rect.firstColumn, top, rect.lastColumn, top + room - 1});
}

} // namespace

Carried copyBlockToSheet(const calc::Worksheet &source, BlockStack &stack, Role role, int h, int t,
                         const QString &rowLimit, bool valuesOnly, int targetRows)
{
    if (source.isNull())
        return {0, true};
    calc::Worksheet src = source;
    calc::Worksheet dst = stack.target();
    skipOnError([&] { src.activate(); });
    const calc::CellRect used = usedRect(src);
    const RowRuns filled = filledRowsIn(src, rowLimit, used);
    QString block = copyBlock(role, h, t, lastRowOf(filled), used.lastColumn);
    if (block.isEmpty())
        return {};
    int row = 1;
    if (!dst.isNull() && role != Role::First)
        skipOnError([&] { row = stack.pasteRow(); });
    int lost = 0;
    block = fittedBlock(block, row, targetRows, lost);
    if (block.isEmpty())
        return {lost, false};
    if (!skipOnError([&] { src.range(block).copy(); }))
        return {lost, true}; // nothing new on the buffer: a paste now would repeat an older block
    if (dst.isNull())
        return {lost, true}; // no such target sheet: the block stays on the buffer and lands nowhere
    if (!valuesOnly) {
        const calc::CellRect rect = *calc::CellAddress::parse(block);
        // Only a formula in the block's top row can continue a formula
        // group of the rows above it.
        bool joins = true;
        skipOnError([&] {
            joins = src.range(calc::CellAddress::absolute({1, rect.firstRow, rect.lastColumn, rect.firstRow}))
                        .holdsFormula();
        });
        // Content in the block's top and bottom rows makes them the first
        // and last used rows it brings, so the stack needn't ask the engine.
        const bool pasted =
            stack.paste(row, rect, joins, holdsRow(filled, rect.firstRow) && holdsRow(filled, rect.lastRow));
        return {lost, !pasted};
    }
    const QString pasteCell = QStringLiteral("A%1").arg(row);
    skipOnError([&] {
        dst.activate();
        dst.range(pasteCell).select();
    });
    const bool pasted =
        skipOnError([&] { dst.range(pasteCell).pasteSpecial(calc::PasteType::ValuesAndNumberFormats); });
    return {lost, !pasted};
}

namespace {

// Rows 1 to n that hold something, from one query instead of one CountA
// per row.
std::vector<bool> filledRows(const calc::Worksheet &sheet, int n)
{
    std::vector<bool> filled(n + 1, false);
    for (const auto &[first, last] : sheet.range(QStringLiteral("1:%1").arg(n)).filledRowRuns()) {
        for (int r = first; r <= std::min(last, n); ++r)
            filled[r] = true;
    }
    return filled;
}

void removeRows(calc::Worksheet &sheet, int first, int last)
{
    skipOnError([&] { sheet.range(QStringLiteral("%1:%2").arg(first).arg(last)).remove(); });
}

void deleteEmptyRowsOf(calc::Worksheet &sheet, ProgressView &progress)
{
    int n = 0;
    std::vector<bool> filled;
    if (!skipOnError([&] {
            sheet.activate();
            sheet.cell(1, 1).select();
            // Down to the last used row, wherever the used range begins.
            n = sheet.usedRange().rect().lastRow;
            progress.setMaximum(n);
            filled = filledRows(sheet, n);
        }))
        return;
    // Bottom up, so a deletion moves no row still to be tested; a run of
    // empty rows goes in one deletion once the row above it is reached.
    int emptyBottom = 0;
    for (int r = n; r >= 1; --r) {
        progress.setValue(n - r);
        if (!filled[r]) {
            if (emptyBottom == 0)
                emptyBottom = r;
        } else if (emptyBottom != 0) {
            removeRows(sheet, r + 1, emptyBottom);
            emptyBottom = 0;
        }
    }
    if (emptyBottom != 0)
        removeRows(sheet, 1, emptyBottom);
}

} // namespace

void deleteEmptyRows(const QList<calc::Worksheet> &sheets, ProgressView &progress)
{
    progress.setCaption(MergeTexts::emptyRowCaption);
    for (calc::Worksheet sheet : sheets) {
        if (!sheet.isNull())
            deleteEmptyRowsOf(sheet, progress);
    }
}

} // namespace SheetBlocks
