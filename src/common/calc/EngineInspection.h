#pragma once

#include <QString>
#include <QVariant>

namespace calc {

class Application;
class Workbook;

// Views into the engine for the layer's own tests: what a merge never needs
// but a test must see to prove that nothing is left behind.
class EngineInspection
{
public:
    // Documents the engine holds, whether or not the layer tracks them; a
    // failed open must leave this unchanged.
    static int documentCount(const Application &app);
    // Writes a copy that opens only with the password (an encrypted workbook
    // as a user would make one).
    static void saveCopyWithPassword(const Workbook &book, const QString &path, const QString &password);
    // Puts a Basic macro (the text of a Sub named Main) into the workbook and
    // binds it to the workbook's opening, as a workbook with an auto-run
    // macro comes to users.
    static void addMacroRunOnOpen(const Workbook &book, const QString &mainSub);
    // One argument the workbook was loaded with (MacroExecutionMode,
    // UpdateDocMode, FilterName ...), as a number, text or flag; invalid when
    // it was not given.
    static QVariant loadArgument(const Workbook &book, const QString &name);
    // A flag of the engine's settings ("/org.openoffice.Office.Calc/Input",
    // "ReplaceCellsWarning"), as the running engine holds it.
    static bool setting(const Application &app, const QString &node, const QString &name);
    // A text of the engine's settings ("/org.openoffice.System/L10N",
    // "UILocale"), as the running engine holds it.
    static QString settingText(const Application &app, const QString &node, const QString &name);
    // Closes every document window of the engine the way its close button
    // does, as a user who saved and is done reviewing.
    static void closeWindowsAsUser(const Application &app);
    // The profile folder the engine process runs on.
    static QString profileFolder(const Application &app);
};

} // namespace calc
