#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <memory>
#include <vector>

// Processes a test starts under names of its choosing (copies of sleep),
// and a process root that lists only them, so that whatever the code under
// test ends can only be one of these. The test ends what is left, by pid.
class OwnProcesses
{
public:
    OwnProcesses()
    {
        QDir().mkpath(root());
        QDir().mkpath(bin());
    }
    ~OwnProcesses()
    {
        for (auto &p : m_processes) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(3000);
            }
        }
    }
    OwnProcesses(const OwnProcesses &) = delete;
    OwnProcesses &operator=(const OwnProcesses &) = delete;

    QString root() const { return m_dir.path() + QStringLiteral("/proc"); }

    // Starts one process whose executable is named name; listed in the root.
    QProcess *start(const QString &name)
    {
        const QString exe = bin() + QLatin1Char('/') + name;
        if (!QFile::exists(exe))
            QFile::copy(QStringLiteral("/bin/sleep"), exe);
        auto p = std::make_unique<QProcess>();
        p->start(exe, {QStringLiteral("600")});
        if (!p->waitForStarted(5000))
            return nullptr;
        QFile::link(QStringLiteral("/proc/%1").arg(p->processId()), root() + QStringLiteral("/%1").arg(p->processId()));
        // Processes started within one clock tick share a start time; keep
        // the start order plain.
        QThread::msleep(30);
        m_processes.push_back(std::move(p));
        return m_processes.back().get();
    }

    // Whether the process was ended by a signal within the time.
    static bool ended(QProcess *p, int timeoutMs = 3000)
    {
        return p->waitForFinished(timeoutMs) && p->exitStatus() == QProcess::CrashExit;
    }
    static bool running(QProcess *p) { return !p->waitForFinished(100) && p->state() == QProcess::Running; }

    // A listed process that no signal can reach: its pid is above any pid
    // the system hands out. It started before every other.
    void addUnreachable(const QString &name)
    {
        const QString dir = root() + QStringLiteral("/2147483000");
        QDir().mkpath(dir);
        QFile stat(dir + QStringLiteral("/stat"));
        stat.open(QIODevice::WriteOnly);
        stat.write("2147483000 (" + name.toUtf8() + ") S 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 0 0 0\n");
    }

private:
    QString bin() const { return m_dir.path() + QStringLiteral("/bin"); }

    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};
