#pragma once

#include <QString>
#include <functional>

class MessageService;

namespace calc {
class Application;
class Workbook;
} // namespace calc

// Single engine operations, each tried on workbooks of an instance that is
// already running. Engine failures leave as CalcError; what the steps
// before the failing one did stays done.
class ProbeCommands
{
public:
    // Makes the instance visible; then, for each workbook in turn, hands its
    // name to addRow and closes it unless the name holds
    // "DsoFramerControl". A workbook with unsaved changes is closed only
    // after asking: saved first, closed without saving, or left open. The
    // workbooks are taken before the walk, so closing one skips none.
    static void fclose(calc::Application &app, const std::function<void(const QString &)> &addRow,
                       MessageService &messages);
    // Writes the text "333" into A1 of the first sheet.
    static void command13(const calc::Workbook &book);
    // Writes the text "111" into A1 of the first sheet.
    static void command7(const calc::Workbook &book);
    // Copies C3 of the first workbook's first sheet to F3 of the second
    // workbook's second sheet.
    static void command5(const calc::Workbook &first, const calc::Workbook &second);
    // Copies the used range of each sheet of the first workbook to A1 of the
    // same-named sheet of the second.
    static void o1(const calc::Workbook &first, const calc::Workbook &second);
    // Shows the column count of the first sheet's used range.
    static void o3(const calc::Workbook &book, MessageService &messages);
    // Walks down from A1 of the active sheet, deleting the selected rows
    // where the active cell is empty, until it has passed as many rows as
    // the first sheet's last used row, and one more.
    static void command14(calc::Application &app);
    // Adds a sheet behind the sheets for each sheet, named after it with
    // "-mt", then pastes each sheet's used range at A1 of its new sheet
    // through the sheet-level paste special: values and number formats.
    // A paste that fails ends the probe with a report naming both sheets.
    static void shadd(const calc::Workbook &book);
};
