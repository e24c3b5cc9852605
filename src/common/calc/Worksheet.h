#pragma once

#include <QString>
#include <memory>

namespace calc {

class Range;
class Workbook;
struct WorksheetData;

class Worksheet
{
public:
    Worksheet() = default;
    bool isNull() const { return !d; }

    QString name() const;
    // Fails when another sheet of the workbook bears the name in any letter
    // case, or when the name is not one a sheet can bear.
    void setName(const QString &name);
    // Also makes its workbook the active one.
    void activate();
    Workbook parent() const;
    int position() const;
    // Whether the sheet's tab shows. A hidden sheet keeps its cells, and a
    // copy from it takes them as from any other sheet.
    bool isVisible() const;
    void setVisible(bool visible);

    Range range(const QString &address) const;
    Range cell(int row, int column) const;
    Range cells() const;
    Range rows(int row) const;
    Range columns(const QString &columns) const;
    // The rectangle from the first to the last used cell; A1 on an empty
    // sheet.
    Range usedRange() const;

    // Pastes the copy buffer at the selected cell of this sheet: values,
    // formulas with their references shifted, and formats.
    void paste();
    // Pastes what the copy buffer holds at the selected cell of this sheet
    // as values (formula results) and number formats, as the range-level
    // paste special does by default.
    void pasteSpecial();
    // Removes the sheet from its workbook; the handle is dead after.
    void remove();
    // Copies the whole sheet behind `after`, usually a sheet of another
    // workbook; a name taken there is made unique, within the length the
    // target's format keeps. A hidden sheet's copy is hidden too. Gives the
    // copy.
    Worksheet copyAfter(const Worksheet &after) const;

    bool operator==(const Worksheet &other) const;

private:
    void keepNameAndVisibility(Worksheet copy, const QString &source, bool visible) const;

    friend class Workbook;
    friend class Range;
    friend class RangeSum;
    friend class Application;
    explicit Worksheet(std::shared_ptr<WorksheetData> data)
        : d(std::move(data))
    {
    }
    std::shared_ptr<WorksheetData> d;
};

} // namespace calc
