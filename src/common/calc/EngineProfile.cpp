#include "EngineProfile.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>
#include <QUuid>
#include <mutex>
#include <signal.h>
#include <unistd.h>

#ifndef ZENTABO_LO_PROGRAM_DIR
#define ZENTABO_LO_PROGRAM_DIR "/usr/lib/libreoffice/program"
#endif

namespace calc {

namespace {

void copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString rel = QDir(from).relativeFilePath(it.filePath());
        const QString dest = to + QLatin1Char('/') + rel;
        if (it.fileInfo().isDir())
            QDir().mkpath(dest);
        else
            QFile::copy(it.filePath(), dest);
    }
}

bool processAlive(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// A completing run takes a fraction of a second; far longer means the
// engine hangs, and the bare template serves instead.
constexpr int completeTimeoutMs = 30000;

QString fileNamePart(QString text)
{
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9.-]+"));
    return text.replace(unsafe, QStringLiteral("_"));
}

bool hasRegistry(const QString &profileDir)
{
    return QFileInfo::exists(profileDir + QStringLiteral("/user/registrymodifications.xcu"));
}

} // namespace

QString EngineProfile::engineVersion()
{
    QFile f(QStringLiteral(ZENTABO_LO_PROGRAM_DIR "/../share/registry/main.xcd"));
    if (f.open(QIODevice::ReadOnly)) {
        static const QRegularExpression re(
            QStringLiteral("<prop oor:name=\"ooSetupVersion\">\\s*<value>([^<]*)</value>"));
        const auto m = re.match(QString::fromUtf8(f.readAll()));
        if (m.hasMatch())
            return m.captured(1);
    }
    return QStringLiteral("7.4");
}

QString EngineProfile::registryModifications()
{
    struct Item
    {
        const char *path;
        const char *name;
        QString value;
    };
    const Item items[] = {
        {"/org.openoffice.Setup/Product", "ooSetupLastVersion", engineVersion()},
        {"/org.openoffice.Setup/Office", "FirstStartWizardCompleted", QStringLiteral("true")},
        {"/org.openoffice.Office.Calc/Input", "ReplaceCellsWarning", QStringLiteral("false")},
        {"/org.openoffice.Office.Common/Misc", "UseLocking", QStringLiteral("false")},
        {"/org.openoffice.Office.Common/Misc", "FirstRun", QStringLiteral("false")},
        {"/org.openoffice.Office.Common/Misc", "ShowTipOfTheDay", QStringLiteral("false")},
        {"/org.openoffice.Office.Common/Security/Scripting", "MacroSecurityLevel", QStringLiteral("3")},
        {"/org.openoffice.Office.Common/Security/Scripting", "DisableMacrosExecution", QStringLiteral("true")},
        {"/org.openoffice.Office.Common/Save/Document", "CreateBackup", QStringLiteral("false")},
        {"/org.openoffice.Office.Recovery/AutoSave", "Enabled", QStringLiteral("false")},
        {"/org.openoffice.Office.Recovery/RecoveryInfo", "Enabled", QStringLiteral("false")},
    };
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
                                 "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                                 "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n");
    for (const Item &item : items) {
        xml += QStringLiteral(
                   "<item oor:path=\"%1\"><prop oor:name=\"%2\" oor:op=\"fuse\"><value>%3</value></prop></item>\n")
                   .arg(QLatin1String(item.path), QLatin1String(item.name), item.value);
    }
    xml += QStringLiteral("</oor:items>\n");
    return xml;
}

QString EngineProfile::baseDir()
{
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !QFileInfo(runtime).isWritable())
        runtime = QDir::tempPath();
    return runtime + QStringLiteral("/zentabo-engine");
}

QString EngineProfile::engineBuild()
{
    QFile f(QStringLiteral(ZENTABO_LO_PROGRAM_DIR "/versionrc"));
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        while (!f.atEnd()) {
            const QByteArray line = f.readLine().trimmed();
            if (line.startsWith("buildid="))
                return QString::fromUtf8(line.mid(8));
        }
    }
    return {};
}

bool EngineProfile::writeRegistry(const QString &profileDir)
{
    QDir().mkpath(profileDir + QStringLiteral("/user"));
    QSaveFile f(profileDir + QStringLiteral("/user/registrymodifications.xcu"));
    return f.open(QIODevice::WriteOnly) && f.write(registryModifications().toUtf8()) >= 0 && f.commit();
}

bool EngineProfile::runEngineOnce(const QString &profileDir)
{
    // The launcher starts the engine again when it ends with 81 after
    // creating the profile; --terminate_after_init then ends it once it is
    // up. Headless, so no window flashes even on a display.
    QProcess engine;
    engine.setProgram(QStringLiteral(ZENTABO_LO_PROGRAM_DIR "/soffice"));
    engine.setArguments({
        QStringLiteral("-env:UserInstallation=") + QString::fromUtf8(QUrl::fromLocalFile(profileDir).toEncoded()),
        QStringLiteral("--headless"),
        QStringLiteral("--norestore"),
        QStringLiteral("--nologo"),
        QStringLiteral("--nodefault"),
        QStringLiteral("--nolockcheck"),
        QStringLiteral("--terminate_after_init"),
    });
    engine.setStandardInputFile(QProcess::nullDevice());
    engine.setStandardOutputFile(QProcess::nullDevice());
    engine.setStandardErrorFile(QProcess::nullDevice());
    // Own process group, so a hung run can be ended with the engine the
    // launcher forked.
    engine.setChildProcessModifier([] { ::setsid(); });
    engine.start();
    if (!engine.waitForStarted(completeTimeoutMs))
        return false;
    if (!engine.waitForFinished(completeTimeoutMs)) {
        ::kill(-pid_t(engine.processId()), SIGKILL);
        engine.waitForFinished(5000);
        return false;
    }
    return engine.exitStatus() == QProcess::NormalExit && engine.exitCode() == 0;
}

bool EngineProfile::prepareTemplate(const QString &dir)
{
    if (hasRegistry(dir))
        return true;
    const QString work = baseDir() + QStringLiteral("/prep-") + QUuid::createUuid().toString(QUuid::Id128);
    // The completing run adds settings of its own (such as the locale of
    // whoever ran it); every engine gets exactly the layer's settings.
    const bool completed = writeRegistry(work) && runEngineOnce(work) && writeRegistry(work);
    if (completed && QDir().rename(work, dir))
        return true;
    QDir(work).removeRecursively();
    return hasRegistry(dir); // another process may have been first
}

QString EngineProfile::templateDir()
{
    static std::mutex mutex;
    static bool completingFailed = false;
    std::lock_guard lock(mutex);
    const QString version = fileNamePart(engineVersion() + QLatin1Char('-') + engineBuild());
    const QString completed = baseDir() + QStringLiteral("/template-") + version;
    if (hasRegistry(completed))
        return completed;
    QDir().mkpath(baseDir());
    if (!completingFailed && prepareTemplate(completed))
        return completed;
    // Starts still work from the settings alone, only slower; trying to
    // complete again at every start would cost far more.
    completingFailed = true;
    const QString bare = baseDir() + QStringLiteral("/bare-") + version;
    if (!hasRegistry(bare))
        writeRegistry(bare);
    return bare;
}

QString EngineProfile::makeProcessProfile()
{
    removeStaleProfiles();
    const QString dir = baseDir() + QStringLiteral("/p-") + QUuid::createUuid().toString(QUuid::Id128);
    copyTree(templateDir(), dir);
    return dir;
}

void EngineProfile::recordOwner(const QString &profileDir, qint64 pid)
{
    // Written aside and moved in, so a sweep never reads a half-written pid
    // and takes a live profile for a stale one.
    QSaveFile f(profileDir + QStringLiteral("/owner.pid"));
    if (f.open(QIODevice::WriteOnly)) {
        f.write(QByteArray::number(pid));
        f.commit();
    }
}

void EngineProfile::removeStaleProfiles()
{
    const QDir base(baseDir());
    // Preparations that a crash cut short; a live one ends within seconds.
    const QDateTime longAgo = QDateTime::currentDateTime().addSecs(-600);
    for (const QFileInfo &info : base.entryInfoList({QStringLiteral("prep-*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (info.lastModified() < longAgo)
            QDir(info.filePath()).removeRecursively();
    }
    const auto entries = base.entryInfoList({QStringLiteral("p-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &info : entries) {
        QFile f(info.filePath() + QStringLiteral("/owner.pid"));
        if (!f.open(QIODevice::ReadOnly))
            continue; // being set up by another process
        const QByteArray owner = f.readAll().trimmed();
        if (!owner.isEmpty() && !processAlive(owner.toLongLong()))
            QDir(info.filePath()).removeRecursively();
    }
}

} // namespace calc
