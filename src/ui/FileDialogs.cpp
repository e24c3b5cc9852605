#include "FileDialogs.h"

#include <QDir>
#include <QFileDialog>

QStringList QtFileDialogs::openFiles(QWidget *owner, const QString &filter)
{
    // Each chosen file keeps the full path the dialog gives it: a choice
    // can span folders (recent files, typed paths).
    return QFileDialog::getOpenFileNames(owner, QString(), QDir::homePath(), filter);
}

QString QtFileDialogs::existingFolder(QWidget *owner, const QString &title)
{
    return QFileDialog::getExistingDirectory(owner, title, QDir::homePath(), QFileDialog::ShowDirsOnly);
}
