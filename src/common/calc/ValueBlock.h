#pragma once

// Internal to the automation layer: a rectangle's values as the value pastes
// read and write them.

#include "CellAddress.h"
#include "LayerData.h"

#include <QHash>
#include <QString>
#include <utility>
#include <vector>

namespace calc {

// The engine hands a cell that shows an error out as no value at all, and a
// write of no value after a text in a row can end the engine. So an error is
// kept apart as the text it shows, its cell left empty in `values`, and it is
// written back as a formula that gives the same error.
class ValueBlock
{
public:
    using Grid = uno::css::uno::Sequence<uno::css::uno::Sequence<uno::css::uno::Any>>;
    using Mask = std::vector<std::vector<char>>;
    // A cell of the block: its row and column, from 0.
    using Cell = std::pair<int, int>;

    ValueBlock() = default;
    // The values of `rect` on `sheet`: numbers, texts (empty for a blank
    // cell) and errors.
    static ValueBlock read(const WorksheetData &sheet, const CellRect &rect);
    // The values of `range`, read from its top-left cell.
    static ValueBlock read(const uno::Reference<uno::css::table::XCellRange> &range);

    Grid values;

    int rowCount() const { return int(values.getLength()); }
    // The text of the error the cell shows, empty when it shows none; rows
    // and columns count from 0.
    QString error(int row, int column) const { return m_errors.value({row, column}); }
    void setError(int row, int column, const QString &text);
    void clearError(int row, int column);

    // What a pasted cell (`incoming`, its row and column) leaves on the cell
    // at `row`, `column` of this block, which holds no formula: blanks leave
    // it alone; with `add` a number is added onto a number, whatever meets
    // text keeps the text, and an error meets anything else as an error.
    void pasteOnto(int row, int column, const ValueBlock &incoming, int inRow, int inColumn, bool add);

    // Writes every cell from the target's top-left cell on, but for those
    // marked in `keep` (which may be empty: none kept).
    void write(const uno::Reference<uno::css::table::XCellRange> &target, const Mask &keep = {}) const;

    // The formula that gives the error a cell shows as `text`.
    static QString errorFormula(const QString &text);

private:
    QHash<Cell, QString> m_errors;
};

} // namespace calc
