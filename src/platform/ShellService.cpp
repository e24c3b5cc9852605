#include "ShellService.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

// Web pages and local paths go to the opener without a check: it takes
// them to a browser or file manager where the desktop has one, and where it
// has none it fails on its own, unseen. Other schemes, such as a
// messenger's chat links, go only to an application registered for them.
bool needsRegisteredHandler(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return !scheme.isEmpty() && scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
           scheme != QLatin1String("file");
}

// Runs the handler query given after the opener and the target, and hands
// the target over only when the query names a handler. It runs apart from
// the program, so the window never waits for the answer.
const char *const handOverIfHandled = "opener=$1 target=$2\n"
                                      "shift 2\n"
                                      "handler=$(\"$@\") || exit 0\n"
                                      "case $handler in *[![:space:]]*) exec \"$opener\" \"$target\" ;; esac\n";

bool startSilent(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

} // namespace

bool DesktopShellService::open(const QString &target)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return false;
    const QUrl url(target);
    if (QFileInfo::exists(target) || !needsRegisteredHandler(url))
        return startSilent(opener, {target});
    // xdg-mime comes with xdg-open and knows the registered handlers; a
    // query that hangs is given up after three seconds where coreutils'
    // timeout is at hand.
    QStringList query;
    if (const QString timeout = QStandardPaths::findExecutable(QStringLiteral("timeout")); !timeout.isEmpty())
        query << timeout << QStringLiteral("3");
    query << QFileInfo(opener).absolutePath() + QStringLiteral("/xdg-mime") << QStringLiteral("query")
          << QStringLiteral("default") << QStringLiteral("x-scheme-handler/") + url.scheme().toLower();
    return startSilent(QStringLiteral("/bin/sh"), QStringList{QStringLiteral("-c"), QLatin1String(handOverIfHandled),
                                                              QStringLiteral("sh"), opener, target} +
                                                      query);
}
