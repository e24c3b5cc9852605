#pragma once

#include <QString>
#include <optional>

namespace calc {

// A rectangle of cells in 1-based rows and columns, as the engine-neutral
// form of an A1-style address such as "A3:$H$120".
struct CellRect
{
    int firstColumn = 1;
    int firstRow = 1;
    int lastColumn = 1;
    int lastRow = 1;

    int rowCount() const { return lastRow - firstRow + 1; }
    int columnCount() const { return lastColumn - firstColumn + 1; }
    bool operator==(const CellRect &) const = default;
};

namespace CellAddress {

inline constexpr int maxRows = 1048576;
inline constexpr int maxColumns = 16384;

// "A" -> 1, "Z" -> 26, "AA" -> 27; 0 for anything that is not a column name.
int columnNumber(const QString &letters);
QString columnLetters(int column);

// Parses "A1", "$H$120", "A3:$H$120", whole rows "3:3" and whole columns
// "A:Z". The corners may come in any order: the rectangle between them is
// meant, as in a spreadsheet ("A4:$D$2" covers rows 2 to 4).
std::optional<CellRect> parse(const QString &address);

// "$H$120" for one cell, "$A$1:$H$120" for a larger rectangle.
QString absolute(const CellRect &rect);

} // namespace CellAddress
} // namespace calc
