#pragma once

#include "CellAddress.h"
#include "Worksheet.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>

namespace calc {

enum class Direction {
    Up = -4162,
    Down = -4121,
    ToLeft = -4159,
    ToRight = -4161,
};

enum class PasteType {
    All = -4104,
    Values = -4163,
    ValuesAndNumberFormats = 12,
};

enum class PasteOperation {
    None = -4142,
    Add = 2,
};

using CellGrid = QList<QList<QVariant>>;

// A rectangle of cells of one sheet, with the members the merges use.
class Range
{
public:
    Range() = default;
    bool isNull() const { return m_sheet.isNull(); }

    Worksheet worksheet() const { return m_sheet; }
    CellRect rect() const { return m_rect; }
    int row() const { return m_rect.firstRow; }
    int column() const { return m_rect.firstColumn; }
    int rowCount() const { return m_rect.rowCount(); }
    int columnCount() const { return m_rect.columnCount(); }
    // Absolute form: $H$120, or $A$1:$H$120.
    QString address() const;

    // Where Ctrl+arrow would go from the top-left cell: to the edge of the
    // block of filled cells it stands in, or to the next filled cell, or to
    // the sheet's edge.
    Range end(Direction direction) const;
    // The lowest row of the range that holds something CountA counts, in
    // any of its columns; 0 when none does. One engine call for the whole
    // range.
    int lastFilledRow() const;
    // The rows of the range that hold something CountA counts, as runs of
    // first and last row from the top; one engine call for the whole range.
    QList<std::pair<int, int>> filledRowRuns() const;
    // Whether any cell of the range holds a formula; one engine call.
    bool holdsFormula() const;
    Range entireRow() const;
    Range offset(int rows, int columns) const;

    void select() const;
    // Puts the range into the copy buffer, replacing what was there.
    void copy() const;
    // Copies the range, values, formulas and formats, within its workbook so
    // that its top-left cell lands on `destination`'s top-left cell;
    // references move as in a paste. The copy buffer is neither used nor
    // changed.
    void copyTo(const Range &destination) const;
    // Contents and formats.
    void clear() const;
    // Whole rows are removed; other ranges shift the cells below up.
    void remove() const;
    // Column ranges get their optimal width, row ranges their optimal height.
    void autofit() const;
    // Pastes what the copy buffer holds at this range's top-left cell:
    // values (formula results) and number formats; with Add, numbers are
    // added onto the numbers already there.
    void pasteSpecial(PasteType type = PasteType::ValuesAndNumberFormats,
                      PasteOperation operation = PasteOperation::None, bool skipBlanks = false,
                      bool transpose = false) const;

    // Layout a copied sheet must keep; what the merges read and tests
    // build fixtures with. Widths are in hundredths of a millimetre, of the
    // range's first column.
    int columnWidth() const;
    void setColumnWidth(int width) const;
    // Joins the range into one cell; isMerged tells whether the range is
    // such a joined cell.
    void merge() const;
    bool isMerged() const;

    // Of the top-left cell: a double, a text, or null for an empty cell.
    QVariant value() const;
    void setValue(const QVariant &value) const;
    // Of the top-left cell, as the sheet shows it: numbers and dates in
    // their number format, error values as their code (#N/A).
    QString text() const;
    QString formula() const;
    void setFormula(const QString &formula) const;
    QString numberFormat() const;
    void setNumberFormat(const QString &format) const;
    // Every cell at once, rows of columns.
    CellGrid values() const;
    // Every cell's formula, or its content as typed where it holds none.
    QList<QStringList> formulas() const;
    void setValues(const CellGrid &values) const;

private:
    void pasteValues(const std::shared_ptr<WorksheetData> &source, const CellRect &src, PasteOperation operation,
                     bool skipBlanks) const;

    friend class Worksheet;
    friend class Application;
    Range(Worksheet sheet, const CellRect &rect)
        : m_sheet(std::move(sheet))
        , m_rect(rect)
    {
    }
    Worksheet m_sheet;
    CellRect m_rect;
};

} // namespace calc
