#pragma once

// The engine objects behind the layer's handles; internal to the layer.

#include "CellAddress.h"
#include "EngineProcess.h"
#include "UnoSupport.h"

#include <QHash>
#include <QPair>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/datatransfer/XTransferable.hpp>
#include <com/sun/star/datatransfer/XTransferableSupplier.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/sheet/XSpreadsheets2.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <memory>
#include <optional>
#include <vector>

namespace calc {

struct WorkbookData;

struct ApplicationData
{
    std::unique_ptr<EngineProcess> process;
    std::vector<std::shared_ptr<WorkbookData>> books;
    std::weak_ptr<WorkbookData> active;
    bool visible = false;
    bool askToUpdateLinks = true;

    void forget(const WorkbookData *book);
    void showFrames(bool visible);
    // A new empty workbook of this instance, not yet among its open ones.
    std::shared_ptr<WorkbookData> newWorkbook(bool hidden);
};

struct WorkbookData
{
    std::weak_ptr<ApplicationData> app;
    uno::Reference<uno::css::sheet::XSpreadsheetDocument> doc;
    uno::Reference<uno::css::frame::XModel> model;
    QString path;
    QString title;
    bool closed = false;

    // Tells documents apart for as long as the program runs, also after
    // one is closed and another takes its place in memory.
    const quint64 serial = nextSerial();
    // Number formats of other documents already brought into this one: the
    // other document's serial and format key, and the key here.
    QHash<QPair<quint64, sal_Int32>, sal_Int32> importedFormats;
    // The keys here of the format codes brought in, with their locales.
    QHash<QString, sal_Int32> formatKeysByCode;

    void checkOpen() const;
    uno::Reference<uno::css::sheet::XSpreadsheetView> view() const;
    uno::Reference<uno::css::view::XSelectionSupplier> selectionSupplier() const;
    uno::Reference<uno::css::datatransfer::XTransferableSupplier> transferSupplier() const;
    uno::Reference<uno::css::frame::XController> controller() const;
    uno::Reference<uno::css::container::XIndexAccess> sheets() const;
    uno::Reference<uno::css::container::XNameAccess> sheetsByName() const;
    uno::Reference<uno::css::sheet::XSpreadsheets2> sheetCopier() const;
    uno::Reference<uno::css::util::XNumberFormats> numberFormats() const;
    // The null date as a Julian day; read once, a date system does not
    // change while the layer works on a document.
    qint64 nullDay() const;
    void setNullDay(qint64 day);
    // Whether the number format `key` shows a day (a date, or a date with a
    // time); a time or a duration alone does not.
    bool showsDay(sal_Int32 key) const;
    // The import filter the document was loaded with, empty for a new one;
    // read once, as the layer only saves a document in its own format or
    // saves copies, which leave the document's format as it is.
    QString filterName() const;
    // Whether the document holds links to other files; read once, as the
    // layer never updates or adds any in a source.
    bool linksOtherFiles() const;
    // The links to other files the document holds now: a paste may add one.
    int linkCount() const;

    // The sheet the view shows. While the instance is hidden only this layer
    // moves the view, so the sheet it shows is known without asking, and a
    // sheet made active is shown only once something needs the view (a
    // selection, a copy, a paste, a save, or the user's eyes): a sheet made
    // active and left again costs no engine call.
    void activateSheet(const uno::Reference<uno::css::sheet::XSpreadsheet> &sheet);
    uno::Reference<uno::css::sheet::XSpreadsheet> activeSheet() const;
    // Makes the view show `sheet` now.
    void showSheet(const uno::Reference<uno::css::sheet::XSpreadsheet> &sheet);
    // Makes the view show the sheet made active last, if it does not yet.
    void showActiveSheet();
    // Selects `rect` on `sheet` and makes the sheet active. While the
    // instance is hidden the selection waits, as an activation does, until
    // the view is needed: each sheet keeps the last one made on it.
    void select(const uno::Reference<uno::css::sheet::XSpreadsheet> &sheet, const CellRect &rect);
    // Selects at once, for what acts on the view's selection.
    void selectNow(const uno::Reference<uno::css::sheet::XSpreadsheet> &sheet, const CellRect &rect);
    // After sheets were added or removed the view may show another sheet.
    void forgetShownSheet();

private:
    static quint64 nextSerial();

    // Every call to the engine is a round trip; a loaded document keeps its
    // view and its sheet container, so they are fetched once.
    mutable uno::Reference<uno::css::sheet::XSpreadsheetView> m_view;
    mutable uno::Reference<uno::css::view::XSelectionSupplier> m_selectionSupplier;
    mutable uno::Reference<uno::css::datatransfer::XTransferableSupplier> m_transferSupplier;
    mutable uno::Reference<uno::css::container::XIndexAccess> m_sheets;
    mutable uno::Reference<uno::css::container::XNameAccess> m_sheetsByName;
    mutable uno::Reference<uno::css::sheet::XSpreadsheets2> m_sheetCopier;
    mutable std::optional<QString> m_filterName;
    mutable uno::Reference<uno::css::util::XNumberFormats> m_formats;
    mutable std::optional<qint64> m_nullDay;
    mutable QHash<sal_Int32, bool> m_dayFormats;
    mutable std::optional<bool> m_linksOtherFiles;
    mutable uno::Reference<uno::css::container::XIndexAccess> m_links;
    mutable uno::Reference<uno::css::sheet::XSpreadsheet> m_shownSheet; // known while hidden
    uno::Reference<uno::css::sheet::XSpreadsheet> m_activeSheet;        // made active, not yet shown
    struct PendingSelection
    {
        uno::Reference<uno::css::sheet::XSpreadsheet> sheet;
        CellRect rect;
    };
    std::vector<PendingSelection> m_pendingSelections;

    void forgetPendingSelection(const uno::Reference<uno::css::sheet::XSpreadsheet> &sheet);
    void makePendingSelections();

    bool hidden() const;
};

struct WorksheetData
{
    std::shared_ptr<WorkbookData> book;
    uno::Reference<uno::css::sheet::XSpreadsheet> sheet;

    int index() const; // 0-based position
};

class ScratchBook;

// The copy buffer's content: the engine's transferable for Paste and the
// source rectangle for the value-based paste special.
struct CopyBufferData
{
    uno::Reference<uno::css::datatransfer::XTransferable> transferable;
    std::shared_ptr<WorksheetData> sheet;
    CellRect rect;
    // Where the transferable came from when `sheet`'s own workbook could not
    // show it; kept open while a paste may need it.
    std::shared_ptr<ScratchBook> scratch;

    static CopyBufferData &instance();
};

// Closes a document without asking anybody; one the engine lost already is
// left as it is.
void closeComponent(const uno::Reference<uno::css::lang::XComponent> &component);

uno::Reference<uno::css::table::XCellRange> cellRange(const WorksheetData &sheet, const CellRect &rect);
// The engine's 0-based range address as a rectangle of 1-based rows and
// columns.
CellRect rectOf(const uno::css::table::CellRangeAddress &address);

} // namespace calc
