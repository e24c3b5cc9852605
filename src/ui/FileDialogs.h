#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The dialogs of the file page, behind a seam so that tests can answer them.
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;

    // A multi-select open dialog for existing files. The answer has the
    // dialog's own form: nothing when cancelled, the full path alone when one
    // file was chosen, else the folder followed by the chosen names.
    virtual QStringList openFiles(QWidget *owner, const QString &filter) = 0;

    // A dialog for an existing folder; empty when cancelled.
    virtual QString existingFolder(QWidget *owner, const QString &title) = 0;
};

// The desktop's dialogs.
class QtFileDialogs : public FileDialogs
{
public:
    QStringList openFiles(QWidget *owner, const QString &filter) override;
    QString existingFolder(QWidget *owner, const QString &title) override;
};
