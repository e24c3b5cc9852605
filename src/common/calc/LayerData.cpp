/*
 * Gives a workbook's engine objects lazy caches and guards, and adds a few shared helpers. Each
 * accessor first calls checkOpen, then fetches its interface or setting once and keeps it. While
 * the instance is hidden, sheet activations and selections are only recorded.
 * makePendingSelections replays them when showSheet or showActiveSheet needs the view. The free
 * functions convert between the layer's 1-based CellRect and the engine's 0-based addresses, close
 * documents quietly, and hold the single copy buffer.
 */
#include "LayerData.h"

#include <QDate>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XExternalDocLinks.hpp>
#include <com/sun/star/util/Date.hpp>
#include <com/sun/star/util/NumberFormat.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>

namespace calc {

using namespace uno;

namespace {

// The interface kept in `cache`, asked of what `from` gives the first time
// only: each later use then costs no round trip.
template <class T, class F> const Reference<T> &kept(Reference<T> &cache, F &&from)
{
    // Filled only while the cache is empty. With UNO_QUERY_THROW a missing interface throws and
    // leaves the cache empty, so the next call asks again.
    if (!cache.is())
        cache.set(from(), UNO_QUERY_THROW);
    return cache;
}

} // namespace

// Every accessor below starts here, so a closed workbook fails with its title in the message
// instead of reaching a disposed engine object.
void WorkbookData::checkOpen() const
{
    if (closed)
        throw CalcError(QStringLiteral("The workbook %1 is closed").arg(title));
}

// Not cached: the current controller is asked on each call, and a document without a view throws
// here.
Reference<css::frame::XController> WorkbookData::controller() const
{
    checkOpen();
    Reference<css::frame::XController> c = model->getCurrentController();
    if (!c.is())
        throw CalcError(QStringLiteral("The workbook %1 has no view").arg(title));
    return c;
}

Reference<css::sheet::XSpreadsheetView> WorkbookData::view() const
{
    checkOpen();
    // The view is the controller queried as XSpreadsheetView. The selection and transfer suppliers
    // are further interfaces of that same view object, so the first use of either also fetches and
    // keeps the view.
    return kept(m_view, [&] { return controller(); });
}

Reference<css::view::XSelectionSupplier> WorkbookData::selectionSupplier() const
{
    checkOpen();
    return kept(m_selectionSupplier, [&] { return view(); });
}

Reference<css::datatransfer::XTransferableSupplier> WorkbookData::transferSupplier() const
{
    checkOpen();
    return kept(m_transferSupplier, [&] { return view(); });
}

quint64 WorkbookData::nextSerial()
{
    // One counter for all workbooks, starting at 1; a serial is never handed out twice while the
    // program runs.
    static quint64 last = 0;
    return ++last;
}

Reference<css::util::XNumberFormats> WorkbookData::numberFormats() const
{
    checkOpen();
    if (!m_formats.is())
        m_formats = Reference<css::util::XNumberFormatsSupplier>(doc, UNO_QUERY_THROW)->getNumberFormats();
    return m_formats;
}

qint64 WorkbookData::nullDay() const
{
    checkOpen();
    if (!m_nullDay) {
        const Reference<css::beans::XPropertySet> settings(doc, UNO_QUERY_THROW);
        css::util::Date date;
        if (!(settings->getPropertyValue("NullDate") >>= date))
            throw CalcError(QStringLiteral("The workbook %1 gives no null date").arg(title));
        // Kept as a Julian day, so the difference of two documents' null days is a plain count of
        // days.
        m_nullDay = QDate(date.Year, date.Month, date.Day).toJulianDay();
    }
    return *m_nullDay;
}

void WorkbookData::setNullDay(qint64 day)
{
    checkOpen();
    const QDate date = QDate::fromJulianDay(day);
    css::util::Date value(sal_uInt16(date.day()), sal_uInt16(date.month()), sal_Int16(date.year()));
    Reference<css::beans::XPropertySet>(doc, UNO_QUERY_THROW)->setPropertyValue("NullDate", css::uno::Any(value));
    // Written to the engine first, then cached, so the next nullDay() returns `day` without a
    // call.
    m_nullDay = day;
}

bool WorkbookData::showsDay(sal_Int32 key) const
{
    // A key seen before is answered from the cache with no engine call; only a miss reaches
    // numberFormats() and its open check.
    const auto known = m_dayFormats.constFind(key);
    if (known != m_dayFormats.constEnd())
        return *known;
    sal_Int16 type = 0;
    numberFormats()->getByKey(key)->getPropertyValue("Type") >>= type;
    // Type is a bit set: a date-time format carries the date bit too and counts, while a time or
    // duration alone lacks it.
    const bool day = (type & css::util::NumberFormat::DATE) != 0;
    m_dayFormats.insert(key, day);
    return day;
}

bool WorkbookData::linksOtherFiles() const
{
    checkOpen();
    if (!m_linksOtherFiles) {
        Reference<css::sheet::XExternalDocLinks> links;
        Reference<css::beans::XPropertySet>(doc, UNO_QUERY_THROW)->getPropertyValue("ExternalDocLinks") >>= links;
        // A document that gives no link container counts as linking no other files.
        m_linksOtherFiles = links.is() && links->getCount() > 0;
    }
    return *m_linksOtherFiles;
}

int WorkbookData::linkCount() const
{
    checkOpen();
    // The link container is kept, but its count is asked on every call, because a paste may add a
    // link.
    return int(kept(m_links, [&] {
                   Reference<css::sheet::XExternalDocLinks> links;
                   Reference<css::beans::XPropertySet>(doc, UNO_QUERY_THROW)->getPropertyValue("ExternalDocLinks") >>=
                       links;
                   return links;
               })->getCount());
}

Reference<css::container::XIndexAccess> WorkbookData::sheets() const
{
    checkOpen();
    return kept(m_sheets, [&] { return doc->getSheets(); });
}

Reference<css::container::XNameAccess> WorkbookData::sheetsByName() const
{
    checkOpen();
    // The name access and the copier are interfaces of the same sheet container fetched by
    // sheets().
    return kept(m_sheetsByName, [&] { return sheets(); });
}

Reference<css::sheet::XSpreadsheets2> WorkbookData::sheetCopier() const
{
    checkOpen();
    return kept(m_sheetCopier, [&] { return sheets(); });
}

QString WorkbookData::filterName() const
{
    checkOpen();
    if (!m_filterName) {
        rtl::OUString filter;
        // The filter is taken from the model's load arguments; with no FilterName argument the
        // cached result is the empty text.
        for (const auto &a : model->getArgs()) {
            if (a.Name == "FilterName")
                a.Value >>= filter;
        }
        m_filterName = toQ(filter);
    }
    return *m_filterName;
}

bool WorkbookData::hidden() const
{
    const auto instance = app.lock();
    // When the instance is gone (weak pointer expired) the workbook does not count as hidden.
    return instance && !instance->visible;
}

void WorkbookData::activateSheet(const Reference<css::sheet::XSpreadsheet> &sheet)
{
    checkOpen();
    // Hidden: only recorded, the view does not move, so m_shownSheet stays right. Visible: the
    // view is moved at once and the hidden-only cache is dropped.
    if (hidden()) {
        m_activeSheet = sheet;
        return;
    }
    m_shownSheet.clear();
    view()->setActiveSheet(sheet);
}

Reference<css::sheet::XSpreadsheet> WorkbookData::activeSheet() const
{
    checkOpen();
    // Order of answers: a sheet made active and not yet shown, then the sheet known to be shown
    // while hidden, then the view itself. Only while hidden is the answer remembered.
    if (m_activeSheet.is())
        return m_activeSheet;
    if (m_shownSheet.is() && hidden())
        return m_shownSheet;
    const Reference<css::sheet::XSpreadsheet> shown = view()->getActiveSheet();
    if (hidden())
        m_shownSheet = shown;
    return shown;
}

void WorkbookData::showSheet(const Reference<css::sheet::XSpreadsheet> &sheet)
{
    checkOpen();
    // Whatever the view is needed for next may read or act on selections.
    makePendingSelections();
    // The view is about to show `sheet`, so no activation is pending any more.
    m_activeSheet.clear();
    if (!hidden()) {
        m_shownSheet.clear();
        // Asking first spares the set when the visible view already shows the sheet.
        if (view()->getActiveSheet() != sheet)
            view()->setActiveSheet(sheet);
        return;
    }
    // Compared by proxy: while a sheet's proxy lives the bridge hands out
    // that one, and asking the engine would cost the call saved. A sheet
    // that came with another proxy is shown again, as it always was.
    if (m_shownSheet.get() == sheet.get())
        return;
    view()->setActiveSheet(sheet);
    m_shownSheet = sheet;
}

void WorkbookData::showActiveSheet()
{
    makePendingSelections();
    // A copy: showing it lets go of the sheet made active.
    const Reference<css::sheet::XSpreadsheet> sheet = m_activeSheet;
    if (sheet.is())
        showSheet(sheet);
}

void WorkbookData::select(const Reference<css::sheet::XSpreadsheet> &sheet, const CellRect &rect)
{
    checkOpen();
    if (!hidden()) {
        selectNow(sheet, rect);
        return;
    }
    // While hidden, a later selection on the same sheet replaces the earlier one, so each sheet
    // keeps only its last.
    activateSheet(sheet);
    forgetPendingSelection(sheet);
    m_pendingSelections.push_back({sheet, rect});
}

void WorkbookData::forgetPendingSelection(const Reference<css::sheet::XSpreadsheet> &sheet)
{
    // Compared by proxy, as in showSheet: a sheet reached through another proxy is not matched.
    std::erase_if(m_pendingSelections, [&](const PendingSelection &p) { return p.sheet.get() == sheet.get(); });
}

void WorkbookData::selectNow(const Reference<css::sheet::XSpreadsheet> &sheet, const CellRect &rect)
{
    forgetPendingSelection(sheet);
    showSheet(sheet);
    // From 1-based rectangle to the engine's 0-based column, row order: A1:B2 becomes (0, 0, 1,
    // 1).
    const auto range =
        sheet->getCellRangeByPosition(rect.firstColumn - 1, rect.firstRow - 1, rect.lastColumn - 1, rect.lastRow - 1);
    selectionSupplier()->select(css::uno::Any(range));
}

void WorkbookData::makePendingSelections()
{
    if (m_pendingSelections.empty())
        return;
    // Taken out first: each selection shows its sheet, and the sheet made
    // active last is shown again after them.
    const std::vector<PendingSelection> pending = std::exchange(m_pendingSelections, {});
    // Taken before the loop because each selectNow calls showSheet, which clears m_activeSheet.
    const Reference<css::sheet::XSpreadsheet> active = m_activeSheet;
    for (const PendingSelection &p : pending)
        selectNow(p.sheet, p.rect);
    if (active.is())
        showSheet(active);
}

void WorkbookData::forgetShownSheet()
{
    m_shownSheet.clear();
}

int WorksheetData::index() const
{
    book->checkOpen();
    // The position is the Sheet field of the sheet's own range address.
    Reference<css::sheet::XCellRangeAddressable> a(sheet, UNO_QUERY_THROW);
    return a->getRangeAddress().Sheet;
}

void closeComponent(const Reference<css::lang::XComponent> &component)
{
    // Closing passes true to close(). A component that cannot be closed is disposed, a null one is
    // left alone, and any engine exception is swallowed.
    try {
        Reference<css::util::XCloseable> closeable(component, UNO_QUERY);
        if (closeable.is())
            closeable->close(true);
        else if (component.is())
            component->dispose();
    } catch (const css::uno::Exception &) {
    }
}

CopyBufferData &CopyBufferData::instance()
{
    // One buffer per process, shared by every workbook and instance.
    static CopyBufferData data;
    return data;
}

Reference<css::table::XCellRange> cellRange(const WorksheetData &sheet, const CellRect &rect)
{
    sheet.book->checkOpen();
    return sheet.sheet->getCellRangeByPosition(rect.firstColumn - 1, rect.firstRow - 1, rect.lastColumn - 1,
                                               rect.lastRow - 1);
}

CellRect rectOf(const css::table::CellRangeAddress &a)
{
    // Each field shifts by one: an address with columns 0 to 2 and rows 0 to 4 becomes columns 1
    // to 3 and rows 1 to 5.
    return {a.StartColumn + 1, a.StartRow + 1, a.EndColumn + 1, a.EndRow + 1};
}

} // namespace calc
