/*
 * Names target sheets, letting the workbook cut names over its limit and remembering each cut so
 * find reaches the sheet by its chosen name.
 */
#include "TargetSheetNames.h"

#include "Workbook.h"
#include "Worksheet.h"

void TargetSheetNames::name(calc::Worksheet &sheet, const QString &chosen)
{
    const calc::Workbook book = sheet.parent();
    if (chosen.size() <= book.sheetNameLimit()) {
        sheet.setName(chosen);
        return;
    }
    const QString fitted = book.fittedSheetName(chosen);
    sheet.setName(fitted);
    m_fitted.insert(chosen, fitted);
}

calc::Worksheet TargetSheetNames::find(const calc::Workbook &book, const QString &chosen) const
{
    // Names that were never cut map to themselves.
    return book.worksheet(m_fitted.value(chosen, chosen));
}
