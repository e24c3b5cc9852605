/*
 * Decides whether a formula may read cells on any sheet in a given set of sheet indices. mayRead
 * settles what it can from the formula text through readsByText. Only when the text cannot tell
 * does it ask the engine for the cell's formula tokens and resolve each reference to sheet
 * indices.
 */
#include "FormulaReferences.h"

#include <QRegularExpression>

#include <com/sun/star/sheet/ComplexReference.hpp>
#include <com/sun/star/sheet/ExternalReference.hpp>
#include <com/sun/star/sheet/FormulaToken.hpp>
#include <com/sun/star/sheet/NameToken.hpp>
#include <com/sun/star/sheet/ReferenceFlags.hpp>
#include <com/sun/star/sheet/SingleReference.hpp>
#include <com/sun/star/sheet/XFormulaTokens.hpp>

namespace calc::FormulaReferences {

using namespace uno;

namespace {

// Unknown means the text alone cannot tell, and the engine's tokens decide.
enum class Reads { Nothing, OwnSheet, Unknown };

bool isCellReference(const QString &word)
{
    static const QRegularExpression cell(QStringLiteral("^\\$?[A-Za-z]{1,3}\\$?[0-9]+$"));
    return cell.match(word).hasMatch();
}

// What the formula's text tells without asking the engine: arithmetic on
// numbers typed in reads nothing; one whose words are all functions and
// cells of its own sheet (=E3*F3, =SUM(B2:B10)) reads its own sheet; a
// sheet, a file, a name or anything else is left to the engine's tokens.
Reads readsByText(const QString &formula)
{
    bool inText = false;
    bool ownCells = false;
    QString word;
    const auto endWord = [&](QChar next) {
        if (word.isEmpty())
            return true;
        const bool function = next == QLatin1Char('(');
        const bool cell = !function && isCellReference(word);
        ownCells = ownCells || cell;
        word.clear();
        return function || cell;
    };
    // The appended space ends the last word, so in =A1 the cell A1 reaches endWord like any other.
    for (const QChar ch : formula + QLatin1Char(' ')) {
        if (ch == QLatin1Char('"')) {
            inText = !inText;
            continue;
        }
        if (inText)
            continue;
        if (ch.isLetterOrNumber() || ch == QLatin1Char('$') || ch == QLatin1Char('_')) {
            // A word never starts with a digit, so numbers such as 2.5 are skipped rather than
            // taken for words.
            if (!word.isEmpty() || !ch.isDigit())
                word += ch;
            continue;
        }
        if (ch == QLatin1Char('.') && !word.isEmpty() && !word.at(0).isDigit())
            return Reads::Unknown; // a sheet's name before its cells
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('#') || ch == QLatin1Char('['))
            return Reads::Unknown;
        // A word that is neither followed by '(' nor shaped like a cell, such as TRUE or a name,
        // sends the formula to the engine.
        if (!endWord(ch))
            return Reads::Unknown;
    }
    return ownCells ? Reads::OwnSheet : Reads::Nothing;
}

int sheetOf(const css::sheet::SingleReference &ref, int ownSheet)
{
    // A relative sheet counts from the formula's own sheet: own sheet 2 with RelativeSheet -1
    // gives sheet 1.
    return (ref.Flags & css::sheet::ReferenceFlags::SHEET_RELATIVE) ? ownSheet + ref.RelativeSheet : ref.Sheet;
}

bool readsAny(int first, int last, const QSet<int> &sheets)
{
    // Both ends are included, in either order: a range from sheet 3 back to sheet 1 checks 1, 2
    // and 3.
    for (int s = std::min(first, last); s <= std::max(first, last); ++s) {
        if (sheets.contains(s))
            return true;
    }
    return false;
}

} // namespace

bool mayRead(const WorksheetData &sheet, int row, int column, const QString &formula, int ownSheet,
             const QSet<int> &sheets)
{
    // INDIRECT builds its target from text when it is calculated, so no reference can be checked.
    if (formula.contains(QLatin1String("INDIRECT"), Qt::CaseInsensitive))
        return true;
    switch (readsByText(formula)) {
    case Reads::Nothing:
        return false;
    case Reads::OwnSheet:
        return sheets.contains(ownSheet);
    case Reads::Unknown:
        break;
    }
    const Reference<css::sheet::XFormulaTokens> cell(sheet.sheet->getCellByPosition(column, row), UNO_QUERY_THROW);
    const auto tokens = cell->getTokens();
    for (const css::sheet::FormulaToken &token : tokens) {
        css::sheet::SingleReference single;
        css::sheet::ComplexReference complex;
        css::sheet::NameToken name;
        if (token.Data >>= single) {
            if (readsAny(sheetOf(single, ownSheet), sheetOf(single, ownSheet), sheets))
                return true;
        } else if (token.Data >>= complex) {
            if (readsAny(sheetOf(complex.Reference1, ownSheet), sheetOf(complex.Reference2, ownSheet), sheets))
                return true;
        } else if (token.Data >>= name) {
            // A name may stand for any range, so it counts as reading without being resolved.
            return true;
        }
        // A link to another file reads none of this workbook's cells.
    }
    return false;
}

} // namespace calc::FormulaReferences
