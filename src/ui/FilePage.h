#pragma once

#include "WorkPaths.h"
#include "WorkbookIntake.h"

#include <QWidget>
#include <optional>

class FileDialogs;
class MessageService;
class OutputFolderFrame;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class ShellService;
class SourceFileList;

// The file page: the source file list with its commands (file dialog,
// folder scan, drop, clear, moves), the count line, and the output folder
// frame beneath the list.
class FilePage : public QWidget
{
    Q_OBJECT

public:
    // The lists of other pages that this page fills or empties.
    struct SheetLists
    {
        QListWidget *List2 = nullptr;
        QListWidget *caiwu0 = nullptr;
        QListWidget *sheetchoose = nullptr;
        QListWidget *biaotoulist = nullptr;
        QListWidget *biaoweilist = nullptr;
    };

    struct Services
    {
        WorkPaths paths;
        FileDialogs *dialogs = nullptr;
        MessageService *messages = nullptr;
        ShellService *shell = nullptr;
    };

    FilePage(const Services &services, const SheetLists &lists, QWidget *parent = nullptr);

    SourceFileList *sourceList() const { return m_list1; }
    OutputFolderFrame *outputFrame() const { return m_frame8; }

    // The workbook intake that every addition ends with.
    std::optional<QString> mmmfile();

    // The extent the list is given at start-up, in pixels.
    static constexpr int startExtent = 1500;

    void chooseFiles();
    void chooseFolder();
    void clearLists();
    void moveUp();
    void moveDown();
    void takeDrop(const QStringList &paths);

private:
    void buildControls();
    void showTickedCount();
    void moveCurrentRow(int step);

    Services m_services;
    SheetLists m_lists;
    QGroupBox *m_frame5 = nullptr;
    SourceFileList *m_list1 = nullptr;
    QLineEdit *m_text3 = nullptr;
    OutputFolderFrame *m_frame8 = nullptr;
};
