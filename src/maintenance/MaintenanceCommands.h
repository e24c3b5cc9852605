#pragma once

#include <QString>
#include <functional>
#include <memory>

class MessageService;
class WindowSystem;

namespace calc {
class Application;
class Workbook;
} // namespace calc

// The hidden commands of the main window: forced engine shutdown, the sheet
// text export, the probes and the window finder and closer. The window
// wires its hidden buttons and its timer to these handlers.
class MaintenanceCommands
{
public:
    struct Services
    {
        MessageService *messages = nullptr;
        // Where the process list is read; tests give a folder that lists
        // only their own processes.
        QString processRoot = QStringLiteral("/proc");
        // The engine's executable, the process the forced shutdown ends.
        QString engineProcessName = QStringLiteral("soffice.bin");
        // Null: the X display of the session, opened when first needed.
        WindowSystem *windows = nullptr;
        // A running engine instance of this program; null when none runs.
        // Left empty, any instance this program handed to the user.
        std::function<std::unique_ptr<calc::Application>()> attachEngine;
        // A save dialog with one filter entry; empty when cancelled.
        std::function<QString(const QString &filter)> chooseSaveFile;
    };

    // The calls one forced shutdown makes, each ending at most one process.
    static constexpr int shutdownCalls = 101;
    // What the export's save dialog offers, as description and pattern.
    static constexpr const char *exportFilter = "*.txt";

    explicit MaintenanceCommands(Services services);
    ~MaintenanceCommands();

    void eeclose();
    void command20();
    // The sheet text export of the running instance's active workbook.
    void command9(bool scramble);

    // Adds each workbook's name as a row through addRow.
    void fclose(const std::function<void(const QString &)> &addRow);
    void command13();
    void command7();
    void command5();
    void o1();
    void o3();
    void command14();
    void shadd();
    void eopen();
    void o2() {}

    void ccc();
    void timer1();

private:
    std::unique_ptr<calc::Application> attach();
    // Runs a probe on the running instance, reporting a missing instance
    // or an engine failure.
    void withEngine(const std::function<void(calc::Application &)> &probe);
    void withWorkbooks(int needed, const std::function<void(const QList<calc::Workbook> &)> &probe);
    WindowSystem &windows();
    void killEngineProcess();

    Services m_services;
    std::unique_ptr<WindowSystem> m_ownWindows;
};
