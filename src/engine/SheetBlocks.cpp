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

int scanLastDataRow(const calc::Worksheet &source, const QString &rowLimit)
{
    int lastDataRow = 1;
    // The upward End of every column from A to J, asked for all at once.
    skipOnError([&] {
        for (const int r : source.range(QStringLiteral("A%1:J%1").arg(rowLimit)).endRowsUp())
            lastDataRow = std::max(lastDataRow, r);
    });
    return lastDataRow;
}

int blockWidth(const calc::Worksheet &source)
{
    return source.usedRange().columnCount();
}

QString copyBlock(Role role, int h, int t, int lastDataRow, int width)
{
    const int bottom = role == Role::Last ? lastDataRow : lastDataRow - t;
    const QString topLeft = role == Role::First ? QStringLiteral("A1") : QStringLiteral("A%1").arg(h + 1);
    // A bottom row above row 1 has no cell; the block then ends at row 1, so
    // a sheet with too few rows gives at most its first row.
    const calc::CellRect corner{width, std::max(bottom, 1), width, std::max(bottom, 1)};
    return topLeft + QLatin1Char(':') + calc::CellAddress::absolute(corner);
}

void copyBlockToSheet(const calc::Worksheet &source, BlockStack &stack, Role role, int h, int t,
                      const QString &rowLimit, bool valuesOnly)
{
    if (source.isNull())
        return;
    calc::Worksheet src = source;
    calc::Worksheet dst = stack.target();
    int width = 1;
    skipOnError([&] {
        src.activate();
        width = blockWidth(src);
    });
    const int lastDataRow = scanLastDataRow(src, rowLimit);
    const QString block = copyBlock(role, h, t, lastDataRow, width);
    if (!skipOnError([&] { src.range(block).copy(); }))
        return; // nothing new on the buffer: a paste now would repeat an older block
    if (dst.isNull())
        return; // no such target sheet: the block stays on the buffer and lands nowhere
    int row = 1;
    if (!valuesOnly) {
        skipOnError([&] {
            if (role != Role::First)
                row = stack.pasteRow();
        });
        stack.paste(row, *calc::CellAddress::parse(block));
        return;
    }
    QString pasteCell = QStringLiteral("A1");
    skipOnError([&] {
        dst.activate();
        if (role != Role::First)
            pasteCell = QStringLiteral("A%1").arg(dst.usedRange().rowCount() + 1);
        dst.range(pasteCell).select();
    });
    skipOnError([&] { dst.range(pasteCell).pasteSpecial(calc::PasteType::ValuesAndNumberFormats); });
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
            n = sheet.usedRange().rowCount();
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
