#pragma once

#include <QString>

class FileDialogs;
class QWidget;

// The folder dialog of the output folder choice. It remembers the folder
// picked last, and a cancelled dialog answers with that folder.
class FolderBrowser
{
public:
    explicit FolderBrowser(FileDialogs &dialogs);

    // The picked folder as the dialog gives it, without a trailing "/"
    // except for the root; when cancelled, the folder picked last (empty
    // when none was picked yet).
    QString BrowseForFolder(QWidget *owner, const QString &title);
    QString lastBrowsedFolder() const { return m_lastBrowsedFolder; }

private:
    FileDialogs &m_dialogs;
    QString m_lastBrowsedFolder;
};
