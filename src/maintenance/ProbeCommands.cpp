/*
 * Carries out the probes on a running engine instance. They write marker texts into a first cell,
 * copy cells and sheets between workbooks, remove empty rows of the active sheet, add a copy of
 * each sheet, and close workbooks after asking about unsaved changes. Engine errors go up to the
 * caller: shadd swaps in its own text, and closeAsking turns a failed save into a message.
 */
#include "ProbeCommands.h"

#include "Application.h"
#include "CalcError.h"
#include "MessageService.h"
#include "Range.h"
#include "Workbook.h"
#include "Worksheet.h"

namespace {

void setFirstCell(const calc::Workbook &book, const QString &text)
{
    // cell(1, 1) is A1 of the first sheet by position.
    book.worksheet(1).cell(1, 1).setValue(text);
}

const QString saveQuestion = QStringLiteral("工作簿“%1”有未保存的修改。\n\n"
                                            "点《是》保存后关闭，点《否》不保存就关闭，点《取消》不关闭。");
const QString noFileToSave = QStringLiteral("工作簿“%1”还没有保存过，请在表格窗口中另存为文件后再关闭。");
const QString saveFailed = QStringLiteral("工作簿“%1”未能保存，它仍然打开着。");

// Closes a workbook as a spreadsheet program does: unsaved changes are
// never dropped without the user's word.
void closeAsking(calc::Workbook &book, MessageService &messages)
{
    if (!book.isModified()) {
        book.close();
        return;
    }
    const QString name = book.name();
    switch (messages.show(
        {saveQuestion.arg(name), QString(), MessageService::Icon::Question, MessageService::Buttons::YesNoCancel})) {
    case MessageService::Yes:
        // A workbook never saved has no file to save to: it stays open with its changes, and the
        // user is told to save it first.
        if (!book.hasFile()) {
            messages.plain(noFileToSave.arg(name));
            return;
        }
        try {
            book.save();
        } catch (const calc::CalcError &) {
            // A failed save leaves the workbook open with its changes.
            messages.plain(saveFailed.arg(name));
            return;
        }
        book.close();
        return;
    case MessageService::No:
        book.close();
        return;
    // Cancel, or any other answer, leaves the workbook open as it is.
    default:
        return;
    }
}

} // namespace

void ProbeCommands::fclose(calc::Application &app, const std::function<void(const QString &)> &addRow,
                           MessageService &messages)
{
    app.setVisible(true);
    // The list is taken once, before any workbook is closed.
    const QList<calc::Workbook> books = app.workbooks();
    for (calc::Workbook book : books) {
        const QString name = book.name();
        addRow(name);
        // Every workbook is listed, but one whose name holds the marker text in that exact case
        // stays open.
        if (!name.contains(QLatin1String("DsoFramerControl"), Qt::CaseSensitive))
            closeAsking(book, messages);
    }
}

void ProbeCommands::command13(const calc::Workbook &book)
{
    setFirstCell(book, QStringLiteral("333"));
}

void ProbeCommands::command7(const calc::Workbook &book)
{
    setFirstCell(book, QStringLiteral("111"));
}

void ProbeCommands::command5(const calc::Workbook &first, const calc::Workbook &second)
{
    // cell(3, 3) is C3, and it lands at F3 of the second workbook's second sheet.
    first.worksheet(1).cell(3, 3).copy();
    calc::Worksheet target = second.worksheet(2);
    target.activate();
    target.range(QStringLiteral("F3")).select();
    target.paste();
}

void ProbeCommands::o1(const calc::Workbook &first, const calc::Workbook &second)
{
    for (int i = 1; i <= first.worksheetCount(); ++i) {
        const QString name = first.worksheet(i).name();
        calc::Worksheet source = first.worksheet(name);
        source.activate();
        source.usedRange().copy();
        // Each used range goes to A1 of the second workbook's sheet with the same name.
        calc::Worksheet target = second.worksheet(name);
        target.activate();
        target.range(QStringLiteral("A1")).select();
        target.paste();
    }
}

void ProbeCommands::o3(const calc::Workbook &book, MessageService &messages)
{
    messages.plain(QString::number(book.worksheet(1).usedRange().columnCount()));
}

void ProbeCommands::command14(calc::Application &app)
{
    // Rows are removed on the active sheet, though the row count comes from the first sheet.
    const calc::Worksheet sheet = app.activeWorkbook().activeSheet();
    // The first sheet's last used row, as the empty-row removal and the
    // text export take it: the used range's row count is less when the
    // range starts below row 1, and would stop the walk short.
    const int rows = app.activeWorkbook().worksheet(1).usedRange().rect().lastRow;
    sheet.cell(1, 1).select();
    sheet.cells().offset(0, 0).select();
    // The check runs rows + 1 times, four times for rows = 3. A removed row leaves the selection
    // where it is; only a filled cell moves it down one row.
    for (int i = 0; i <= rows; ++i) {
        if (app.activeCell().value().isNull())
            app.selection().entireRow().remove();
        else
            app.activeCell().offset(1, 0).select();
    }
}

void ProbeCommands::shadd(const calc::Workbook &book)
{
    calc::Workbook target = book;
    // n is fixed before any sheet is added. With n = 3 the copies take positions 4 to 6, and sheet
    // k's copy sits at 3 + k, named with "-mt" appended.
    const int n = target.worksheetCount();
    for (int i = 0; i < n; ++i)
        target.addAfter(target.worksheet(target.worksheetCount()));
    // Named before anything is pasted, so the names stand even when a paste
    // fails.
    for (int k = 1; k <= n; ++k)
        target.worksheet(n + k).setName(target.worksheet(k).name() + QStringLiteral("-mt"));
    for (int k = 1; k <= n; ++k) {
        calc::Worksheet source = target.worksheet(k);
        source.activate();
        source.usedRange().copy();
        calc::Worksheet slot = target.worksheet(n + k);
        slot.activate();
        slot.range(QStringLiteral("A1")).select();
        try {
            slot.pasteSpecial();
        } catch (const calc::CalcError &) {
            // The engine's error is replaced by one that names both sheets, and the remaining
            // sheets are not pasted.
            throw calc::CalcError(QStringLiteral("工作表“%1”的内容未能粘贴到“%2”。").arg(source.name(), slot.name()));
        }
    }
}
