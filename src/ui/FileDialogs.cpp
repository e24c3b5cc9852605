#include "FileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>

QStringList QtFileDialogs::openFiles(QWidget *owner, const QString &filter)
{
    const QStringList chosen = QFileDialog::getOpenFileNames(owner, QString(), QString(), filter);
    if (chosen.size() <= 1)
        return chosen;
    // Several files always come from one folder.
    QStringList answer{QFileInfo(chosen.first()).absolutePath()};
    for (const QString &path : chosen)
        answer.append(QFileInfo(path).fileName());
    return answer;
}

QString QtFileDialogs::existingFolder(QWidget *owner, const QString &title)
{
    return QFileDialog::getExistingDirectory(owner, title, QString(), QFileDialog::ShowDirsOnly);
}
