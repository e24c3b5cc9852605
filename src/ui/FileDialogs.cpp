#include "FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The user's desktop folder as the desktop names it (XDG_DESKTOP_DIR, which
// a Chinese desktop may call 桌面); the home folder where there is none.
QString desktopFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return !desktop.isEmpty() && QFileInfo(desktop).isDir() ? desktop : QDir::homePath();
}

} // namespace

QStringList QtFileDialogs::openFiles(QWidget *owner, const QString &filter)
{
    // Each chosen file keeps the full path the dialog gives it: a choice
    // can span folders (recent files, typed paths).
    return QFileDialog::getOpenFileNames(owner, QString(), QDir::homePath(), filter);
}

QString QtFileDialogs::existingFolder(QWidget *owner, const QString &title)
{
    // Opened on the folder itself, so no folder inside it is preselected.
    return QFileDialog::getExistingDirectory(owner, title, desktopFolder(), QFileDialog::ShowDirsOnly);
}
