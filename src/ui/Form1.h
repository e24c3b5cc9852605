#pragma once

#include "MaintenanceCommands.h"
#include "MergeRun.h"
#include "WorkPaths.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class ChainAllPage;
class ChainByNamePage;
class FileDialogs;
class FilePage;
class HiddenCommands;
class InsertPage;
class LegendPage;
class MergeLauncher;
class MessageService;
class QListWidget;
class QRadioButton;
class QStackedWidget;
class ShellService;
class SourceFileList;
class SumByNamePage;
struct MergeSettings;

// The main window: the navigation list on the left, the seven pages beside
// it, the paste and empty-row options beneath, and the menu bar. Switching
// away from the file page through the navigation prunes the source file
// list to its ticked rows.
class Form1 : public QMainWindow
{
    Q_OBJECT

public:
    // What the window works with; left empty, the desktop's own services
    // are used, and ending the program quits the application.
    struct Services
    {
        WorkPaths paths;
        MessageService *messages = nullptr;
        ShellService *shell = nullptr;
        FileDialogs *dialogs = nullptr;
        std::function<void()> endProgram;
        // Starts the engine of each merge; empty: a new engine every time.
        MergeRun::EngineFactory engineFactory;
        // The hidden commands' outside world; its message service is the
        // window's.
        MaintenanceCommands::Services maintenance;
    };

    explicit Form1(Services services, QWidget *parent = nullptr);
    ~Form1() override;

    FilePage *filePage() const { return m_filePage; }
    ChainByNamePage *chainByNamePage() const { return m_chainByName; }
    SumByNamePage *sumByNamePage() const { return m_sumByName; }
    ChainAllPage *chainAllPage() const { return m_chainAll; }
    InsertPage *insertPage() const { return m_insert; }
    SourceFileList *sourceList() const;
    QString outputFolder() const;

    // Navigation items, top to bottom.
    static QStringList navigationItems();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildWindow();
    void buildMenu();
    void buildNavigation(QWidget *client);
    void buildPages(QWidget *client);
    void buildOptionFrames(QWidget *client);
    void connectMergeStarts();
    void buildHiddenCommands();
    // What every page's settings start from: the source files, the option
    // frames under the pages and the output folder.
    MergeSettings sharedSettings() const;
    void load();
    void navigate(int item);
    void showProgressWindow();
    void endProgram();

    Services m_services;
    std::unique_ptr<MessageService> m_ownMessages;
    std::unique_ptr<ShellService> m_ownShell;
    std::unique_ptr<FileDialogs> m_ownDialogs;

    QListWidget *m_list12 = nullptr;
    QStackedWidget *m_sstab1 = nullptr;
    FilePage *m_filePage = nullptr;

    ChainByNamePage *m_chainByName = nullptr;
    SumByNamePage *m_sumByName = nullptr;
    ChainAllPage *m_chainAll = nullptr;
    InsertPage *m_insert = nullptr;
    LegendPage *m_legendPage = nullptr;
    std::unique_ptr<MergeLauncher> m_launcher;
    HiddenCommands *m_hiddenCommands = nullptr;

    QRadioButton *m_shujugs = nullptr;
    QRadioButton *m_shuju = nullptr;
    QRadioButton *m_baoliu = nullptr;
    QRadioButton *m_quchu = nullptr;
};
