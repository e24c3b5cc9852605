/*
 * Runs the main window's hidden commands through the injected services: message boxes, the process
 * killer, an engine instance and a window system. Engine commands go through withEngine, which
 * attaches to a running instance, runs one probe and turns an engine error into a message.
 * withWorkbooks adds a check on the number of open workbooks before the probe runs. The finder and
 * closer share one window system: the injected one, or one of their own made on first use.
 */
#include "MaintenanceCommands.h"

#include "Application.h"
#include "CalcError.h"
#include "MessageService.h"
#include "ProbeCommands.h"
#include "ProcessKiller.h"
#include "RunningEngines.h"
#include "SheetTextExport.h"
#include "WindowFinder.h"
#include "Workbook.h"
#include "X11WindowSystem.h"

namespace {

const QString noEngine = QStringLiteral("没有找到正在运行的表格程序。");
const QString noWorkbook = QStringLiteral("表格程序中没有打开的工作簿。");
const QString tooFewWorkbooks = QStringLiteral("表格程序中打开的工作簿不足两个。");
const QString noDocumentHost = QStringLiteral("没有可用的文档容器。");
const QString failedStep = QStringLiteral("操作未能完成：%1");

} // namespace

MaintenanceCommands::MaintenanceCommands(Services services)
    : m_services(std::move(services))
{
}

MaintenanceCommands::~MaintenanceCommands() = default;

void MaintenanceCommands::killEngineProcess()
{
    ProcessKiller(m_services.processRoot).KillProcessByName(m_services.engineProcessName);
}

void MaintenanceCommands::eeclose()
{
    const QString question = QStringLiteral("1）将强制关闭所有EXCEL文件\r\n\r\n"
                                            "2）如有非软件打开的Excel文件，请注意保存\r\n\r\n"
                                            "3）点《是》执行，点《否》退出");
    const auto answer = m_services.messages->show(
        {question, QString(), MessageService::Icon::Information, MessageService::Buttons::YesNo});
    // Only Yes goes on; No, or a closed box, ends the command with nothing killed.
    if (answer != MessageService::Yes)
        return;
    // The kill is repeated shutdownCalls times, so one run can end up to that many engine
    // processes.
    for (int i = 0; i < shutdownCalls; ++i)
        killEngineProcess();
}

void MaintenanceCommands::command20()
{
    killEngineProcess();
}

std::unique_ptr<calc::Application> MaintenanceCommands::attach()
{
    // Either source gives null when no instance runs, and withEngine reports that case.
    return m_services.attachEngine ? m_services.attachEngine() : calc::RunningEngines::attach();
}

void MaintenanceCommands::withEngine(const std::function<void(calc::Application &)> &probe)
{
    // The instance handle lives only for this call and is released when the probe returns or
    // throws.
    const std::unique_ptr<calc::Application> app = attach();
    if (!app) {
        m_services.messages->plain(noEngine);
        return;
    }
    try {
        probe(*app);
    } catch (const calc::CalcError &e) {
        m_services.messages->plain(failedStep.arg(e.message()));
    }
}

void MaintenanceCommands::withWorkbooks(int needed, const std::function<void(const QList<calc::Workbook> &)> &probe)
{
    withEngine([&](calc::Application &app) {
        QList<calc::Workbook> books = app.workbooks();
        // With needed = 2 and one open workbook this shows the too-few message; with none open, it
        // shows the no-workbook one.
        if (books.size() < needed) {
            m_services.messages->plain(books.isEmpty() ? noWorkbook : tooFewWorkbooks);
            return;
        }
        // A probe on one workbook takes the one the user works in.
        if (needed == 1 && !app.activeWorkbook().isNull())
            books = {app.activeWorkbook()};
        probe(books);
    });
}

void MaintenanceCommands::command9(bool scramble)
{
    withWorkbooks(1, [&](const QList<calc::Workbook> &books) {
        // The save dialog appears only once a workbook was found, and before any cell is read.
        const QString path = m_services.chooseSaveFile(QLatin1String(exportFilter));
        // The cells are read even when no file was chosen.
        const QString text = SheetTextExport::exportText(books.first(), scramble, *m_services.messages);
        SheetTextExport::writeFile(path, text);
    });
}

void MaintenanceCommands::fclose(const std::function<void(const QString &)> &addRow)
{
    withEngine([&](calc::Application &app) { ProbeCommands::fclose(app, addRow, *m_services.messages); });
}

void MaintenanceCommands::command13()
{
    withWorkbooks(1, [](const QList<calc::Workbook> &books) { ProbeCommands::command13(books.first()); });
}

void MaintenanceCommands::command7()
{
    withWorkbooks(1, [](const QList<calc::Workbook> &books) { ProbeCommands::command7(books.first()); });
}

void MaintenanceCommands::command5()
{
    withWorkbooks(2, [](const QList<calc::Workbook> &books) { ProbeCommands::command5(books.at(0), books.at(1)); });
}

void MaintenanceCommands::o1()
{
    withWorkbooks(2, [](const QList<calc::Workbook> &books) { ProbeCommands::o1(books.at(0), books.at(1)); });
}

void MaintenanceCommands::o3()
{
    withWorkbooks(1,
                  [&](const QList<calc::Workbook> &books) { ProbeCommands::o3(books.first(), *m_services.messages); });
}

void MaintenanceCommands::command14()
{
    withEngine([&](calc::Application &app) {
        if (app.activeWorkbook().isNull())
            m_services.messages->plain(noWorkbook);
        else
            ProbeCommands::command14(app);
    });
}

void MaintenanceCommands::shadd()
{
    withWorkbooks(1, [](const QList<calc::Workbook> &books) { ProbeCommands::shadd(books.first()); });
}

void MaintenanceCommands::eopen()
{
    // No component here shows a document inside the window.
    m_services.messages->plain(noDocumentHost);
}

WindowSystem &MaintenanceCommands::windows()
{
    // The injected window system is borrowed; the own one is made once and kept for as long as
    // this object lives.
    if (m_services.windows)
        return *m_services.windows;
    if (!m_ownWindows)
        m_ownWindows = std::make_unique<X11WindowSystem>();
    return *m_ownWindows;
}

void MaintenanceCommands::ccc()
{
    // Each run builds a fresh finder over the shared window system.
    WindowFinder(windows(), *m_services.messages).runFinder();
}

void MaintenanceCommands::timer1()
{
    WindowFinder(windows(), *m_services.messages).runCloser();
}
