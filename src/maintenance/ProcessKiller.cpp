#include "ProcessKiller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <csignal>
#include <limits>
#include <optional>

namespace {

// The part of a process's stat line after the name: the name stands in
// parentheses and may itself hold blanks and parentheses.
struct StatLine
{
    QString name;
    QList<QByteArray> fields; // from the state on
};

std::optional<StatLine> readStat(const QString &dir)
{
    QFile f(dir + QStringLiteral("/stat"));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = f.readAll();
    const qsizetype open = line.indexOf('(');
    const qsizetype close = line.lastIndexOf(')');
    if (open < 0 || close < open)
        return std::nullopt;
    StatLine stat;
    stat.name = QString::fromUtf8(line.mid(open + 1, close - open - 1));
    stat.fields = line.mid(close + 1).simplified().split(' ');
    return stat;
}

// The file name of the executable; the short name the kernel keeps (cut to
// 15 bytes) when the executable can't be read, as for other users'
// processes.
QString exeName(const QString &dir, const QString &shortName)
{
    QString target = QFileInfo(dir + QStringLiteral("/exe")).symLinkTarget();
    if (target.isEmpty())
        return shortName;
    if (target.endsWith(QLatin1String(" (deleted)")))
        target.chop(10);
    return QFileInfo(target).fileName();
}

} // namespace

ProcessKiller::ProcessKiller(QString processRoot)
    : m_root(std::move(processRoot))
{
}

std::optional<ProcessKiller::Entry> ProcessKiller::readEntry(const QString &dir, qint64 pid) const
{
    const auto stat = readStat(dir);
    // Field 3 is the state, field 22 the start time; fields counts from 3.
    if (!stat || stat->fields.size() < 20)
        return std::nullopt;
    const QByteArray state = stat->fields.at(0);
    if (state == "Z" || state == "X")
        return std::nullopt; // already ended
    // Field 9: the kernel's flags, with one that marks a process on its way
    // out.
    constexpr quint64 exiting = 0x4;
    if (stat->fields.at(6).toULongLong() & exiting)
        return std::nullopt;
    Entry entry;
    entry.pid = pid;
    entry.exeName = exeName(dir, stat->name);
    entry.startTime = stat->fields.at(19).toULongLong();
    return entry;
}

QList<ProcessKiller::Entry> ProcessKiller::snapshot() const
{
    QList<Entry> entries;
    const QStringList names = QDir(m_root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        bool numeric = false;
        const qint64 pid = name.toLongLong(&numeric);
        if (!numeric || pid <= 0)
            continue;
        if (const auto entry = readEntry(m_root + QLatin1Char('/') + name, pid))
            entries.append(*entry);
    }
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return a.startTime != b.startTime ? a.startTime < b.startTime : a.pid < b.pid;
    });
    return entries;
}

bool ProcessKiller::killPending(qint64 pid) const
{
    QFile f(m_root + QStringLiteral("/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    constexpr quint64 sigkillBit = quint64(1) << (SIGKILL - 1);
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("ShdPnd:") || line.startsWith("SigPnd:")) {
            if (line.mid(7).trimmed().toULongLong(nullptr, 16) & sigkillBit)
                return true;
        }
    }
    return false;
}

void ProcessKiller::KillProcessByName(const QString &name) const
{
    const QString wanted = name.toLower();
    for (const Entry &entry : snapshot()) {
        if (entry.exeName.toLower() != wanted)
            continue;
        // Ended already, though not yet gone: a call made right after the
        // one that ended it goes on to the next.
        if (killPending(entry.pid))
            continue;
        // A process that cannot be ended (another user's, or one gone
        // meanwhile) still ends the call.
        if (entry.pid <= std::numeric_limits<pid_t>::max())
            ::kill(pid_t(entry.pid), SIGKILL);
        return;
    }
}
