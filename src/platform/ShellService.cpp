#include "ShellService.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

bool DesktopShellService::open(const QString &target)
{
    const QUrl url = QFileInfo::exists(target) ? QUrl::fromLocalFile(target) : QUrl(target);
    return QDesktopServices::openUrl(url);
}
