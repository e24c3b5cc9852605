#include "EngineProcess.h"

#include "EngineProfile.h"
#include "StartRetry.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUrl>
#include <QUuid>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <condition_variable>
#include <cppuhelper/bootstrap.hxx>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <langinfo.h>
#include <mutex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#ifndef ZENTABO_LO_PROGRAM_DIR
#define ZENTABO_LO_PROGRAM_DIR "/usr/lib/libreoffice/program"
#endif

namespace calc {

using namespace uno;

namespace {

// True when `name` loads as a character type whose encoding is UTF-8.
bool isUtf8CharacterType(const char *name)
{
    const locale_t locale = ::newlocale(LC_CTYPE_MASK, name, locale_t(nullptr));
    if (!locale)
        return false;
    const bool utf8 = std::strcmp(::nl_langinfo_l(CODESET, locale), "UTF-8") == 0;
    ::freelocale(locale);
    return utf8;
}

QByteArray variable(const QList<QByteArray> &environment, const QByteArray &name)
{
    for (const QByteArray &entry : environment) {
        if (entry.startsWith(name + '='))
            return entry.mid(name.size() + 1);
    }
    return {};
}

// The environment the engine runs in. The engine turns file names into
// bytes in the character type of its locale, while this program's names are
// UTF-8 whatever the locale: a locale that is named but not installed (or
// no locale at all) leaves the engine in plain ASCII, where no path with
// Chinese characters opens. Such an engine gets C.UTF-8 for its character
// type only; its language, which it takes from the other variables, stays
// the user's.
QList<QByteArray> engineEnvironment()
{
    QList<QByteArray> environment;
    for (char **entry = environ; *entry; ++entry)
        environment << QByteArray(*entry);
    const QByteArray all = variable(environment, "LC_ALL");
    QByteArray named = all;
    if (named.isEmpty())
        named = variable(environment, "LC_CTYPE");
    if (named.isEmpty())
        named = variable(environment, "LANG");
    constexpr const char *fallback = "C.UTF-8";
    if (isUtf8CharacterType(named.isEmpty() ? "C" : named.constData()) || !isUtf8CharacterType(fallback))
        return environment;
    // LC_ALL would override the character type: every category it stood
    // for now comes from LANG.
    const bool dropCategories = !all.isEmpty();
    environment.removeIf([&](const QByteArray &entry) {
        return entry.startsWith("LC_CTYPE=") ||
               (dropCategories && (entry.startsWith("LC_") || entry.startsWith("LANG=")));
    });
    if (dropCategories)
        environment << "LANG=" + all;
    environment << QByteArray("LC_CTYPE=") + fallback;
    return environment;
}

// The engine's own temp folder in place of the user's.
void setTempFolder(QList<QByteArray> &environment, const QString &folder)
{
    environment.removeIf([](const QByteArray &entry) { return entry.startsWith("TMPDIR="); });
    environment << "TMPDIR=" + QFile::encodeName(folder);
}

qint64 spawnEngine(const QString &profileDir, const QString &pipeName)
{
    const bool haveDisplay = qEnvironmentVariableIsSet("DISPLAY") && !qEnvironmentVariableIsEmpty("DISPLAY");
    QList<QByteArray> args = {
        QByteArrayLiteral(ZENTABO_LO_PROGRAM_DIR "/soffice"),
        "-env:UserInstallation=" + QUrl::fromLocalFile(profileDir).toEncoded(),
        "--invisible",
        "--norestore",
        "--nologo",
        "--nodefault",
        "--nolockcheck",
        "--accept=pipe,name=" + pipeName.toUtf8() + ";urp;",
    };
    if (!haveDisplay)
        args.append("--headless");
    std::vector<char *> argv;
    for (QByteArray &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // Made before the fork: the child of a program with threads may only
    // call what is safe there.
    QList<QByteArray> environment = engineEnvironment();
    setTempFolder(environment, EngineProfile::tempFolder(profileDir));
    std::vector<char *> envp;
    for (QByteArray &e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0)
        return 0;
    if (pid == 0) {
        // Own session: the engine must not die with a terminal or with this
        // program when the user keeps working in it.
        ::setsid();
        const int devnull = ::open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            ::dup2(devnull, 0);
            ::dup2(devnull, 1);
            ::dup2(devnull, 2);
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    return pid;
}

} // namespace

struct EngineProcess::ExitWatch
{
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
};

std::shared_ptr<EngineProcess::ExitWatch> EngineProcess::watchExit(qint64 pid, const QString &profileDir)
{
    auto watch = std::make_shared<ExitWatch>();
    std::thread([watch, pid, profileDir] {
        while (::waitpid(pid_t(pid), nullptr, 0) < 0 && errno == EINTR) {
        }
        // The launcher ends with the engine it started; what the engine
        // left in its group goes with it, and only then can the profile go:
        // an engine still shutting down writes its settings there.
        ::kill(-pid_t(pid), SIGKILL);
        for (int i = 0; i < 250 && ::kill(-pid_t(pid), 0) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        for (int i = 0; i < 5 && !profileDir.isEmpty() && !QDir(profileDir).removeRecursively(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::lock_guard lock(watch->mutex);
        watch->done = true;
        watch->ended.notify_all();
    }).detach();
    return watch;
}

bool EngineProcess::waitForExit(int timeoutMs) const
{
    if (!m_exit) {
        // An engine attached to, not started here: another process reaps it.
        QElapsedTimer clock;
        clock.start();
        while (isRunning() && clock.elapsed() < timeoutMs)
            QThread::msleep(20);
        return !isRunning();
    }
    std::unique_lock lock(m_exit->mutex);
    return m_exit->ended.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_exit->done; });
}

int EngineProcess::defaultTimeoutMs()
{
    bool ok = false;
    const int fromEnv = qEnvironmentVariableIntValue("ZENTABO_ENGINE_TIMEOUT_MS", &ok);
    return ok && fromEnv > 0 ? fromEnv : 45000;
}

Reference<css::uno::XComponentContext> EngineProcess::localContext()
{
    static std::mutex mutex;
    static Reference<css::uno::XComponentContext> context;
    std::lock_guard lock(mutex);
    if (!context.is()) {
        // An engine that dies mid-call must surface as a failed call, not
        // end this program through a write on its closed pipe.
        ::signal(SIGPIPE, SIG_IGN);
        ::setenv("URE_BOOTSTRAP", "vnd.sun.star.pathname:" ZENTABO_LO_PROGRAM_DIR "/fundamentalrc", 0);
        context = guarded("bootstrap", [] { return cppu::defaultBootstrap_InitialComponentContext(); });
    }
    return context;
}

std::unique_ptr<EngineProcess> EngineProcess::start(int timeoutMs)
{
    if (!QFileInfo(QStringLiteral(ZENTABO_LO_PROGRAM_DIR "/soffice")).isExecutable() ||
        !QFileInfo(QStringLiteral(ZENTABO_LO_PROGRAM_DIR "/soffice.bin")).isExecutable())
        throw CalcError(QStringLiteral("No spreadsheet engine in " ZENTABO_LO_PROGRAM_DIR),
                        CalcError::Kind::EngineMissing);
    // An engine can die while it comes up when another one on the same X
    // display closes its windows at that moment (the X server reports a
    // window that just went away, and the engine ends on that error). A
    // later attempt then works; one that stays silent does not get another.
    QElapsedTimer clock;
    clock.start();
    for (int attempt = 1;; ++attempt) {
        std::unique_ptr<EngineProcess> p(new EngineProcess);
        p->m_profileDir = EngineProfile::makeProcessProfile();
        static std::atomic<int> counter{0};
        const QString pipeName = QStringLiteral("zentabo_%1_%2_%3")
                                     .arg(QCoreApplication::applicationPid())
                                     .arg(++counter)
                                     .arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
        p->m_pipeName = pipeName;
        p->m_pid = spawnEngine(p->m_profileDir, pipeName);
        if (p->m_pid <= 0) {
            QDir(p->m_profileDir).removeRecursively();
            throw CalcError(QStringLiteral("The spreadsheet engine cannot be started"), CalcError::Kind::SpawnFailed);
        }
        EngineProfile::recordOwner(p->m_profileDir, p->m_pid);
        p->m_exit = watchExit(p->m_pid, p->m_profileDir);
        const int left = std::max(0, timeoutMs - int(clock.elapsed()));
        const Outcome outcome = p->connect(pipeName, left);
        if (outcome == Outcome::Connected)
            return p;
        p->kill();
        if (outcome == Outcome::TimedOut || attempt == StartRetry::attempts || clock.elapsed() >= timeoutMs) {
            if (outcome == Outcome::TimedOut)
                throw CalcError(
                    QStringLiteral("The spreadsheet engine did not answer within %1 s").arg(timeoutMs / 1000.0),
                    CalcError::Kind::StartTimedOut);
            throw CalcError(QStringLiteral("The spreadsheet engine ended while it started"),
                            CalcError::Kind::EndedWhileStarting);
        }
        const int pause = StartRetry::pauseBeforeMs(attempt + 1);
        QThread::msleep(ulong(std::clamp(timeoutMs - int(clock.elapsed()), 0, pause)));
    }
}

EngineProcess::Outcome EngineProcess::connect(const QString &pipeName, int timeoutMs)
{
    const Reference<css::uno::XComponentContext> local = localContext();
    const Reference<css::bridge::XUnoUrlResolver> resolver = css::bridge::UnoUrlResolver::create(local);
    const rtl::OUString url = toO(QStringLiteral("uno:pipe,name=%1;urp;StarOffice.ComponentContext").arg(pipeName));
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        try {
            Reference<css::uno::XComponentContext> remote(resolver->resolve(url), UNO_QUERY);
            if (remote.is()) {
                m_context = remote;
                m_desktop = css::frame::Desktop::create(remote);
                return Outcome::Connected;
            }
        } catch (const css::connection::NoConnectException &) {
        } catch (const css::uno::Exception &) {
        }
        if (!isRunning())
            return Outcome::Ended; // no point in waiting
        QThread::msleep(40);
    }
    return Outcome::TimedOut;
}

EngineProcess::~EngineProcess() = default;

bool EngineProcess::isRunning() const
{
    if (m_pid <= 0)
        return false;
    if (!m_exit)
        return ::kill(pid_t(m_pid), 0) == 0 || errno == EPERM;
    std::lock_guard lock(m_exit->mutex);
    return !m_exit->done;
}

void EngineProcess::handOver()
{
    EngineProfile::markHandedOver(m_profileDir, true);
}

void EngineProcess::takeBack()
{
    EngineProfile::markHandedOver(m_profileDir, false);
}

void EngineProcess::terminate()
{
    if (m_desktop.is()) {
        try {
            m_desktop->terminate();
        } catch (const css::uno::Exception &) {
            // The bridge drops while the engine goes: that is the normal end.
        }
    }
    m_desktop.clear();
    m_context.clear();
    waitForExit(5000);
    kill();
}

void EngineProcess::kill()
{
    if (m_pid > 0 && isRunning()) {
        ::kill(-pid_t(m_pid), SIGKILL); // the launcher and the engine it forked
        ::kill(pid_t(m_pid), SIGKILL);
    }
    // The watch reaps the process and removes the profile.
    waitForExit(10000);
    m_pid = 0;
    m_profileDir.clear();
}

} // namespace calc
