#pragma once

#include <QList>
#include <QString>
#include <optional>

// Ends processes by the name of their executable, from a fresh look at the
// process list on every call. The list is read below a process root (the
// system's /proc); a caller may point it at a folder that lists only the
// processes it may touch.
class ProcessKiller
{
public:
    explicit ProcessKiller(QString processRoot = QStringLiteral("/proc"));

    // Ends the first process, in start order, whose executable name equals
    // name in any letter case; at most one per call. Processes already
    // ending (ended by an earlier call but not yet gone) are passed over.
    // When the process found cannot be ended the call ends there, without
    // trying later ones.
    void KillProcessByName(const QString &name) const;

    struct Entry
    {
        qint64 pid = 0;
        QString exeName;
        quint64 startTime = 0;
    };
    // Running processes (ended ones, and ones on their way out, left out),
    // oldest first.
    QList<Entry> snapshot() const;

private:
    std::optional<Entry> readEntry(const QString &dir, qint64 pid) const;
    bool killPending(qint64 pid) const;

    QString m_root;
};
