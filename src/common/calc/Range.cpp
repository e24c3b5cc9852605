/*
 * Implements Range on a worksheet: reading and writing values, formulas and number formats, End
 * navigation, copying into the shared copy buffer, and value pastes from it. Filled cells are
 * found with a single content query whose rectangles are merged into runs of rows. Number formats
 * move between documents in groups and are mapped by format code and locale, with the mapping kept
 * on the target workbook. A hidden sheet is shown for the length of a copy. Each public method
 * runs its engine calls inside guarded() under a label.
 */
#include "Range.h"

#include "DaySerials.h"
#include "LayerData.h"
#include "PasteSupport.h"
#include "ScratchBook.h"
#include "SideBySide.h"
#include "ValueBlock.h"
#include "Workbook.h"

#include <QHash>
#include <cmath>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/datatransfer/XTransferableSupplier.hpp>
#include <com/sun/star/lang/Locale.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/sheet/CellDeleteMode.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangeFormula.hpp>
#include <com/sun/star/sheet/XCellRangeMovement.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetCellRangeContainer.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/sheet/XSheetOperation.hpp>
#include <com/sun/star/sheet/XUniqueCellFormatRangesSupplier.hpp>
#include <com/sun/star/table/CellAddress.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/table/XTableColumns.hpp>
#include <com/sun/star/table/XTableRows.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/util/XMergeable.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

namespace calc {

using namespace uno;

namespace {

QVariant fromAny(const css::uno::Any &any)
{
    // A number comes back as a double, non-empty text as a string. Empty text and anything else
    // come back as an invalid QVariant.
    double number = 0;
    if (any >>= number)
        return number;
    rtl::OUString text;
    if (any >>= text)
        return text.isEmpty() ? QVariant() : QVariant(toQ(text));
    return {};
}

css::uno::Any toAny(const QVariant &value)
{
    // An invalid or null value is written as empty text.
    if (!value.isValid() || value.isNull())
        return css::uno::Any(rtl::OUString());
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return css::uno::Any(value.toDouble());
    default:
        // Every type not listed above goes in as its text, a bool included.
        return css::uno::Any(toO(value.toString()));
    }
}

using Runs = std::vector<std::pair<int, int>>;

Runs mergedRuns(Runs runs)
{
    std::sort(runs.begin(), runs.end());
    Runs merged;
    for (const auto &r : runs) {
        // Runs that overlap or touch are joined: (1,3), (4,6), (9,9) become (1,6), (9,9).
        if (!merged.empty() && r.first <= merged.back().second + 1)
            merged.back().second = std::max(merged.back().second, r.second);
        else
            merged.push_back(r);
    }
    return merged;
}

// The rectangles of a range that hold what CountA counts, in one query.
css::uno::Sequence<css::table::CellRangeAddress> filledRects(const WorksheetData &sheet, const CellRect &rect)
{
    Reference<css::sheet::XCellRangesQuery> query(cellRange(sheet, rect), UNO_QUERY_THROW);
    using namespace css::sheet::CellFlags;
    // Only cells with a value, date, text or formula count; formatting alone does not.
    return query->queryContentCells(sal_Int16(VALUE | DATETIME | STRING | FORMULA))->getRangeAddresses();
}

// The rows that hold content in each column of a rectangle, as runs of
// first and last row, from one query for the whole rectangle.
std::vector<Runs> filledRunsByColumn(const WorksheetData &sheet, const CellRect &rect)
{
    std::vector<Runs> columns(rect.columnCount());
    for (const auto &a : filledRects(sheet, rect)) {
        // Each returned rectangle is clipped to the columns of `rect` and added as a 1-based row
        // run to every column it covers.
        for (int c = std::max(a.StartColumn + 1, rect.firstColumn); c <= std::min(a.EndColumn + 1, rect.lastColumn);
             ++c)
            columns[c - rect.firstColumn].emplace_back(a.StartRow + 1, a.EndRow + 1);
    }
    for (Runs &runs : columns)
        runs = mergedRuns(std::move(runs));
    return columns;
}

Runs filledRuns(const WorksheetData &sheet, int column, int firstRow, int lastRow)
{
    // One column, so the result holds exactly one entry.
    return filledRunsByColumn(sheet, {column, firstRow, column, lastRow}).front();
}

// Where End(xlUp) from `row` goes in a column whose filled runs are known.
int endUpIn(const Runs &runs, int row)
{
    if (row <= 1)
        return 1;
    const auto runOf = [&](int r) {
        for (const auto &run : runs) {
            if (run.first <= r && r <= run.second)
                return &run;
        }
        return static_cast<const std::pair<int, int> *>(nullptr);
    };
    // With runs (2,4) and (8,10): from row 9, rows 9 and 8 are filled, giving 8. From row 8 the
    // row above is empty, so the nearest run end above is taken, 4. From row 6 the answer is also
    // 4. From row 2 there is nothing above, giving 1.
    const auto *current = runOf(row);
    if (current && runOf(row - 1))
        return current->first;
    int nearest = 1;
    for (const auto &run : runs) {
        if (run.second < row)
            nearest = std::max(nearest, run.second);
    }
    return nearest;
}

int endUp(const WorksheetData &sheet, int column, int row)
{
    if (row <= 1)
        return 1;
    return endUpIn(filledRuns(sheet, column, 1, row), row);
}

int endDown(const WorksheetData &sheet, int column, int row)
{
    if (row >= CellAddress::maxRows)
        return CellAddress::maxRows;
    // The query starts at `row`, so no run begins above it. With runs (5,7) and (12,12): from 5
    // the answer is 7. From 7 the run is just (7,7), which is skipped, giving 12. From 9 it is
    // also 12. With no run below, the answer is the last row.
    const auto runs = filledRuns(sheet, column, row, CellAddress::maxRows);
    for (const auto &run : runs) {
        if (run.first <= row && row < run.second)
            return run.second;
        if (run.first > row)
            return run.first;
    }
    return CellAddress::maxRows;
}

// Maps number formats of one document into another by their format codes.
// What was mapped once is remembered by the target document, so blocks that
// come one after another from the same source cost no engine calls for it.
class NumberFormatMapper
{
public:
    NumberFormatMapper(const WorkbookData &from, WorkbookData &to)
        : m_from(from)
        , m_to(to)
        , m_same(from.doc == to.doc)
    {
    }

    // Reads the codes of the groups' keys not mapped yet, side by side: a
    // code costs three calls one after another.
    void learn(const std::vector<NumberFormatGroup> &groups)
    {
        // Within one document keys are used as they are, and nothing needs reading.
        if (m_same)
            return;
        std::vector<sal_Int32> unknown;
        for (const NumberFormatGroup &group : groups) {
            // Skipped: keys already mapped for this source document, keys read by this mapper, and
            // duplicates within the groups.
            if (!m_to.importedFormats.contains({m_from.serial, group.key}) && !m_codes.contains(group.key) &&
                std::find(unknown.cbegin(), unknown.cend(), group.key) == unknown.cend())
                unknown.push_back(group.key);
        }
        if (unknown.empty())
            return;
        const auto formats = m_from.numberFormats();
        const auto codes = sideBySide<Code>(int(unknown.size()), [&](int i) {
            Code code;
            try {
                const auto props = formats->getByKey(unknown[size_t(i)]);
                props->getPropertyValue("FormatString") >>= code.code;
                props->getPropertyValue("Locale") >>= code.locale;
                code.known = true;
            } catch (const css::uno::Exception &) {
            }
            return code;
        });
        for (size_t i = 0; i < unknown.size(); ++i)
            m_codes.insert(unknown[i], codes[i]);
    }

    sal_Int32 map(sal_Int32 key)
    {
        if (m_same)
            return key;
        const QPair<quint64, sal_Int32> origin(m_from.serial, key);
        const auto hit = m_to.importedFormats.constFind(origin);
        if (hit != m_to.importedFormats.constEnd())
            return *hit;
        if (!m_codes.contains(key))
            learn({{key, {}}});
        const Code code = m_codes.value(key);
        if (!code.known)
            return 0; // not remembered: the next block tries again
        // Each source numbers its formats its own way, but the files of one
        // kind bring the same few codes over and over.
        const auto &locale = code.locale;
        // The code and the full locale together form the key, since one code under two locales is
        // two formats in the target.
        const QString byCode = toQ(code.code + "\n" + locale.Language + "-" + locale.Country + "-" + locale.Variant);
        sal_Int32 mapped = 0;
        const auto known = m_to.formatKeysByCode.constFind(byCode);
        if (known != m_to.formatKeysByCode.constEnd()) {
            mapped = *known;
        } else {
            try {
                const auto target = m_to.numberFormats();
                // An existing format with that code and locale is reused, and a new one is added
                // only when the query finds none (a negative key).
                mapped = target->queryKey(code.code, locale, false);
                if (mapped < 0)
                    mapped = target->addNew(code.code, locale);
            } catch (const css::uno::Exception &) {
                return 0;
            }
            m_to.formatKeysByCode.insert(byCode, mapped);
        }
        // Remembered on the target workbook, so later mappers for the same source and key need no
        // engine call.
        m_to.importedFormats.insert(origin, mapped);
        return mapped;
    }

private:
    struct Code
    {
        rtl::OUString code;
        css::lang::Locale locale;
        bool known = false;
    };

    const WorkbookData &m_from;
    WorkbookData &m_to;
    bool m_same;
    QHash<sal_Int32, Code> m_codes;
};

} // namespace

std::vector<NumberFormatGroup> numberFormatGroups(const Reference<css::table::XCellRange> &range)
{
    // The engine groups the cells by equal formatting, so a range costs a
    // few calls per distinct format instead of some per cell.
    const auto groups =
        Reference<css::sheet::XUniqueCellFormatRangesSupplier>(range, UNO_QUERY_THROW)->getUniqueCellFormatRanges();
    // A group costs four calls one after another; the groups are read side
    // by side.
    return sideBySide<NumberFormatGroup>(groups->getCount(), [&](int g) {
        // Taken as the type the engine hands a group out as: asking it for
        // another of its interfaces first would cost a call per group.
        Reference<css::sheet::XSheetCellRangeContainer> group;
        // A group that is not handed out as a cell range container is an error for the whole read.
        if (!(groups->getByIndex(g) >>= group) || !group.is())
            throw CalcError(QStringLiteral("A format group without its cells"));
        sal_Int32 key = 0;
        Reference<css::beans::XPropertySet>(group, UNO_QUERY_THROW)->getPropertyValue("NumberFormat") >>= key;
        return NumberFormatGroup{key, group->getRangeAddresses()};
    });
}

std::vector<NumberFormatGroup> readNumberFormats(const WorksheetData &from, const CellRect &src,
                                                 const WorksheetData &to, const CellRect &dst)
{
    NumberFormatMapper mapper(*from.book, *to.book);
    std::vector<NumberFormatGroup> read = numberFormatGroups(cellRange(from, src));
    mapper.learn(read);
    // Each address is moved by the offset from the source's top-left cell to the destination's.
    // The Sheet field still names the source sheet until writeNumberFormats sets it.
    const int rowShift = dst.firstRow - src.firstRow;
    const int columnShift = dst.firstColumn - src.firstColumn;
    for (NumberFormatGroup &group : read) {
        for (sal_Int32 i = 0; i < group.addresses.getLength(); ++i) {
            auto &a = group.addresses.getArray()[i];
            a.StartColumn += columnShift;
            a.EndColumn += columnShift;
            a.StartRow += rowShift;
            a.EndRow += rowShift;
        }
        // Key 0 comes back when a code could not be read or added.
        group.key = guarded("NumberFormats.Map", [&] { return mapper.map(group.key); });
    }
    return read;
}

void writeNumberFormats(const WorksheetData &to, const std::vector<NumberFormatGroup> &groups)
{
    if (groups.empty())
        return;
    const Reference<css::lang::XMultiServiceFactory> factory(to.book->doc, UNO_QUERY_THROW);
    // Asked once for all groups, since the index is a further engine call.
    const sal_Int16 sheet = sal_Int16(to.index());
    // Taken by value, so setting the Sheet field leaves the caller's groups unchanged.
    for (NumberFormatGroup group : groups) {
        for (sal_Int32 i = 0; i < group.addresses.getLength(); ++i)
            group.addresses.getArray()[i].Sheet = sheet;
        // A group is often many small rectangles: gather them on the target
        // and set the format once.
        Reference<css::sheet::XSheetCellRangeContainer> target(
            factory->createInstance("com.sun.star.sheet.SheetCellRanges"), UNO_QUERY_THROW);
        target->addRangeAddresses(group.addresses, false);
        Reference<css::beans::XPropertySet>(target, UNO_QUERY_THROW)
            ->setPropertyValue("NumberFormat", css::uno::Any(group.key));
    }
}

void copyNumberFormats(const WorksheetData &from, const CellRect &src, const WorksheetData &to, const CellRect &dst)
{
    writeNumberFormats(to, readNumberFormats(from, src, to, dst));
}

// Writes the values into the target but for the cells marked to keep what
// they hold: bands of rows with the same marked columns, each cut at those
// columns. A column of formulas thus costs one write per band, not one call
// per cell.
void writeAround(const Reference<css::table::XCellRange> &target,
                 const css::uno::Sequence<css::uno::Sequence<css::uno::Any>> &values,
                 const std::vector<std::vector<char>> &keep)
{
    const sal_Int32 rows = values.getLength();
    for (sal_Int32 top = 0; top < rows;) {
        sal_Int32 bottom = top;
        // Consecutive rows with the same mask form one band. The masks [0,1,0], [0,1,0], [0,0,0]
        // give a band of rows 0 to 1 and a band of row 2.
        while (bottom + 1 < rows && keep[size_t(bottom + 1)] == keep[size_t(top)])
            ++bottom;
        const std::vector<char> &mask = keep[size_t(top)];
        // The mask's length sets how many columns are written, so every row of `values` must be at
        // least that long.
        const sal_Int32 columns = sal_Int32(mask.size());
        for (sal_Int32 left = 0; left < columns;) {
            if (mask[size_t(left)]) {
                ++left;
                continue;
            }
            sal_Int32 right = left;
            while (right + 1 < columns && !mask[size_t(right + 1)])
                ++right;
            // For the bands above, the first band gives two writes (column 0 and column 2) and the
            // second band one write of columns 0 to 2: three calls in all.
            css::uno::Sequence<css::uno::Sequence<css::uno::Any>> part(bottom - top + 1);
            for (sal_Int32 r = top; r <= bottom; ++r)
                part.getArray()[r - top] =
                    css::uno::Sequence<css::uno::Any>(values[r].getConstArray() + left, right - left + 1);
            // Positions are relative to `target`, so the part lands at the same offset it has in
            // `values`.
            Reference<css::sheet::XCellRangeData> data(target->getCellRangeByPosition(left, top, right, bottom),
                                                       UNO_QUERY_THROW);
            data->setDataArray(part);
            left = right + 1;
        }
        top = bottom + 1;
    }
}

QString Range::address() const
{
    return CellAddress::absolute(m_rect);
}

Range Range::end(Direction direction) const
{
    return guarded("Range.End", [&] {
        // Only the range's top-left cell is used, and the result is a single cell in the same
        // column.
        int row = m_rect.firstRow;
        int column = m_rect.firstColumn;
        switch (direction) {
        case Direction::Up:
            row = endUp(*m_sheet.d, column, row);
            break;
        case Direction::Down:
            row = endDown(*m_sheet.d, column, row);
            break;
        default:
            throw CalcError(QStringLiteral("Range.End supports up and down only"));
        }
        return Range(m_sheet, {column, row, column, row});
    });
}

int Range::lastFilledRow() const
{
    return guarded("Range.End", [&] {
        int last = 0;
        for (const auto &a : filledRects(*m_sheet.d, m_rect))
            last = std::max(last, int(a.EndRow) + 1);
        return last;
    });
}

QList<std::pair<int, int>> Range::filledRowRuns() const
{
    return guarded("Range.CountA", [&] {
        // A row is filled when any of its cells is.
        Runs runs;
        // Runs of all columns go into one list, so a row filled in any column is part of a run.
        for (const auto &a : filledRects(*m_sheet.d, m_rect))
            runs.emplace_back(a.StartRow + 1, a.EndRow + 1);
        QList<std::pair<int, int>> result;
        for (const auto &run : mergedRuns(std::move(runs)))
            result.append(run);
        return result;
    });
}

bool Range::holdsFormula() const
{
    return guarded("Range.HasFormula", [&] {
        Reference<css::sheet::XCellRangesQuery> query(cellRange(*m_sheet.d, m_rect), UNO_QUERY_THROW);
        return query->queryContentCells(css::sheet::CellFlags::FORMULA)->getCount() > 0;
    });
}

Range Range::entireRow() const
{
    // Spans every column of the range's rows, which Range::remove then deletes as whole rows.
    return Range(m_sheet, {1, m_rect.firstRow, CellAddress::maxColumns, m_rect.lastRow});
}

Range Range::offset(int rows, int columns) const
{
    CellRect r = m_rect;
    r.firstRow += rows;
    r.lastRow += rows;
    r.firstColumn += columns;
    r.lastColumn += columns;
    // Any edge moved off the sheet throws; nothing is clipped.
    if (r.firstRow < 1 || r.lastRow > CellAddress::maxRows || r.firstColumn < 1 ||
        r.lastColumn > CellAddress::maxColumns)
        throw CalcError(QStringLiteral("Range.Offset leaves the sheet"));
    return Range(m_sheet, r);
}

void Range::select() const
{
    guarded("Range.Select", [&] {
        const auto &data = *m_sheet.d;
        data.book->select(data.sheet, m_rect);
    });
}

namespace {

// The view copies from the sheet it shows, and it never shows a hidden one:
// it would hand over another sheet's cells at the same addresses. A hidden
// sheet is shown for as long as this lives and then hidden again, and its
// workbook is left as modified or unmodified as it was. A workbook whose
// structure is protected refuses to show it: isShown() then says so.
class ShownSheet
{
public:
    explicit ShownSheet(Worksheet sheet)
        : m_sheet(std::move(sheet))
        , m_hidden(!m_sheet.isVisible())
    {
        // A visible sheet needs nothing done, and the destructor leaves it alone.
        if (!m_hidden)
            return;
        m_wasModified = m_sheet.parent().isModified();
        try {
            // The modified flag is read before showing, because showing the sheet marks the
            // workbook modified.
            m_sheet.setVisible(true);
            m_shown = true;
        } catch (const CalcError &e) {
            // Only a lost engine is passed on. Any other refusal, such as a protected structure,
            // leaves m_shown false, so isShown() is false.
            if (e.kind() == CalcError::Kind::EngineGone)
                throw;
        }
    }
    ~ShownSheet()
    {
        if (!m_shown)
            return;
        // Errors while hiding again are swallowed, since this runs in a destructor.
        try {
            m_sheet.setVisible(false);
            if (!m_wasModified)
                m_sheet.parent().setModified(false);
        } catch (const CalcError &) {
        }
    }
    ShownSheet(const ShownSheet &) = delete;
    ShownSheet &operator=(const ShownSheet &) = delete;

    bool isShown() const { return !m_hidden || m_shown; }

private:
    Worksheet m_sheet;
    bool m_hidden;
    bool m_shown = false;
    bool m_wasModified = false;
};

} // namespace

void Range::copy() const
{
    guarded("Range.Copy", [&] {
        CopyBufferData &buffer = CopyBufferData::instance();
        Reference<css::datatransfer::XTransferable> transferable;
        std::shared_ptr<ScratchBook> scratch;
        {
            const ShownSheet shown(m_sheet);
            if (shown.isShown()) {
                WorkbookData &book = *m_sheet.d->book;
                // The view copies what is selected, so the selection is made at once, not left
                // pending.
                book.selectNow(m_sheet.d->sheet, m_rect);
                transferable = book.transferSupplier()->getTransferable();
            } else {
                // When the sheet cannot be shown, its cells are brought into a scratch book, which
                // is copied instead.
                scratch = ScratchBook::import(*m_sheet.d);
                transferable = scratch->copy(m_rect);
            }
        }
        if (!transferable.is())
            throw CalcError(QStringLiteral("The engine gave nothing to copy"));
        buffer.transferable = transferable;
        buffer.sheet = m_sheet.d;
        buffer.rect = m_rect;
        // A copy from a shown sheet stores a null scratch here, which releases any scratch book
        // kept for an earlier copy.
        buffer.scratch = std::move(scratch);
    });
}

void Range::copyTo(const Range &destination) const
{
    guarded("Range.CopyTo", [&] {
        const auto &to = *destination.m_sheet.d;
        if (to.book != m_sheet.d->book)
            throw CalcError(QStringLiteral("A copy by range stays within one workbook"));
        Reference<css::sheet::XCellRangeMovement> move(to.sheet, UNO_QUERY_THROW);
        Reference<css::sheet::XCellRangeAddressable> from(cellRange(*m_sheet.d, m_rect), UNO_QUERY_THROW);
        css::table::CellAddress cell;
        // The engine copies onto the destination's top-left cell; the destination's size plays no
        // part.
        cell.Sheet = sal_Int16(to.index());
        cell.Column = destination.m_rect.firstColumn - 1;
        cell.Row = destination.m_rect.firstRow - 1;
        move->copyRange(cell, from->getRangeAddress());
    });
}

void Range::clear() const
{
    guarded("Range.Clear", [&] {
        Reference<css::sheet::XSheetOperation> op(cellRange(*m_sheet.d, m_rect), UNO_QUERY_THROW);
        using namespace css::sheet::CellFlags;
        op->clearContents(VALUE | DATETIME | STRING | ANNOTATION | FORMULA | HARDATTR | STYLES | OBJECTS | EDITATTR |
                          FORMATTED);
    });
}

void Range::remove() const
{
    guarded("Range.Delete", [&] {
        const auto &data = *m_sheet.d;
        // A range spanning every column is removed as whole rows. Any other range is removed with
        // the cells below moving up.
        if (m_rect.firstColumn == 1 && m_rect.lastColumn == CellAddress::maxColumns) {
            Reference<css::table::XColumnRowRange> rr(data.sheet, UNO_QUERY_THROW);
            rr->getRows()->removeByIndex(m_rect.firstRow - 1, m_rect.rowCount());
            return;
        }
        Reference<css::sheet::XCellRangeMovement> move(data.sheet, UNO_QUERY_THROW);
        Reference<css::sheet::XCellRangeAddressable> a(cellRange(data, m_rect), UNO_QUERY_THROW);
        move->removeRange(a->getRangeAddress(), css::sheet::CellDeleteMode_UP);
    });
}

void Range::autofit() const
{
    guarded("Range.AutoFit", [&] {
        Reference<css::table::XColumnRowRange> rr(cellRange(*m_sheet.d, m_rect), UNO_QUERY_THROW);
        // A range of full height fits its columns' widths; anything else fits its rows' heights.
        const bool columns = m_rect.firstRow == 1 && m_rect.lastRow == CellAddress::maxRows;
        if (columns) {
            Reference<css::beans::XPropertySet> p(rr->getColumns(), UNO_QUERY_THROW);
            p->setPropertyValue("OptimalWidth", css::uno::Any(true));
        } else {
            Reference<css::beans::XPropertySet> p(rr->getRows(), UNO_QUERY_THROW);
            p->setPropertyValue("OptimalHeight", css::uno::Any(true));
        }
    });
}

void Range::pasteSpecial(PasteType type, PasteOperation operation, bool skipBlanks, bool transpose) const
{
    guarded("Range.PasteSpecial", [&] {
        const CopyBufferData &buffer = CopyBufferData::instance();
        if (!buffer.sheet)
            throw CalcError(QStringLiteral("Nothing to paste"));
        if (transpose)
            throw CalcError(QStringLiteral("Transposed paste is not supported"));
        // A plain paste of everything goes through the engine: the destination's top-left cell is
        // selected and the sheet pastes the buffer's transferable. Every other case is a value
        // paste from the buffer's source rectangle.
        if (type == PasteType::All && operation == PasteOperation::None && !skipBlanks) {
            Range(m_sheet, {m_rect.firstColumn, m_rect.firstRow, m_rect.firstColumn, m_rect.firstRow}).select();
            Worksheet(m_sheet).paste();
            return;
        }
        pasteValues(buffer.sheet, buffer.rect, operation, skipBlanks);
    });
}

void Range::pasteValues(const std::shared_ptr<WorksheetData> &source, const CellRect &src, PasteOperation operation,
                        bool skipBlanks) const
{
    // The destination takes the source's size from the range's top-left cell, whatever the range's
    // own size.
    const CellRect dst{m_rect.firstColumn, m_rect.firstRow, m_rect.firstColumn + src.columnCount() - 1,
                       m_rect.firstRow + src.rowCount() - 1};
    if (dst.lastRow > CellAddress::maxRows || dst.lastColumn > CellAddress::maxColumns)
        throw CalcError(QStringLiteral("The paste does not fit on the sheet"));

    ValueBlock values = ValueBlock::read(*source, src);
    // Date serials are moved by dayShift between the two workbooks, so a date keeps its day when
    // the null dates differ.
    shiftDates(values.values, *source, src, dayShift(*source->book, *m_sheet.d->book));
    const auto target = cellRange(*m_sheet.d, dst);

    // Adding or skipping blanks needs what the target holds now, so the current values and
    // formulas are read first.
    if (operation == PasteOperation::Add || skipBlanks) {
        ValueBlock current = ValueBlock::read(target);
        const auto currentFormulas =
            Reference<css::sheet::XCellRangeFormula>(target, UNO_QUERY_THROW)->getFormulaArray();
        ValueBlock::Mask keepFormula(size_t(values.rowCount()));
        for (int r = 0; r < values.rowCount(); ++r) {
            const int columns = int(values.values[r].getLength());
            keepFormula[size_t(r)].assign(size_t(columns), 0);
            for (int c = 0; c < columns; ++c) {
                // A formula already in the target is kept: it goes on
                // computing from the summed cells it refers to.
                if (currentFormulas[r][c].startsWith("="))
                    keepFormula[size_t(r)][size_t(c)] = 1;
                else
                    current.pasteOnto(r, c, values, r, c, operation == PasteOperation::Add);
            }
        }
        current.write(target, keepFormula);
    } else {
        values.write(target);
    }
    // Number formats follow in every case, after the values are written.
    copyNumberFormats(*source, src, *m_sheet.d, dst);
}

int Range::columnWidth() const
{
    return guarded("Range.ColumnWidth", [&] {
        Reference<css::table::XColumnRowRange> rr(cellRange(*m_sheet.d, m_rect), UNO_QUERY_THROW);
        // Only the first column of the range is read.
        Reference<css::beans::XPropertySet> column(rr->getColumns()->getByIndex(0), UNO_QUERY_THROW);
        sal_Int32 width = 0;
        column->getPropertyValue("Width") >>= width;
        return int(width);
    });
}

void Range::setColumnWidth(int width) const
{
    guarded("Range.ColumnWidth", [&] {
        Reference<css::table::XColumnRowRange> rr(cellRange(*m_sheet.d, m_rect), UNO_QUERY_THROW);
        Reference<css::beans::XPropertySet> columns(rr->getColumns(), UNO_QUERY_THROW);
        // Set on the columns container, so every column of the range takes the width.
        columns->setPropertyValue("Width", css::uno::Any(sal_Int32(width)));
    });
}

void Range::merge() const
{
    guarded("Range.Merge", [&] {
        Reference<css::util::XMergeable> mergeable(cellRange(*m_sheet.d, m_rect), UNO_QUERY_THROW);
        mergeable->merge(true);
    });
}

bool Range::isMerged() const
{
    return guarded("Range.MergeCells", [&] {
        Reference<css::util::XMergeable> mergeable(cellRange(*m_sheet.d, m_rect), UNO_QUERY_THROW);
        return bool(mergeable->getIsMerged());
    });
}

QVariant Range::value() const
{
    return guarded("Range.Value", [&] {
        // Only the top-left cell is read.
        const CellRect one{m_rect.firstColumn, m_rect.firstRow, m_rect.firstColumn, m_rect.firstRow};
        Reference<css::sheet::XCellRangeData> data(cellRange(*m_sheet.d, one), UNO_QUERY_THROW);
        return fromAny(data->getDataArray()[0][0]);
    });
}

QString Range::text() const
{
    return guarded("Range.Text", [&] {
        // The text the cell shows, as the engine formats it, not its stored value.
        Reference<css::text::XTextRange> cell(cellRange(*m_sheet.d, m_rect)->getCellByPosition(0, 0), UNO_QUERY_THROW);
        return toQ(cell->getString());
    });
}

void Range::setValue(const QVariant &value) const
{
    guarded("Range.Value", [&] {
        Reference<css::sheet::XCellRangeData> data(cellRange(*m_sheet.d, m_rect), UNO_QUERY_THROW);
        css::uno::Sequence<css::uno::Any> row(m_rect.columnCount());
        for (sal_Int32 c = 0; c < row.getLength(); ++c)
            row.getArray()[c] = toAny(value);
        css::uno::Sequence<css::uno::Sequence<css::uno::Any>> all(m_rect.rowCount());
        // Every row holds the same values, so the whole range is filled with one call.
        for (sal_Int32 r = 0; r < all.getLength(); ++r)
            all.getArray()[r] = row;
        data->setDataArray(all);
    });
}

QString Range::formula() const
{
    return guarded("Range.Formula", [&] {
        // Only the top-left cell's formula is read.
        Reference<css::table::XCell> cell = cellRange(*m_sheet.d, m_rect)->getCellByPosition(0, 0);
        return toQ(cell->getFormula());
    });
}

void Range::setFormula(const QString &formula) const
{
    guarded("Range.Formula", [&] {
        const auto range = cellRange(*m_sheet.d, m_rect);
        // One engine call per cell: 3 rows by 4 columns make 12 calls.
        for (int r = 0; r < m_rect.rowCount(); ++r)
            for (int c = 0; c < m_rect.columnCount(); ++c)
                range->getCellByPosition(c, r)->setFormula(toO(formula));
    });
}

QString Range::numberFormat() const
{
    return guarded("Range.NumberFormat", [&] {
        Reference<css::beans::XPropertySet> p(cellRange(*m_sheet.d, m_rect), UNO_QUERY_THROW);
        sal_Int32 key = 0;
        p->getPropertyValue("NumberFormat") >>= key;
        Reference<css::util::XNumberFormatsSupplier> supplier(m_sheet.d->book->doc, UNO_QUERY_THROW);
        rtl::OUString code;
        // The format code is that of the key the range reports.
        supplier->getNumberFormats()->getByKey(key)->getPropertyValue("FormatString") >>= code;
        return toQ(code);
    });
}

void Range::setNumberFormat(const QString &format) const
{
    guarded("Range.NumberFormat", [&] {
        Reference<css::util::XNumberFormatsSupplier> supplier(m_sheet.d->book->doc, UNO_QUERY_THROW);
        const auto formats = supplier->getNumberFormats();
        css::lang::Locale locale;
        locale.Language = "en";
        locale.Country = "US";
        // The code is looked up under the en-US locale, and a new format is added when it is
        // missing.
        sal_Int32 key = formats->queryKey(toO(format), locale, false);
        if (key < 0)
            key = formats->addNew(toO(format), locale);
        Reference<css::beans::XPropertySet> p(cellRange(*m_sheet.d, m_rect), UNO_QUERY_THROW);
        p->setPropertyValue("NumberFormat", css::uno::Any(key));
    });
}

CellGrid Range::values() const
{
    return guarded("Range.Value", [&] {
        Reference<css::sheet::XCellRangeData> data(cellRange(*m_sheet.d, m_rect), UNO_QUERY_THROW);
        const auto array = data->getDataArray();
        CellGrid grid;
        grid.reserve(array.getLength());
        for (const auto &row : array) {
            QList<QVariant> cells;
            cells.reserve(row.getLength());
            for (const auto &cell : row)
                cells.append(fromAny(cell));
            grid.append(cells);
        }
        return grid;
    });
}

QList<QStringList> Range::formulas() const
{
    return guarded("Range.Formula", [&] {
        Reference<css::sheet::XCellRangeFormula> data(cellRange(*m_sheet.d, m_rect), UNO_QUERY_THROW);
        QList<QStringList> grid;
        for (const auto &row : data->getFormulaArray()) {
            QStringList cells;
            for (const auto &cell : row)
                cells.append(toQ(cell));
            grid.append(cells);
        }
        return grid;
    });
}

void Range::setValues(const CellGrid &values) const
{
    guarded("Range.Value", [&] {
        if (values.isEmpty())
            return;
        // The first row sets the width: shorter rows are padded with empty text and longer ones
        // are cut. The block starts at the range's top-left cell, whatever the range's own size.
        const int columns = int(values.first().size());
        const CellRect rect{m_rect.firstColumn, m_rect.firstRow, m_rect.firstColumn + columns - 1,
                            m_rect.firstRow + int(values.size()) - 1};
        css::uno::Sequence<css::uno::Sequence<css::uno::Any>> all(values.size());
        auto *rows = all.getArray();
        for (int r = 0; r < values.size(); ++r) {
            css::uno::Sequence<css::uno::Any> row(columns);
            auto *cells = row.getArray();
            for (int c = 0; c < columns; ++c)
                cells[c] = toAny(c < values[r].size() ? values[r][c] : QVariant());
            rows[r] = row;
        }
        Reference<css::sheet::XCellRangeData> data(cellRange(*m_sheet.d, rect), UNO_QUERY_THROW);
        data->setDataArray(all);
    });
}

} // namespace calc
