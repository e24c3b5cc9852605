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

// The lowest row holding content in any column of the block (A to the used
// range's right-most column), looked for from row `rowLimit` up, or from the
// bottom of the used range when the sheet goes further down than its file
// name suggests; 1 for a sheet that holds nothing.
int scanLastDataRow(const calc::Worksheet &source, const QString &rowLimit);

// The number of the used range's right-most column: the block spans A to
// it, wherever the used range begins.
int blockWidth(const calc::Worksheet &source);

struct Extent
{
    int width = 1;
    int lastDataRow = 1;
};
// blockWidth and scanLastDataRow together, from one look at the used range.
Extent scanExtent(const calc::Worksheet &source, const QString &rowLimit);

// "A1:$H$120", "A3:$H$120" for a role's rows: header rows h dropped after the
// first block, footer rows t dropped before the last. An empty text when the
// bottom row lies above the top row (fewer rows than header and footer
// rows take): such a block copies nothing.
QString copyBlock(Role role, int h, int t, int lastDataRow, int width);

// What became of one block: rows left out below the format's last row, and
// whether a step that carries its cells failed (the sheet could not be
// reached, or the copy, the paste or the write failed).
struct Carried
{
    int rowsNotFitted = 0;
    bool failed = false;
};

// Copies the role's block of `source` and pastes it onto the stack's target
// sheet: at A1 for a first block, else in the row below the target's last
// used row (row 2 on an empty target). Values only pastes values and number
// formats. Rows that would land below row `targetRows` (the last row the
// merged workbook's format keeps) are left out and counted. A null source
// is a sheet that could not be reached.
Carried copyBlockToSheet(const calc::Worksheet &source, BlockStack &stack, Role role, int h, int t,
                         const QString &rowLimit, bool valuesOnly, int targetRows = 1048576);

// Deletes every row that holds nothing, from the used range's last row up to
// row 1, sheet by sheet, showing the progress in `progress`.
void deleteEmptyRows(const QList<calc::Worksheet> &sheets, ProgressView &progress);

} // namespace SheetBlocks
