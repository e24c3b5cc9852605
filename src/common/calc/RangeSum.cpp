#include "RangeSum.h"

#include "DaySerials.h"
#include "PasteSupport.h"
#include "Range.h"
#include "ValueBlock.h"

#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangeFormula.hpp>
#include <map>

namespace calc {

using namespace uno;

struct RangeSumData
{
    std::shared_ptr<WorksheetData> target;
    int rows = 0;
    int columns = 0;
    // What each cell from A1 holds now, whether it holds a formula (kept
    // as it is), and whether a block reached it (written at the end).
    ValueBlock sums;
    std::vector<std::vector<char>> formula;
    std::vector<std::vector<char>> reached;
    // The number format key each cell takes, the last block's that reached
    // it; -1 where no block set one. Written once with the sums: setting
    // them block by block costs calls per block that only the last one's
    // survive.
    std::vector<std::vector<sal_Int32>> formatKey;

    // Reads what the sheet holds where the sums grow into cells not yet
    // known; known cells keep their sums, which the sheet does not have yet.
    void grow(int toRows, int toColumns)
    {
        if (toRows <= rows && toColumns <= columns)
            return;
        toRows = std::max(toRows, rows);
        toColumns = std::max(toColumns, columns);
        const auto range = cellRange(*target, {1, 1, toColumns, toRows});
        const ValueBlock current = ValueBlock::read(range);
        const auto formulas = Reference<css::sheet::XCellRangeFormula>(range, UNO_QUERY_THROW)->getFormulaArray();
        ValueBlock::Grid grown(toRows);
        formula.resize(size_t(toRows));
        reached.resize(size_t(toRows));
        formatKey.resize(size_t(toRows));
        for (int r = 0; r < toRows; ++r) {
            css::uno::Sequence<css::uno::Any> row(current.values[r]);
            if (r < rows) {
                for (int c = 0; c < columns; ++c)
                    row.getArray()[c] = sums.values[r][c];
            }
            grown.getArray()[r] = row;
            formula[size_t(r)].resize(size_t(toColumns), 0);
            reached[size_t(r)].resize(size_t(toColumns), 0);
            formatKey[size_t(r)].resize(size_t(toColumns), -1);
        }
        sums.values = grown;
        for (int r = 0; r < toRows; ++r) {
            for (int c = 0; c < toColumns; ++c) {
                if (r < rows && c < columns)
                    continue;
                if (const QString error = current.error(r, c); !error.isEmpty())
                    sums.setError(r, c, error);
                formula[size_t(r)][size_t(c)] = formulas[r][c].startsWith("=") ? 1 : 0;
            }
        }
        rows = toRows;
        columns = toColumns;
    }

    void keepFormats(const std::vector<NumberFormatGroup> &groups)
    {
        for (const NumberFormatGroup &group : groups) {
            for (const auto &a : group.addresses) {
                for (sal_Int32 r = std::max<sal_Int32>(a.StartRow, 0); r <= a.EndRow && r < rows; ++r) {
                    for (sal_Int32 c = std::max<sal_Int32>(a.StartColumn, 0); c <= a.EndColumn && c < columns; ++c)
                        formatKey[size_t(r)][size_t(c)] = group.key;
                }
            }
        }
    }

    // The kept keys as groups of column runs, one group per key.
    std::vector<NumberFormatGroup> formatGroups() const
    {
        std::map<sal_Int32, std::vector<css::table::CellRangeAddress>> byKey;
        for (int c = 0; c < columns; ++c) {
            for (int r = 0; r < rows;) {
                const sal_Int32 key = formatKey[size_t(r)][size_t(c)];
                int bottom = r;
                while (bottom + 1 < rows && formatKey[size_t(bottom + 1)][size_t(c)] == key)
                    ++bottom;
                if (key >= 0) {
                    css::table::CellRangeAddress a;
                    a.StartColumn = a.EndColumn = c;
                    a.StartRow = r;
                    a.EndRow = bottom;
                    byKey[key].push_back(a);
                }
                r = bottom + 1;
            }
        }
        std::vector<NumberFormatGroup> groups;
        for (const auto &[key, addresses] : byKey)
            groups.push_back(
                {key, css::uno::Sequence<css::table::CellRangeAddress>(addresses.data(), sal_Int32(addresses.size()))});
        return groups;
    }
};

RangeSum::RangeSum(Worksheet target)
    : d(std::make_shared<RangeSumData>())
{
    d->target = target.d;
}

void RangeSum::add(const Range &source)
{
    guarded("Range.PasteSpecial", [&] {
        if (source.isNull() || !d->target)
            throw CalcError(QStringLiteral("Nothing to paste"));
        const CellRect src = source.rect();
        const CellRect dst{1, 1, src.columnCount(), src.rowCount()};
        const auto &from = *source.worksheet().d;
        ValueBlock incoming = ValueBlock::read(from, src);
        // A date adds as the number its day has in the merged workbook.
        shiftDates(incoming.values, from, src, dayShift(*from.book, *d->target->book));
        d->grow(dst.lastRow, dst.lastColumn);
        for (int r = 0; r < incoming.rowCount(); ++r) {
            for (int c = 0; c < int(incoming.values[r].getLength()); ++c) {
                // A formula already on the sheet goes on computing from the
                // summed cells it refers to.
                if (d->formula[size_t(r)][size_t(c)])
                    continue;
                d->sums.pasteOnto(r, c, incoming, r, c, true);
                d->reached[size_t(r)][size_t(c)] = 1;
            }
        }
        d->keepFormats(guarded("Range.NumberFormat", [&] { return readNumberFormats(from, src, *d->target, dst); }));
    });
}

void RangeSum::write()
{
    guarded("Range.Value", [&] {
        if (d->rows == 0)
            return;
        ValueBlock::Mask keep(size_t(d->rows));
        for (int r = 0; r < d->rows; ++r) {
            keep[size_t(r)].resize(size_t(d->columns));
            for (int c = 0; c < d->columns; ++c)
                keep[size_t(r)][size_t(c)] = d->formula[size_t(r)][size_t(c)] || !d->reached[size_t(r)][size_t(c)];
        }
        d->sums.write(cellRange(*d->target, {1, 1, d->columns, d->rows}), keep);
        writeNumberFormats(*d->target, d->formatGroups());
        const auto target = d->target;
        *d = RangeSumData();
        d->target = target;
    });
}

} // namespace calc
