#include "ScratchBook.h"

#include "PasteSupport.h"

#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/lang/XComponent.hpp>

namespace calc {

using namespace uno;

std::shared_ptr<ScratchBook> ScratchBook::import(const WorksheetData &sheet)
{
    const auto app = sheet.book->app.lock();
    if (!app)
        throw CalcError(QStringLiteral("The sheet's engine is gone"));
    std::shared_ptr<ScratchBook> scratch(new ScratchBook);
    // Hidden whatever the instance is: nobody is meant to see it.
    scratch->m_book = app->newWorkbook(true);
    scratch->m_book->app = app;
    scratch->m_book->title = QStringLiteral("~scratch~");
    scratch->m_book->setNullDay(sheet.book->nullDay());
    scratch->m_source = std::make_shared<WorksheetData>(sheet);
    const rtl::OUString name = Reference<css::container::XNamed>(sheet.sheet, UNO_QUERY_THROW)->getName();
    const sal_Int32 at = scratch->m_book->sheetCopier()->importSheet(sheet.book->doc, name, 0);
    scratch->m_sheet.set(scratch->m_book->sheets()->getByIndex(at), UNO_QUERY_THROW);
    // The engine shows every sheet it copies in, so the view can copy from
    // it; the workbook's own sheets stay as they were made.
    return scratch;
}

ScratchBook::~ScratchBook()
{
    if (m_book)
        closeComponent(Reference<css::lang::XComponent>(m_book->model, UNO_QUERY));
}

Reference<css::datatransfer::XTransferable> ScratchBook::copy(const CellRect &rect)
{
    // The copy's references to the source's other sheets link to the
    // source's file, and a link goes through the view's copy broken: the
    // cells take the values the source shows first.
    const WorksheetData copy{m_book, m_sheet};
    keepLinkedValues(*m_source, rect, copy, rect);
    m_book->selectNow(m_sheet, rect);
    return m_book->transferSupplier()->getTransferable();
}

} // namespace calc
