#pragma once

// Internal to the automation layer: what the value pastes share.

#include "CellAddress.h"
#include "LayerData.h"

#include <com/sun/star/table/CellRangeAddress.hpp>
#include <vector>

namespace calc {

// Cells that take one number format: its key and where the cells stand.
struct NumberFormatGroup
{
    sal_Int32 key = 0;
    uno::css::uno::Sequence<uno::css::table::CellRangeAddress> addresses;
};

// The cells of `range` by number format: the key in the range's own
// document and where the cells stand.
std::vector<NumberFormatGroup> numberFormatGroups(const uno::Reference<uno::css::table::XCellRange> &range);

// The number formats of the cells of `src`, mapped into the target document,
// for the cells of `dst` they would go onto; the sheet of `to` is named in
// the addresses when they are written.
std::vector<NumberFormatGroup> readNumberFormats(const WorksheetData &from, const CellRect &src,
                                                 const WorksheetData &to, const CellRect &dst);
void writeNumberFormats(const WorksheetData &to, const std::vector<NumberFormatGroup> &groups);

// Gives each cell of `dst` the number format of its cell in `src`, mapped
// into the target document.
void copyNumberFormats(const WorksheetData &from, const CellRect &src, const WorksheetData &to, const CellRect &dst);

// Every cell of `landed` on `target` that links to another file, or whose
// cell of `rect` on `source` does, takes the value its source cell shows.
void keepLinkedValues(const WorksheetData &source, const CellRect &rect, const WorksheetData &target,
                      const CellRect &landed);

// Writes the values from the target range's top-left cell on, but for the
// cells marked to keep what they hold.
void writeAround(const uno::Reference<uno::css::table::XCellRange> &target,
                 const uno::css::uno::Sequence<uno::css::uno::Sequence<uno::css::uno::Any>> &values,
                 const std::vector<std::vector<char>> &keep);

} // namespace calc
