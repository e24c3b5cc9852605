#include "LayerData.h"

#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>

namespace calc {

using namespace uno;

void WorkbookData::checkOpen() const
{
    if (closed)
        throw CalcError(QStringLiteral("The workbook %1 is closed").arg(title));
}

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
    if (!m_view.is())
        m_view.set(controller(), UNO_QUERY_THROW);
    return m_view;
}

quint64 WorkbookData::nextSerial()
{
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

Reference<css::container::XIndexAccess> WorkbookData::sheets() const
{
    checkOpen();
    if (!m_sheets.is())
        m_sheets.set(doc->getSheets(), UNO_QUERY_THROW);
    return m_sheets;
}

int WorksheetData::index() const
{
    book->checkOpen();
    Reference<css::sheet::XCellRangeAddressable> a(sheet, UNO_QUERY_THROW);
    return a->getRangeAddress().Sheet;
}

CopyBufferData &CopyBufferData::instance()
{
    static CopyBufferData data;
    return data;
}

Reference<css::table::XCellRange> cellRange(const WorksheetData &sheet, const CellRect &rect)
{
    sheet.book->checkOpen();
    return sheet.sheet->getCellRangeByPosition(rect.firstColumn - 1, rect.firstRow - 1, rect.lastColumn - 1,
                                               rect.lastRow - 1);
}

} // namespace calc
