#include "EnginePool.h"

#include "EngineProcess.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace calc {

namespace {

struct Pool
{
    std::mutex mutex;
    std::condition_variable changed;
    bool enabled = false;
    bool warming = false;
    std::unique_ptr<EngineProcess> spare;
    std::thread worker;

    // Starts a spare in the background unless one is ready or on its way.
    // Called with the mutex held.
    void warmLocked()
    {
        if (!enabled || warming || spare)
            return;
        if (worker.joinable())
            worker.join(); // the last warm-up is past its locked end
        warming = true;
        worker = std::thread([this] { warm(); });
    }

    void warm()
    {
        std::unique_ptr<EngineProcess> process;
        try {
            process = EngineProcess::start();
        } catch (...) {
            // No spare this time; whoever needs an engine starts one and
            // hears why it fails.
        }
        std::lock_guard lock(mutex);
        warming = false;
        spare = std::move(process);
        changed.notify_all();
    }

    ~Pool()
    {
        // The program forgot stop(): a thread must not outlive its object.
        if (worker.joinable())
            worker.join();
    }
};

Pool &pool()
{
    static Pool p;
    return p;
}

} // namespace

void EnginePool::start()
{
    Pool &p = pool();
    std::lock_guard lock(p.mutex);
    p.enabled = true;
    p.warmLocked();
}

void EnginePool::stop()
{
    Pool &p = pool();
    std::unique_ptr<EngineProcess> unused;
    std::thread worker;
    {
        std::lock_guard lock(p.mutex);
        p.enabled = false;
        worker = std::move(p.worker);
    }
    if (worker.joinable())
        worker.join();
    {
        std::lock_guard lock(p.mutex);
        unused = std::move(p.spare);
    }
    if (unused)
        unused->terminate();
}

bool EnginePool::waitForSpare(int timeoutMs)
{
    Pool &p = pool();
    std::unique_lock lock(p.mutex);
    return p.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&p] {
        return p.spare || !p.enabled || !p.warming;
    }) && p.spare != nullptr;
}

std::unique_ptr<EngineProcess> EnginePool::take()
{
    Pool &p = pool();
    std::unique_ptr<EngineProcess> taken;
    {
        std::unique_lock lock(p.mutex);
        if (p.enabled) {
            // A start already under way is nearer to done than a new one.
            p.changed.wait(lock, [&p] { return !p.warming; });
            taken = std::move(p.spare);
            p.warmLocked();
        }
    }
    if (taken && taken->isRunning())
        return taken;
    if (taken)
        taken->terminate(); // went away while it waited
    return EngineProcess::start();
}

} // namespace calc
