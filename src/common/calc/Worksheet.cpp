#include "Worksheet.h"

#include "DaySerials.h"
#include "LayerData.h"
#include "Range.h"
#include "SideBySide.h"
#include "ValueBlock.h"
#include "Workbook.h"

#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/datatransfer/XTransferableSupplier.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangeFormula.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/sheet/XSpreadsheets2.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

namespace calc {

using namespace uno;

namespace {

bool validSheetName(const QString &name, int limit)
{
    static const QString forbidden = QStringLiteral("[]*?:/\\");
    if (name.isEmpty() || name.size() > limit)
        return false;
    if (name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\'')))
        return false;
    for (QChar ch : name) {
        if (forbidden.contains(ch))
            return false;
    }
    return true;
}

// A formula that points into another file: the file name stands quoted in
// front of a '#'.
bool isExternalReference(const rtl::OUString &formula)
{
    return formula.indexOf("'#") >= 0;
}

} // namespace

// Links to other files are never updated, and a copy into another document
// does not take their stored values along: such a cell would arrive as a
// bare formula showing nothing or an error. On the way, a reference to
// another sheet of the source turns into a link to the source file: it
// shows an error where the cell it reads links on to another file, a date's
// serial as the source counted it, and nothing once it is copied on within
// the target. So every cell that links to another file, in the source or in
// the copy, keeps what the source showed.
void keepLinkedValues(const WorksheetData &source, const CellRect &rect, const WorksheetData &target,
                      const CellRect &landed)
{
    const Reference<css::sheet::XCellRangesQuery> query(cellRange(target, landed), UNO_QUERY_THROW);
    const auto formulas = query->queryContentCells(sal_Int16(css::sheet::CellFlags::FORMULA));
    const int rowShift = rect.firstRow - landed.firstRow;
    const int columnShift = rect.firstColumn - landed.firstColumn;
    for (const auto &a : formulas->getRangeAddresses()) {
        const CellRect part = rectOf(a);
        const CellRect from{part.firstColumn + columnShift, part.firstRow + rowShift, part.lastColumn + columnShift,
                            part.lastRow + rowShift};
        const auto copied =
            Reference<css::sheet::XCellRangeFormula>(cellRange(target, part), UNO_QUERY_THROW)->getFormulaArray();
        const auto inSource =
            Reference<css::sheet::XCellRangeFormula>(cellRange(source, from), UNO_QUERY_THROW)->getFormulaArray();
        std::optional<ValueBlock> values;
        for (sal_Int32 r = 0; r < copied.getLength(); ++r) {
            for (sal_Int32 c = 0; c < copied[r].getLength(); ++c) {
                if (!isExternalReference(copied[r][c]) && !isExternalReference(inSource[r][c]))
                    continue;
                if (!values)
                    values = ValueBlock::read(source, from);
                const Reference<css::table::XCell> cell =
                    target.sheet->getCellByPosition(part.firstColumn - 1 + c, part.firstRow - 1 + r);
                double number = 0;
                if (const QString error = values->error(r, c); !error.isEmpty()) {
                    cell->setFormula(toO(ValueBlock::errorFormula(error)));
                } else if (values->values[r][c] >>= number) {
                    cell->setValue(number);
                } else {
                    rtl::OUString text;
                    values->values[r][c] >>= text;
                    Reference<css::text::XText>(cell, UNO_QUERY_THROW)->setString(text);
                }
            }
        }
    }
}

namespace {

// The cell a paste on the sheet lands at: the top-left cell of the view's
// selection once the sheet is the one shown.
Reference<css::sheet::XCellRangeAddressable> selectionOn(const WorksheetData &sheet)
{
    sheet.book->showSheet(sheet.sheet);
    return Reference<css::sheet::XCellRangeAddressable>(sheet.book->selectionSupplier()->getSelection(), UNO_QUERY);
}

// Without links in the target and with one null date, every copied formula
// computes what its source showed: no further engine call is spent on
// looking. A copy brings its links into the target, so the target is asked
// after it.
bool showsOtherValues(const WorkbookData &source, const WorkbookData &target)
{
    return dayShift(source, target) != 0 || source.linksOtherFiles() || target.linkCount() > 0;
}

// What a cell of the source showed arrives as it was: linked values kept,
// dates counted from the target's null date.
void keepShownValues(const WorksheetData &source, const CellRect &rect, const WorksheetData &target,
                     const CellRect &landed)
{
    if (!showsOtherValues(*source.book, *target.book))
        return;
    keepLinkedValues(source, rect, target, landed);
    shiftDates(target, landed, dayShift(*source.book, *target.book));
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
        if (!validSheetName(name, parent().sheetNameLimit()))
            throw CalcError(QStringLiteral("A sheet cannot be named %1").arg(name));
        // The names come in the sheets' order, all in one call.
        const QStringList names = parent().worksheetNames();
        const int self = d->index();
        for (int i = 0; i < names.size(); ++i) {
            if (i != self && names.at(i).compare(name, Qt::CaseInsensitive) == 0)
                throw CalcError(QStringLiteral("Another sheet is named %1 already").arg(name));
        }
        Reference<css::container::XNamed> named(d->sheet, UNO_QUERY_THROW);
        named->setName(toO(name));
    });
}

void Worksheet::activate()
{
    guarded("Worksheet.Activate", [&] {
        d->book->activateSheet(d->sheet);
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

bool Worksheet::isVisible() const
{
    return guarded("Worksheet.Visible", [&] {
        bool visible = true;
        Reference<css::beans::XPropertySet>(d->sheet, UNO_QUERY_THROW)->getPropertyValue("IsVisible") >>= visible;
        return visible;
    });
}

void Worksheet::setVisible(bool visible)
{
    guarded("Worksheet.Visible", [&] {
        Reference<css::beans::XPropertySet>(d->sheet, UNO_QUERY_THROW)
            ->setPropertyValue("IsVisible", css::uno::Any(visible));
        // The engine refuses without a word where the workbook's structure
        // is protected or the document is read-only.
        if (isVisible() != visible)
            throw CalcError(QStringLiteral("The sheet's visibility cannot be changed"));
    });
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
        return Range(*this, rectOf(a->getRangeAddress()));
    });
}

void Worksheet::paste()
{
    guarded("Worksheet.Paste", [&] {
        const CopyBufferData &buffer = CopyBufferData::instance();
        if (!buffer.transferable.is())
            throw CalcError(QStringLiteral("Nothing to paste"));
        const WorkbookData *from = buffer.sheet ? buffer.sheet->book.get() : nullptr;
        // What a block from another workbook shows is looked after where it
        // lands; a closed source is left to fail there, as before.
        Reference<css::sheet::XCellRangeAddressable> at;
        if (from && from != d->book.get())
            at = selectionOn(*d);
        else
            d->book->showSheet(d->sheet);
        d->book->transferSupplier()->insertTransferable(buffer.transferable);
        if (at.is()) {
            const auto a = at->getRangeAddress();
            const CellRect landed{a.StartColumn + 1, a.StartRow + 1, a.StartColumn + buffer.rect.columnCount(),
                                  a.StartRow + buffer.rect.rowCount()};
            keepShownValues(*buffer.sheet, buffer.rect, *d, landed);
        }
    });
}

void Worksheet::pasteSpecial()
{
    guarded("Worksheet.PasteSpecial", [&] {
        const Reference<css::sheet::XCellRangeAddressable> at = selectionOn(*d);
        if (!at.is())
            throw CalcError(QStringLiteral("No cell is selected to paste at"));
        const auto a = at->getRangeAddress();
        Range(*this, {a.StartColumn + 1, a.StartRow + 1, a.StartColumn + 1, a.StartRow + 1})
            .pasteSpecial(PasteType::ValuesAndNumberFormats);
    });
}

void Worksheet::remove()
{
    guarded("Worksheet.Delete", [&] {
        d->book->checkOpen();
        // A sheet made active before is shown first, as it would have been
        // at once: it may be the one that goes.
        d->book->showActiveSheet();
        d->book->doc->getSheets()->removeByName(toO(name()));
        d->book->forgetShownSheet();
    });
}

Worksheet Worksheet::copyAfter(const Worksheet &after) const
{
    return guarded("Worksheet.Copy", [&] {
        d->book->checkOpen();
        WorkbookData &target = *after.d->book;
        // Two questions about the source that need not wait for each other.
        QString source;
        bool visible = true;
        runSideBySide(2, [&](int i) {
            if (i == 0)
                source = name();
            else
                visible = isVisible();
        });
        const sal_Int32 made =
            target.sheetCopier()->importSheet(d->book->doc, toO(source), sal_Int32(after.d->index() + 1));
        target.forgetShownSheet();
        auto copy = std::make_shared<WorksheetData>();
        copy->book = after.d->book;
        copy->sheet.set(target.sheets()->getByIndex(made), UNO_QUERY_THROW);
        if (showsOtherValues(*d->book, target)) {
            const CellRect used = usedRange().rect();
            keepShownValues(*d, used, *copy, used);
        }
        keepNameAndVisibility(Worksheet(copy), source, visible);
        return Worksheet(copy);
    });
}

void Worksheet::keepNameAndVisibility(Worksheet copy, const QString &source, bool visible) const
{
    // The engine names a copy as it likes, "Name_2" for a taken name, past
    // what the target's format keeps: that sheet would lose its name, or
    // clash with another, when the workbook is saved.
    const QString made = copy.name();
    const Workbook book = copy.parent();
    if (made.size() > book.sheetNameLimit()) {
        Reference<css::container::XNamed> named(copy.d->sheet, UNO_QUERY_THROW);
        named->setName(toO(book.fittedSheetName(source)));
    }
    // The engine shows every copy; a hidden sheet stays hidden.
    if (!visible)
        copy.setVisible(false);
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
