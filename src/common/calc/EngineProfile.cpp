#include "EngineProfile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QFileInfo>
#include <QUuid>
#include <signal.h>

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
    QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
        "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n");
    for (const Item &item : items) {
        xml += QStringLiteral("<item oor:path=\"%1\"><prop oor:name=\"%2\" oor:op=\"fuse\"><value>%3</value></prop></item>\n")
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

QString EngineProfile::templateDir()
{
    const QString dir = baseDir() + QStringLiteral("/template-") + engineVersion();
    const QString xcu = dir + QStringLiteral("/user/registrymodifications.xcu");
    if (!QFile::exists(xcu)) {
        QDir().mkpath(dir + QStringLiteral("/user"));
        QSaveFile f(xcu);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(registryModifications().toUtf8());
            f.commit();
        }
    }
    return dir;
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
    QFile f(profileDir + QStringLiteral("/owner.pid"));
    if (f.open(QIODevice::WriteOnly))
        f.write(QByteArray::number(pid));
}

void EngineProfile::removeStaleProfiles()
{
    const QDir base(baseDir());
    const auto entries = base.entryInfoList({QStringLiteral("p-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &info : entries) {
        QFile f(info.filePath() + QStringLiteral("/owner.pid"));
        if (!f.open(QIODevice::ReadOnly))
            continue; // being set up by another process
        const qint64 pid = f.readAll().trimmed().toLongLong();
        if (!processAlive(pid))
            QDir(info.filePath()).removeRecursively();
    }
}

} // namespace calc
