#include "ValueBlock.h"

#include "PasteSupport.h"

#include <QStringList>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/text/XTextRange.hpp>

namespace calc {

using namespace uno;

namespace {

bool isNumber(const css::uno::Any &any, double *value)
{
    return any >>= *value;
}

bool isText(const css::uno::Any &any, rtl::OUString *text)
{
    return any >>= *text;
}

bool isBlank(const css::uno::Any &any)
{
    rtl::OUString text;
    return isText(any, &text) && text.isEmpty();
}

// A cell the engine gave no value for: it shows an error, or, where it does
// not, it is blank.
bool isNoValue(const css::uno::Any &any)
{
    return !any.hasValue();
}

} // namespace

ValueBlock ValueBlock::read(const WorksheetData &sheet, const CellRect &rect)
{
    return read(cellRange(sheet, rect));
}

ValueBlock ValueBlock::read(const Reference<css::table::XCellRange> &range)
{
    ValueBlock block;
    block.values = Reference<css::sheet::XCellRangeData>(range, UNO_QUERY_THROW)->getDataArray();
    auto *rows = block.values.getArray();
    for (sal_Int32 r = 0; r < block.values.getLength(); ++r) {
        auto *cells = rows[r].getArray();
        for (sal_Int32 c = 0; c < rows[r].getLength(); ++c) {
            if (!isNoValue(cells[c]))
                continue;
            // Errors are rare: each costs a call of its own.
            const Reference<css::text::XTextRange> cell(range->getCellByPosition(c, r), UNO_QUERY_THROW);
            const QString shown = toQ(cell->getString());
            cells[c] <<= rtl::OUString();
            if (!shown.isEmpty())
                block.setError(r, c, shown);
        }
    }
    return block;
}

void ValueBlock::setError(int row, int column, const QString &text)
{
    m_errors.insert({row, column}, text);
    values.getArray()[row].getArray()[column] <<= rtl::OUString();
}

void ValueBlock::clearError(int row, int column)
{
    m_errors.remove({row, column});
}

void ValueBlock::pasteOnto(int row, int column, const ValueBlock &incoming, int inRow, int inColumn, bool add)
{
    css::uno::Any &cell = values.getArray()[row].getArray()[column];
    const css::uno::Any &from = incoming.values[inRow][inColumn];
    const QString fromError = incoming.error(inRow, inColumn);
    const QString ownError = error(row, column);
    rtl::OUString text;
    if (!fromError.isEmpty()) {
        if (add && isText(cell, &text) && !text.isEmpty())
            return; // text stays text
        setError(row, column, fromError);
        return;
    }
    if (isBlank(from))
        return; // blanks add nothing and erase nothing
    if (!ownError.isEmpty()) {
        if (add)
            return; // an error stays an error
        clearError(row, column);
        cell = from;
        return;
    }
    double value = 0, base = 0;
    if (!add) {
        cell = from;
    } else if (isNumber(from, &value)) {
        if (isNumber(cell, &base))
            cell <<= base + value;
        else if (isBlank(cell))
            cell = from;
        // else text stays text
    } else if (isBlank(cell)) {
        cell = from;
    }
}

void ValueBlock::write(const Reference<css::table::XCellRange> &target, const Mask &keep) const
{
    const sal_Int32 rows = values.getLength();
    if (rows == 0)
        return;
    if (m_errors.isEmpty() && keep.empty()) {
        Reference<css::sheet::XCellRangeData>(target->getCellRangeByPosition(0, 0, values[0].getLength() - 1, rows - 1),
                                              UNO_QUERY_THROW)
            ->setDataArray(values);
        return;
    }
    // Errors are written as formulas after the rest, so they are kept out of
    // the values write.
    Mask around(static_cast<size_t>(rows));
    for (sal_Int32 r = 0; r < rows; ++r) {
        around[size_t(r)] = keep.empty() ? std::vector<char>(size_t(values[r].getLength()), 0) : keep[size_t(r)];
    }
    for (auto it = m_errors.cbegin(); it != m_errors.cend(); ++it)
        around[size_t(it.key().first)][size_t(it.key().second)] = 1;
    writeAround(target, values, around);
    for (auto it = m_errors.cbegin(); it != m_errors.cend(); ++it) {
        const auto [r, c] = it.key();
        if (!keep.empty() && keep[size_t(r)][size_t(c)])
            continue;
        target->getCellByPosition(c, r)->setFormula(toO(errorFormula(it.value())));
    }
}

QString ValueBlock::errorFormula(const QString &text)
{
    // The engine takes each of a workbook's error values as a constant in a
    // formula; an error of its own making has no counterpart a workbook
    // keeps, and comes closest to a wrong kind of value.
    static const QStringList known{QStringLiteral("#DIV/0!"), QStringLiteral("#N/A"),   QStringLiteral("#VALUE!"),
                                   QStringLiteral("#REF!"),   QStringLiteral("#NAME?"), QStringLiteral("#NUM!"),
                                   QStringLiteral("#NULL!")};
    return QLatin1Char('=') + (known.contains(text) ? text : QStringLiteral("#VALUE!"));
}

} // namespace calc
