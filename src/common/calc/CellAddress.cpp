/*
 * Converts column letters to numbers and back, and parses A1-style addresses into a CellRect. For
 * a whole row or a whole column, the missing side is filled with the full sheet extent. absolute()
 * writes a rectangle back with dollar signs on every part.
 */
#include "CellAddress.h"

#include <QRegularExpression>

namespace calc::CellAddress {

int columnNumber(const QString &letters)
{
    // Three letters reach at most ZZZ = 18278, so n stays small and the final check against
    // maxColumns is the only range test needed.
    if (letters.isEmpty() || letters.size() > 3)
        return 0;
    int n = 0;
    for (QChar ch : letters) {
        const QChar up = ch.toUpper();
        if (up < QLatin1Char('A') || up > QLatin1Char('Z'))
            return 0;
        // Base 26 with no zero digit: "AB" gives 1 * 26 + 2 = 28.
        n = n * 26 + (up.unicode() - 'A' + 1);
    }
    return n <= maxColumns ? n : 0;
}

QString columnLetters(int column)
{
    QString letters;
    while (column > 0) {
        // Subtracting 1 first keeps multiples of 26 on 'Z': 28 gives rem 1 ('B') and leaves 1,
        // which gives rem 0 ('A'), so "AB"; 26 gives rem 25 ('Z') and leaves 0.
        const int rem = (column - 1) % 26;
        letters.prepend(QChar('A' + rem));
        column = (column - 1) / 26;
    }
    return letters;
}

namespace {

struct Corner
{
    int column = 0; // 0: whole row
    int row = 0;    // 0: whole column
};

std::optional<Corner> parseCorner(const QString &text)
{
    // Both parts are optional so that "A" or "3" alone match; dollar signs are dropped, and an
    // empty corner is rejected below.
    static const QRegularExpression re(QStringLiteral("^\\$?([A-Za-z]{0,3})\\$?([0-9]{0,7})$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    Corner c;
    const QString letters = m.captured(1);
    const QString digits = m.captured(2);
    if (letters.isEmpty() && digits.isEmpty())
        return std::nullopt;
    if (!letters.isEmpty()) {
        c.column = columnNumber(letters);
        if (c.column == 0)
            return std::nullopt;
    }
    if (!digits.isEmpty()) {
        bool ok = false;
        c.row = digits.toInt(&ok);
        if (!ok || c.row < 1 || c.row > maxRows)
            return std::nullopt;
    }
    return c;
}

} // namespace

std::optional<CellRect> parse(const QString &address)
{
    const QStringList parts = address.split(QLatin1Char(':'));
    if (parts.size() > 2)
        return std::nullopt;
    const auto a = parseCorner(parts.first());
    // With one part, both corners are the same, so the rectangle is that single cell.
    const auto b = parts.size() == 2 ? parseCorner(parts.last()) : a;
    if (!a || !b)
        return std::nullopt;
    // A lone corner must be a cell; a whole row or column needs both ends.
    if (parts.size() == 1 && (a->column == 0 || a->row == 0))
        return std::nullopt;
    // Both corners must leave out the same parts, so "A:3" and "A1:B" fail.
    if ((a->column == 0) != (b->column == 0) || (a->row == 0) != (b->row == 0))
        return std::nullopt;
    CellRect r;
    // Column 0 means a whole row, which spans every column: "3:5" gives columns 1 to maxColumns
    // and rows 3 to 5.
    r.firstColumn = a->column ? std::min(a->column, b->column) : 1;
    r.lastColumn = a->column ? std::max(a->column, b->column) : maxColumns;
    r.firstRow = a->row ? std::min(a->row, b->row) : 1;
    r.lastRow = a->row ? std::max(a->row, b->row) : maxRows;
    return r;
}

QString absolute(const CellRect &rect)
{
    const auto cell = [](int column, int row) { return QStringLiteral("$%1$%2").arg(columnLetters(column)).arg(row); };
    QString text = cell(rect.firstColumn, rect.firstRow);
    if (rect.firstColumn != rect.lastColumn || rect.firstRow != rect.lastRow)
        text += QLatin1Char(':') + cell(rect.lastColumn, rect.lastRow);
    return text;
}

} // namespace calc::CellAddress
