#include "RangeSum.h"

#include "DaySerials.h"
#include "FormulaReferences.h"
#include "PasteSupport.h"
#include "Range.h"
#include "ValueBlock.h"

#include <QLocale>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangeFormula.hpp>
#include <map>

namespace calc {

using namespace uno;

struct RangeSumData
{
    std::shared_ptr<WorksheetData> target;
    // The sheets whose cells the sums go to, this one among them.
    std::vector<std::shared_ptr<WorksheetData>> summed;
    int rows = 0;
    int columns = 0;
    // What each cell from A1 holds now, whether it holds a formula (kept
    // as it is), and whether a block reached it (written at the end).
    ValueBlock sums;
    std::vector<std::vector<char>> formula;
    std::vector<std::vector<char>> reached;
    // The sheet's formulas by cell, and what later blocks brought onto
    // them: the numbers they add up to, or the first error among them.
    QHash<ValueBlock::Cell, QString> formulaText;
    QHash<ValueBlock::Cell, double> addedOntoFormula;
    QHash<ValueBlock::Cell, QString> errorOntoFormula;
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
                if (formula[size_t(r)][size_t(c)])
                    formulaText.insert({r, c}, toQ(formulas[r][c]));
            }
        }
        rows = toRows;
        columns = toColumns;
    }

    void addOntoFormula(int row, int column, const ValueBlock &incoming)
    {
        const ValueBlock::Cell key{row, column};
        double number = 0;
        if (const QString error = incoming.error(row, column); !error.isEmpty()) {
            if (!errorOntoFormula.contains(key))
                errorOntoFormula.insert(key, error);
        } else if (incoming.values[row][column] >>= number) {
            addedOntoFormula[key] += number;
        }
    }

    // A formula that reads summed cells goes on computing from them: adding
    // the later files' values to it would count them twice. One that reads
    // none (arithmetic typed in, or cells of sheets not summed) has them
    // added as a paste with Add does: its own result plus theirs.
    void writeOntoFormulas() const
    {
        if (addedOntoFormula.isEmpty() && errorOntoFormula.isEmpty())
            return;
        QSet<int> sheets;
        for (const auto &sheet : summed)
            sheets.insert(sheet->index());
        const int own = target->index();
        sheets.insert(own);
        QSet<ValueBlock::Cell> keys(addedOntoFormula.keyBegin(), addedOntoFormula.keyEnd());
        keys.unite(QSet<ValueBlock::Cell>(errorOntoFormula.keyBegin(), errorOntoFormula.keyEnd()));
        for (const ValueBlock::Cell &key : std::as_const(keys)) {
            const auto [row, column] = key;
            const QString formula = formulaText.value(key);
            const QString error = errorOntoFormula.value(key);
            const double added = addedOntoFormula.value(key);
            if (error.isEmpty() && added == 0)
                continue;
            if (FormulaReferences::mayRead(*target, row, column, formula, own, sheets))
                continue;
            target->sheet->getCellByPosition(column, row)
                ->setFormula(toO(error.isEmpty() ? formulaPlus(formula, added) : ValueBlock::errorFormula(error)));
        }
    }

    // "=2+15" and 17 give "=(2+15)+17".
    static QString formulaPlus(const QString &formula, double added)
    {
        const QString number = QString::number(std::abs(added), 'g', QLocale::FloatingPointShortest);
        return QStringLiteral("=(%1)%2%3").arg(formula.mid(1), added < 0 ? "-" : "+", number);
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

RangeSum::RangeSum(Worksheet target, const QList<Worksheet> &summed)
    : d(std::make_shared<RangeSumData>())
{
    d->target = target.d;
    for (const Worksheet &sheet : summed) {
        if (!sheet.isNull())
            d->summed.push_back(sheet.d);
    }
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
                if (d->formula[size_t(r)][size_t(c)]) {
                    d->addOntoFormula(r, c, incoming);
                    continue;
                }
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
        d->writeOntoFormulas();
        writeNumberFormats(*d->target, d->formatGroups());
        const auto target = d->target;
        const auto summed = d->summed;
        *d = RangeSumData();
        d->target = target;
        d->summed = summed;
    });
}

} // namespace calc
