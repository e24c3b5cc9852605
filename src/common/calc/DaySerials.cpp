/*
 * Finds the cells of a sheet rectangle that hold dates and adds a day offset to them. The offset
 * goes either into the sheet itself or into an array of values that was read from it. dateCells
 * intersects the engine's date-or-time content query with the rectangles whose number format shows
 * a day. dayShift derives the offset from the null dates of the source and target workbooks.
 */
#include "DaySerials.h"

#include "PasteSupport.h"

#include <algorithm>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>

namespace calc {

using namespace uno;

namespace {

// Writes the intersection even when it is empty; the result tells whether it holds any cell: A1:B2
// and B2:C3 share only B2.
bool overlap(const CellRect &a, const CellRect &b, CellRect *common)
{
    *common = {std::max(a.firstColumn, b.firstColumn), std::max(a.firstRow, b.firstRow),
               std::min(a.lastColumn, b.lastColumn), std::min(a.lastRow, b.lastRow)};
    return common->firstColumn <= common->lastColumn && common->firstRow <= common->lastRow;
}

void addDays(css::uno::Any &cell, int days)
{
    double number = 0;
    // Only numbers change; text or empty entries in the part are left as they are.
    if (cell >>= number)
        cell <<= number + days;
}

} // namespace

int dayShift(const WorkbookData &from, const WorkbookData &to)
{
    // Within one document the null date is the same, so nullDay is not read.
    if (from.doc == to.doc)
        return 0;
    // If from's null date lies 3 days after to's, the shift is 3 and serial 100 becomes 103,
    // naming the same day.
    return int(from.nullDay() - to.nullDay());
}

std::vector<CellRect> dateCells(const WorksheetData &sheet, const CellRect &rect, bool formulaResults)
{
    using namespace css::sheet::CellFlags;
    const auto range = cellRange(sheet, rect);
    // Numbers typed in are found by the engine's own date-or-time test; a
    // formula's result has no type of its own until read.
    const sal_Int16 flags = sal_Int16(DATETIME | (formulaResults ? FORMULA : 0));
    const auto found =
        Reference<css::sheet::XCellRangesQuery>(range, UNO_QUERY_THROW)->queryContentCells(flags)->getRangeAddresses();
    std::vector<CellRect> dates;
    // With no candidates, the number formats are never read.
    if (!found.hasElements())
        return dates;
    // A time alone passes that test too: the cells' number formats tell.
    for (const NumberFormatGroup &group : numberFormatGroups(range)) {
        // Groups whose format shows no day (times, durations) are skipped even where the
        // date-or-time query matched them.
        if (!sheet.book->showsDay(group.key))
            continue;
        for (const auto &a : group.addresses) {
            for (const auto &b : found) {
                CellRect common;
                if (overlap(rectOf(a), rectOf(b), &common))
                    dates.push_back(common);
            }
        }
    }
    return dates;
}

void shiftDates(const WorksheetData &sheet, const CellRect &rect, int days)
{
    if (days == 0)
        return;
    // Formula results are left out here: formulas keep their text and recompute from the cells
    // they refer to.
    for (const CellRect &part : dateCells(sheet, rect, false)) {
        const Reference<css::sheet::XCellRangeData> data(cellRange(sheet, part), UNO_QUERY_THROW);
        auto values = data->getDataArray();
        for (sal_Int32 r = 0; r < values.getLength(); ++r) {
            auto *cells = values.getArray()[r].getArray();
            for (sal_Int32 c = 0; c < values[r].getLength(); ++c)
                addDays(cells[c], days);
        }
        // Each part is read and written back as one block.
        data->setDataArray(values);
    }
}

void shiftDates(css::uno::Sequence<css::uno::Sequence<css::uno::Any>> &values, const WorksheetData &sheet,
                const CellRect &rect, int days)
{
    if (days == 0)
        return;
    auto *rows = values.getArray();
    for (const CellRect &part : dateCells(sheet, rect, true)) {
        for (int r = part.firstRow; r <= part.lastRow; ++r) {
            // values starts at rect's top-left cell, and every part lies inside rect, so sheet row
            // r is values[r - rect.firstRow].
            auto *cells = rows[r - rect.firstRow].getArray();
            for (int c = part.firstColumn; c <= part.lastColumn; ++c)
                addDays(cells[c - rect.firstColumn], days);
        }
    }
}

} // namespace calc
