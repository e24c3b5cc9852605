#include "EngineProfile.h"

#include "CalcError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>
#include <QUuid>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <signal.h>
#include <unistd.h>

#ifndef ZENTABO_LO_PROGRAM_DIR
#define ZENTABO_LO_PROGRAM_DIR "/usr/lib/libreoffice/program"
#endif

namespace calc {

namespace {

std::filesystem::path fsPath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// 0 when `folder` exists (made if need be) and takes a small file, else the
// errno of the step that failed. An engine on a profile it cannot write
// never answers, so this is found out before one is started.
int writeProblem(const QString &folder)
{
    std::error_code error;
    std::filesystem::create_directories(fsPath(folder), error);
    if (error)
        return error.value();
    const QByteArray probe =
        QFile::encodeName(folder + QStringLiteral("/probe-") + QUuid::createUuid().toString(QUuid::Id128));
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    // A full disk still takes a new, empty file: only data tells.
    const QByteArray block(4096, '\0');
    const ssize_t written = ::write(fd, block.constData(), size_t(block.size()));
    int problem = written < 0 ? errno : (written < block.size() ? ENOSPC : 0);
    if (::close(fd) != 0 && problem == 0)
        problem = errno;
    ::unlink(probe.constData());
    return problem;
}

// Copies a profile folder whole; the errno of the step that failed, with
// nothing of the copy left behind.
int copyTree(const QString &from, const QString &to)
{
    std::error_code error;
    std::filesystem::copy(fsPath(from), fsPath(to), std::filesystem::copy_options::recursive, error);
    if (!error)
        return 0;
    std::error_code ignored;
    std::filesystem::remove_all(fsPath(to), ignored);
    return error.value();
}

bool processAlive(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// The start time of a process in clock ticks since boot, which tells a
// process from a later one that got the same pid; 0 when it is gone.
qint64 startTimeOf(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = f.readAll();
    // The name in brackets may hold spaces; fields count from after it.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 19 ? fields.at(19).toLongLong() : 0;
}

QString ownerFile(const QString &profileDir)
{
    return profileDir + QStringLiteral("/owner.pid");
}

QString handedOverFile(const QString &profileDir)
{
    return profileDir + QStringLiteral("/handed-over");
}

// The command line of a process names its profile: only an engine started
// on this very profile matches, never another process that took its pid.
bool runsOnProfile(qint64 pid, const QString &profileDir)
{
    QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray needle = "-env:UserInstallation=" + QUrl::fromLocalFile(profileDir).toEncoded();
    return f.readAll().split('\0').contains(needle);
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
    if (!QDir().mkpath(tempFolder(profileDir)))
        return false;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), tempFolder(profileDir));
    engine.setProcessEnvironment(environment);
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
    // What the run left in its temp folder would be copied into every
    // engine's profile.
    QDir(tempFolder(work)).removeRecursively();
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
    const QString base = baseDir();
    if (const int problem = writeProblem(base))
        throw CalcError::unwritableFolder(base, problem);
    removeStaleProfiles();
    const QString dir = base + QStringLiteral("/p-") + QUuid::createUuid().toString(QUuid::Id128);
    if (const int problem = copyTree(templateDir(), dir))
        throw CalcError::unwritableFolder(base, problem);
    std::error_code error;
    std::filesystem::create_directory(fsPath(tempFolder(dir)), error);
    if (error) {
        QDir(dir).removeRecursively();
        throw CalcError::unwritableFolder(base, error.value());
    }
    return dir;
}

QString EngineProfile::tempFolder(const QString &profileDir)
{
    return profileDir + QStringLiteral("/tmp");
}

void EngineProfile::recordOwner(const QString &profileDir, qint64 pid)
{
    // Written aside and moved in, so a sweep never reads a half-written pid
    // and takes a live profile for a stale one. The program that started
    // the engine goes first, with its start time, which tells it from a
    // later process with the same pid.
    const qint64 self = ::getpid();
    const auto write = [&profileDir](const QString &name, const QByteArray &text) {
        QSaveFile f(profileDir + QLatin1Char('/') + name);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(text);
            f.commit();
        }
    };
    write(QStringLiteral("program.pid"), QByteArray::number(self) + ' ' + QByteArray::number(startTimeOf(self)));
    write(QStringLiteral("owner.pid"), QByteArray::number(pid));
}

void EngineProfile::markHandedOver(const QString &profileDir, bool handedOver)
{
    if (profileDir.isEmpty())
        return;
    QFile f(handedOverFile(profileDir));
    if (handedOver) {
        if (f.open(QIODevice::WriteOnly))
            f.close();
    } else {
        f.remove();
    }
}

void EngineProfile::endOrphanedEngine(const QString &profileDir, qint64 enginePid)
{
    if (!runsOnProfile(enginePid, profileDir))
        return;
    // The launcher leads a process group of its own with the engine it forked.
    ::kill(-pid_t(enginePid), SIGKILL);
    ::kill(pid_t(enginePid), SIGKILL);
    for (int i = 0; i < 100 && processAlive(enginePid); ++i)
        ::usleep(20000);
    QDir(profileDir).removeRecursively();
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
        QFile f(ownerFile(info.filePath()));
        if (!f.open(QIODevice::ReadOnly))
            continue; // being set up by another process
        const QByteArray owner = f.readAll().trimmed();
        const qint64 engine = owner.toLongLong();
        if (owner.isEmpty())
            continue;
        if (!processAlive(engine)) {
            QDir(info.filePath()).removeRecursively();
            continue;
        }
        // A live engine whose program is gone without ending it (killed) is
        // a hidden worker nobody can reach any more, unless it went to the
        // user.
        QFile p(info.filePath() + QStringLiteral("/program.pid"));
        if (QFileInfo::exists(handedOverFile(info.filePath())) || !p.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> program = p.readAll().trimmed().split(' ');
        if (program.size() == 2 && program.at(0).toLongLong() > 0 &&
            startTimeOf(program.at(0).toLongLong()) != program.at(1).toLongLong())
            endOrphanedEngine(info.filePath(), engine);
    }
}

} // namespace calc
