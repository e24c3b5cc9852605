#pragma once

#include <QList>
#include <QString>

namespace calc {
class Worksheet;
}
class BlockStack;
class ProgressView;

// Moving data between a source sheet and a target sheet in blocks of whole
// rows, as the chaining and summing merges do.
namespace SheetBlocks {

enum class Role { First, Middle, Last };

// "1048576" when the path holds ".xlsx" or ".XLSX" (case-sensitive), else
// "65536"; it stays a text that goes behind a column letter.
QString rowLimit(const QString &path);

// The greatest row that an upward End reaches over the columns A to J from
// row `rowLimit`, or from the bottom of the used range when the sheet goes
// further down than its file name suggests; never below 1.
int scanLastDataRow(const calc::Worksheet &source, const QString &rowLimit);

// The count of columns of the sheet's used range: the block spans A to that
// column number.
int blockWidth(const calc::Worksheet &source);

// "A1:$H$120", "A3:$H$120" for a role's rows: header rows h dropped after the
// first block, footer rows t dropped before the last.
QString copyBlock(Role role, int h, int t, int lastDataRow, int width);

// Copies the role's block of `source` and pastes it onto the stack's target
// sheet: at A1 for a first block, else below the rows already there (used
// row count + 1). Values only pastes values and number formats. Rows that
// would land below row `targetRows` (the last row the merged workbook's
// format keeps) are left out; returns how many.
int copyBlockToSheet(const calc::Worksheet &source, BlockStack &stack, Role role, int h, int t, const QString &rowLimit,
                     bool valuesOnly, int targetRows = 1048576);

// Deletes every row that holds nothing, bottom up, sheet by sheet, showing
// the progress in `progress`.
void deleteEmptyRows(const QList<calc::Worksheet> &sheets, ProgressView &progress);

} // namespace SheetBlocks
