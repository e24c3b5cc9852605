/*
 * Asks the file dialogs for an existing folder and remembers the latest pick; a cancelled dialog
 * returns that remembered folder.
 */
#include "FolderBrowser.h"

#include "FileDialogs.h"

FolderBrowser::FolderBrowser(FileDialogs &dialogs)
    : m_dialogs(dialogs)
{
}

QString FolderBrowser::BrowseForFolder(QWidget *owner, const QString &title)
{
    const QString picked = m_dialogs.existingFolder(owner, title);
    if (picked.isEmpty())
        return m_lastBrowsedFolder;
    m_lastBrowsedFolder = picked;
    return picked;
}
