#include "FormulaReferences.h"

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

// Arithmetic on numbers typed in: nothing in it can name a cell.
bool readsNothing(const QString &formula)
{
    bool inText = false;
    for (const QChar ch : formula) {
        if (ch == QLatin1Char('"'))
            inText = !inText;
        else if (!inText && (ch.isLetter() || ch == QLatin1Char('$') || ch == QLatin1Char('\'')))
            return false;
    }
    return true;
}

int sheetOf(const css::sheet::SingleReference &ref, int ownSheet)
{
    return (ref.Flags & css::sheet::ReferenceFlags::SHEET_RELATIVE) ? ownSheet + ref.RelativeSheet : ref.Sheet;
}

bool readsAny(int first, int last, const QSet<int> &sheets)
{
    for (int s = std::min(first, last); s <= std::max(first, last); ++s) {
        if (sheets.contains(s))
            return true;
    }
    return false;
}

} // namespace

bool mayRead(const Reference<css::table::XCell> &cell, const QString &formula, int ownSheet, const QSet<int> &sheets)
{
    if (readsNothing(formula))
        return false;
    if (formula.contains(QLatin1String("INDIRECT"), Qt::CaseInsensitive))
        return true;
    const auto tokens = Reference<css::sheet::XFormulaTokens>(cell, UNO_QUERY_THROW)->getTokens();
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
            return true;
        }
        // A link to another file reads none of this workbook's cells.
    }
    return false;
}

} // namespace calc::FormulaReferences
