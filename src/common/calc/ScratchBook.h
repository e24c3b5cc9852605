#pragma once

// Internal to the automation layer.

#include "CellAddress.h"
#include "LayerData.h"

#include <memory>

namespace calc {

// A hidden workbook of the layer's own holding a copy of one sheet, for
// copying through the view a sheet its own workbook will not show: a hidden
// sheet of a workbook whose structure is protected. The workbook closes
// when the last share of it goes.
class ScratchBook
{
public:
    // Copies `sheet` into a new hidden workbook of its engine, which counts
    // dates as the sheet's workbook does.
    static std::shared_ptr<ScratchBook> import(const WorksheetData &sheet);
    ~ScratchBook();
    ScratchBook(const ScratchBook &) = delete;
    ScratchBook &operator=(const ScratchBook &) = delete;

    // The engine's transferable of `rect` of the copy.
    uno::Reference<uno::css::datatransfer::XTransferable> copy(const CellRect &rect);

private:
    ScratchBook() = default;

    std::shared_ptr<WorksheetData> m_source;
    std::shared_ptr<WorkbookData> m_book;
    uno::Reference<uno::css::sheet::XSpreadsheet> m_sheet;
};

} // namespace calc
