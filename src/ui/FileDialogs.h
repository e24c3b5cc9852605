#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The dialogs of the file page, behind a seam so that tests can answer them.
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;

    // A multi-select open dialog for existing files, opening in the user's
    // home folder: the full path of every chosen file, nothing when
    // cancelled.
    virtual QStringList openFiles(QWidget *owner, const QString &filter) = 0;

    // A dialog for an existing folder, opening in the user's desktop folder
    // (the home folder when there is none) with no folder preselected;
    // empty when cancelled.
    virtual QString existingFolder(QWidget *owner, const QString &title) = 0;
};

// The desktop's dialogs.
class QtFileDialogs : public FileDialogs
{
public:
    QStringList openFiles(QWidget *owner, const QString &filter) override;
    QString existingFolder(QWidget *owner, const QString &title) override;
};
