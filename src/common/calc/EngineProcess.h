#pragma once

// Internal to the automation layer: one engine process and the bridge to it.

#include "UnoSupport.h"

#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <memory>

namespace calc {

class EngineProcess
{
public:
    // Spawns an engine with its own profile and waits until it answers on its
    // pipe; throws CalcError when its profile cannot be made, when it cannot
    // be spawned or when it stays silent past the deadline (the process is
    // ended then).
    static std::unique_ptr<EngineProcess> start(int timeoutMs = defaultTimeoutMs());
    static int defaultTimeoutMs();

    // Leaves the process running: an engine handed over to the user outlives
    // both its Application object and this program.
    ~EngineProcess();

    uno::Reference<uno::css::uno::XComponentContext> context() const { return m_context; }
    uno::Reference<uno::css::frame::XDesktop2> desktop() const { return m_desktop; }
    qint64 pid() const { return m_pid; }
    // The pipe the engine accepts connections on.
    QString pipeName() const { return m_pipeName; }
    QString profileDir() const { return m_profileDir; }
    bool isRunning() const;
    // Started by this program, not attached to: its end is this program's
    // to see to.
    bool startedHere() const { return m_exit != nullptr; }

    // Asks the engine to end, and ends it by force if it does not go in time.
    void terminate();

    // The engine goes to the user, who works and saves in it and closes it
    // when done; it is no longer this program's hidden worker. Its profile
    // says so, so that a later start of the program never ends it.
    void handOver();
    // Back to hidden work (a test that looks at the result, then goes on).
    void takeBack();

private:
    friend class RunningEngines;
    EngineProcess() = default;
    static uno::Reference<uno::css::uno::XComponentContext> localContext();
    enum class Outcome { Connected, Ended, TimedOut };
    Outcome connect(const QString &pipeName, int timeoutMs);
    void kill();

    // Waits for the process to end, from the moment it is spawned, so that
    // an engine that ends (closed by the user, or dead) never lingers as a
    // zombie, and removes its profile then; it outlives this object.
    struct ExitWatch;
    static std::shared_ptr<ExitWatch> watchExit(qint64 pid, const QString &profileDir);
    bool waitForExit(int timeoutMs) const;

    qint64 m_pid = 0;
    QString m_profileDir;
    QString m_pipeName;
    std::shared_ptr<ExitWatch> m_exit;
    uno::Reference<uno::css::uno::XComponentContext> m_context;
    uno::Reference<uno::css::frame::XDesktop2> m_desktop;
};

} // namespace calc
