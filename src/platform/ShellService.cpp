#include "ShellService.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

// Web pages and local paths always have a taker (the opener falls back on
// any browser or file manager it finds); other schemes, such as a
// messenger's chat links, only when an application has registered for them.
bool needsRegisteredHandler(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return !scheme.isEmpty() && scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
           scheme != QLatin1String("file");
}

void silence(QProcess &process)
{
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
}

} // namespace

bool DesktopShellService::open(const QString &target)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return false;
    const bool local = QFileInfo::exists(target);
    if (!local) {
        const QUrl url(target);
        if (needsRegisteredHandler(url) && !hasSchemeHandler(opener, url.scheme()))
            return false;
    }
    QProcess process;
    process.setProgram(opener);
    process.setArguments({target});
    silence(process);
    return process.startDetached();
}

bool DesktopShellService::hasSchemeHandler(const QString &opener, const QString &scheme)
{
    // xdg-mime comes with xdg-open and knows the registered handlers.
    const QString mime = QFileInfo(opener).absolutePath() + QStringLiteral("/xdg-mime");
    QProcess query;
    query.setStandardInputFile(QProcess::nullDevice());
    query.setStandardErrorFile(QProcess::nullDevice());
    query.start(mime, {QStringLiteral("query"), QStringLiteral("default"),
                       QStringLiteral("x-scheme-handler/") + scheme.toLower()});
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished();
        return false;
    }
    return query.exitCode() == 0 && !query.readAllStandardOutput().trimmed().isEmpty();
}
