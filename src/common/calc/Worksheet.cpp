#include "Worksheet.h"

#include "LayerData.h"
#include "Range.h"
#include "Workbook.h"

#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/datatransfer/XTransferableSupplier.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSpreadsheets2.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

namespace calc {

using namespace uno;

namespace {

bool validSheetName(const QString &name)
{
    static const QString forbidden = QStringLiteral("[]*?:/\\");
    if (name.isEmpty() || name.size() > 31)
        return false;
    if (name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\'')))
        return false;
    for (QChar ch : name) {
        if (forbidden.contains(ch))
            return false;
    }
    return true;
}

} // namespace

QString Worksheet::name() const
{
    return guarded("Worksheet.Name", [&] {
        d->book->checkOpen();
        Reference<css::container::XNamed> named(d->sheet, UNO_QUERY_THROW);
        return toQ(named->getName());
    });
}

void Worksheet::setName(const QString &name)
{
    guarded("Worksheet.Name", [&] {
        if (!validSheetName(name))
            throw CalcError(QStringLiteral("A sheet cannot be named %1").arg(name));
        const int self = d->index();
        for (const Worksheet &other : parent().worksheets()) {
            if (other.d->index() != self && other.name().compare(name, Qt::CaseInsensitive) == 0)
                throw CalcError(QStringLiteral("Another sheet is named %1 already").arg(name));
        }
        Reference<css::container::XNamed> named(d->sheet, UNO_QUERY_THROW);
        named->setName(toO(name));
    });
}

void Worksheet::activate()
{
    guarded("Worksheet.Activate", [&] {
        d->book->view()->setActiveSheet(d->sheet);
        parent().activate();
    });
}

Workbook Worksheet::parent() const
{
    return Workbook(d->book);
}

int Worksheet::position() const
{
    return guarded("Worksheet.Index", [&] { return d->index() + 1; });
}

Range Worksheet::range(const QString &address) const
{
    const auto rect = CellAddress::parse(address);
    if (!rect)
        throw CalcError(QStringLiteral("Not a cell address: %1").arg(address));
    return Range(*this, *rect);
}

Range Worksheet::cell(int row, int column) const
{
    if (row < 1 || row > CellAddress::maxRows || column < 1 || column > CellAddress::maxColumns)
        throw CalcError(QStringLiteral("No cell at row %1, column %2").arg(row).arg(column));
    return Range(*this, {column, row, column, row});
}

Range Worksheet::cells() const
{
    return Range(*this, {1, 1, CellAddress::maxColumns, CellAddress::maxRows});
}

Range Worksheet::rows(int row) const
{
    if (row < 1 || row > CellAddress::maxRows)
        throw CalcError(QStringLiteral("No row %1").arg(row));
    return Range(*this, {1, row, CellAddress::maxColumns, row});
}

Range Worksheet::columns(const QString &columns) const
{
    const QString spec = columns.contains(QLatin1Char(':')) ? columns : columns + QLatin1Char(':') + columns;
    const auto rect = CellAddress::parse(spec);
    if (!rect || rect->firstRow != 1 || rect->lastRow != CellAddress::maxRows)
        throw CalcError(QStringLiteral("Not a column range: %1").arg(columns));
    return Range(*this, *rect);
}

Range Worksheet::usedRange() const
{
    return guarded("UsedRange", [&] {
        d->book->checkOpen();
        Reference<css::sheet::XSheetCellCursor> cursor = d->sheet->createCursor();
        Reference<css::sheet::XUsedAreaCursor> used(cursor, UNO_QUERY_THROW);
        used->gotoStartOfUsedArea(false);
        used->gotoEndOfUsedArea(true);
        Reference<css::sheet::XCellRangeAddressable> a(cursor, UNO_QUERY_THROW);
        const auto addr = a->getRangeAddress();
        return Range(*this, {addr.StartColumn + 1, addr.StartRow + 1, addr.EndColumn + 1, addr.EndRow + 1});
    });
}

void Worksheet::paste()
{
    guarded("Worksheet.Paste", [&] {
        const CopyBufferData &buffer = CopyBufferData::instance();
        if (!buffer.transferable.is())
            throw CalcError(QStringLiteral("Nothing to paste"));
        const auto view = d->book->view();
        if (view->getActiveSheet() != d->sheet)
            view->setActiveSheet(d->sheet);
        Reference<css::datatransfer::XTransferableSupplier> supplier(view, UNO_QUERY_THROW);
        supplier->insertTransferable(buffer.transferable);
    });
}

void Worksheet::pasteSpecial(int format)
{
    throw CalcError(QStringLiteral("Worksheet.PasteSpecial %1 is not supported").arg(format));
}

void Worksheet::remove()
{
    guarded("Worksheet.Delete", [&] {
        d->book->checkOpen();
        d->book->doc->getSheets()->removeByName(toO(name()));
    });
}

void Worksheet::copyAfter(const Worksheet &after) const
{
    guarded("Worksheet.Copy", [&] {
        d->book->checkOpen();
        Reference<css::sheet::XSpreadsheets2> target(after.d->book->doc->getSheets(), UNO_QUERY_THROW);
        const int index = after.d->index() + 1;
        target->importSheet(d->book->doc, toO(name()), sal_Int32(index));
    });
}

bool Worksheet::operator==(const Worksheet &other) const
{
    if (!d || !other.d)
        return d == other.d;
    // Proxies of one engine object need not be the same proxy, so compare
    // where the sheets stand.
    return d->book == other.d->book && d->index() == other.d->index();
}

} // namespace calc
