#include "SideBySide.h"

#include <QMutex>
#include <QSemaphore>
#include <QThreadPool>
#include <exception>

namespace calc {

namespace {

QThreadPool &callers()
{
    // The layer's own callers, so that work queued elsewhere in the program
    // never holds an engine call back. Threads stay a while: the same few
    // make the calls of every file of a merge.
    static QThreadPool pool;
    static const bool configured = [] {
        pool.setMaxThreadCount(8);
        pool.setExpiryTimeout(60000);
        return true;
    }();
    Q_UNUSED(configured);
    return pool;
}

} // namespace

void runSideBySide(int count, const std::function<void(int)> &call)
{
    if (count <= 0)
        return;
    QMutex lock;
    std::exception_ptr failure;
    const auto run = [&](int i) {
        try {
            call(i);
        } catch (...) {
            const QMutexLocker locked(&lock);
            if (!failure)
                failure = std::current_exception();
        }
    };
    QSemaphore done;
    int started = 0;
    for (int i = 1; i < count; ++i) {
        // A call no thread is free for is made here, later: queued, it could
        // wait behind calls that themselves wait for calls made side by side.
        if (callers().tryStart([&run, &done, i] {
                run(i);
                done.release();
            }))
            ++started;
        else
            break;
    }
    run(0);
    for (int i = started + 1; i < count; ++i)
        run(i);
    done.acquire(started);
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace calc
