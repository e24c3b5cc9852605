#include "SheetTextExport.h"

#include "AnsiCodePage.h"
#include "Range.h"
#include "TextCodes.h"
#include "Workbook.h"
#include "Worksheet.h"

#include <QFile>

namespace {

const QString lineEnd = QStringLiteral("\r\n");

} // namespace

QString SheetTextExport::exportText(const calc::Workbook &book, bool scramble, MessageService &messages)
{
    const calc::Worksheet sheet = book.worksheet(1);
    // The used range's last row, not its row count: the two differ when the
    // used range starts below row 1, and the count would leave rows out.
    const int lastRow = sheet.usedRange().rect().lastRow;
    QString text;
    for (int row = 2; row <= lastRow; ++row) {
        for (int column = 1; column <= exportedColumns; ++column) {
            QString cell = sheet.cell(row, column).text();
            if (scramble)
                cell = TextCodes::ScrambleText(TextCodes::TextToCodeList(cell, messages), scrambleSeed, messages);
            text += cell + lineEnd;
        }
    }
    return text;
}

bool SheetTextExport::writeFile(const QString &path, const QString &text)
{
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = AnsiCodePage::encode(text + lineEnd);
    return file.write(bytes) == bytes.size();
}
