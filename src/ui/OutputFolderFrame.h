#pragma once

#include "FolderBrowser.h"

#include <QGroupBox>
#include <functional>

class FileDialogs;
class MessageService;
class QLabel;
class QRadioButton;
class ShellService;

// The output folder choice: the default output folder, the folder of the
// first source workbook, or a folder picked in a dialog. The folder is taken
// when an option is chosen and kept until the next choice.
class OutputFolderFrame : public QGroupBox
{
    Q_OBJECT

public:
    struct Services
    {
        QString defaultFolder;                // ends in "/"
        std::function<QString()> firstSource; // the first row of the source file list, or empty
        std::function<bool()> hasSources;
        MessageService *messages = nullptr;
        ShellService *shell = nullptr;
        FileDialogs *dialogs = nullptr;
    };

    OutputFolderFrame(const Services &services, QWidget *parent = nullptr);

    QString outputFolder() const { return m_outputFolder; }
    void setOutputFolder(const QString &folder) { m_outputFolder = folder; }
    QString lastBrowsedFolder() const { return m_browser.lastBrowsedFolder(); }

    // Chooses "默认目录" as a click on it would.
    void chooseDefault();
    // Opens the output folder in the desktop's file browser.
    void openOutputFolder();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void option1Clicked();
    void option2Clicked();
    void option3Clicked();

    Services m_services;
    FolderBrowser m_browser;
    QString m_outputFolder;
    QRadioButton *m_option1 = nullptr;
    QRadioButton *m_option3 = nullptr;
    QRadioButton *m_option2 = nullptr;
    QLabel *m_label3 = nullptr;
};
