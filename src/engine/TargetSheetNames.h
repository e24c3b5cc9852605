#pragma once

#include <QHash>
#include <QString>

namespace calc {
class Workbook;
class Worksheet;
} // namespace calc

// The names the by-name merges give their target sheets. A chosen name the
// merged workbook's format keeps is borne as it is; a longer one (workbooks
// made by other programs bring them) is cut to fit, unique within the
// workbook, and remembered, so the blocks of that name find their sheet.
class TargetSheetNames
{
public:
    void clear() { m_fitted.clear(); }
    // Names `sheet` for the chosen name; fails as the sheet's rename fails.
    void name(calc::Worksheet &sheet, const QString &chosen);
    // The sheet that bears the chosen name, or its fitted name; fails when
    // there is none.
    calc::Worksheet find(const calc::Workbook &book, const QString &chosen) const;

private:
    QHash<QString, QString> m_fitted; // chosen name -> the cut name it bears
};
