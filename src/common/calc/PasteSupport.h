#pragma once

// Internal to the automation layer: what the value pastes share.

#include "CellAddress.h"
#include "LayerData.h"

#include <vector>

namespace calc {

// Gives each cell of `dst` the number format of its cell in `src`, mapped
// into the target document.
void copyNumberFormats(const WorksheetData &from, const CellRect &src, const WorksheetData &to, const CellRect &dst);

// What a pasted cell leaves on a target cell that holds `old` and no
// formula: blanks leave it alone; with `add` a number is added onto a
// number, and whatever meets text keeps the text.
void pasteOnto(uno::css::uno::Any &cell, const uno::css::uno::Any &old, bool add);

// Writes the values from the target range's top-left cell on, but for the
// cells marked to keep what they hold.
void writeAround(const uno::Reference<uno::css::table::XCellRange> &target,
                 const uno::css::uno::Sequence<uno::css::uno::Sequence<uno::css::uno::Any>> &values,
                 const std::vector<std::vector<char>> &keep);

} // namespace calc
