#pragma once

#include "WorkPaths.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class FileDialogs;
class FilePage;
class MessageService;
class QAction;
class QComboBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class ShellService;
class SourceFileList;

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
    };

    explicit Form1(Services services, QWidget *parent = nullptr);
    ~Form1() override;

    FilePage *filePage() const { return m_filePage; }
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
    QWidget *buildChainByNamePage();
    QWidget *buildChainAllPage();
    QWidget *buildInsertPage();
    QWidget *buildLegendPage();
    QWidget *buildSumByNamePage();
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

    // Controls of the merge pages that the start-up fills or the file page
    // fills and empties.
    QListWidget *m_list2 = nullptr;
    QListWidget *m_sheetchoose = nullptr;
    QListWidget *m_biaotoulist = nullptr;
    QListWidget *m_biaoweilist = nullptr;
    QListWidget *m_caiwu0 = nullptr;
    QListWidget *m_caiwu1 = nullptr;
    QListWidget *m_jielonglist = nullptr;
    QListWidget *m_charulist = nullptr;
    QComboBox *m_combo2 = nullptr;
    QComboBox *m_combo3 = nullptr;
    QComboBox *m_combo4 = nullptr;
    QComboBox *m_combo5 = nullptr;
    QRadioButton *m_quanbu = nullptr;
    QRadioButton *m_bufen = nullptr;
    QRadioButton *m_quanbu0 = nullptr;
    QRadioButton *m_bufen0 = nullptr;
    QRadioButton *m_option7 = nullptr;
    QPushButton *m_command1 = nullptr;
    QPushButton *m_command2 = nullptr;
    QPushButton *m_command3 = nullptr;
    QRadioButton *m_shujugs = nullptr;
    QRadioButton *m_shuju = nullptr;
    QRadioButton *m_baoliu = nullptr;
    QRadioButton *m_quchu = nullptr;
};
