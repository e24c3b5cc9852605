/*
 * Times calls with scoped CallStats objects and adds them up per name in one table guarded by a
 * mutex; take() reads that table out sorted by total time and then empties it. A thread-local
 * depth marks calls made while another timed call on the same thread is still alive, so each name
 * keeps separate nested and outer totals.
 */
#include "CallStats.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <algorithm>

namespace calc {

namespace {

struct Totals
{
    qint64 calls = 0;
    qint64 ns = 0;
};

bool enabled = false;
// Calls made side by side count on their own threads.
thread_local int depth = 0;
QMutex tableLock;
QHash<QPair<QByteArray, bool>, Totals> &totals()
{
    static QHash<QPair<QByteArray, bool>, Totals> table;
    return table;
}

const QElapsedTimer &clock()
{
    static const QElapsedTimer timer = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return timer;
}

} // namespace

void CallStats::setEnabled(bool on)
{
    enabled = on;
}

bool CallStats::isEnabled()
{
    return enabled;
}

QList<CallStats::Entry> CallStats::take()
{
    const QMutexLocker locked(&tableLock);
    QList<Entry> entries;
    for (auto it = totals().cbegin(); it != totals().cend(); ++it)
        entries.append({QString::fromLatin1(it.key().first), it.key().second, it->calls, it->ns / 1e6});
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.ms > b.ms; });
    totals().clear();
    return entries;
}

CallStats::CallStats(const char *what)
{
    if (!enabled)
        return;
    m_what = what;
    // Read before the increment, so the outermost call sees depth 0 and counts as not nested.
    m_nested = depth > 0;
    ++depth;
    m_start = clock().nsecsElapsed();
}

CallStats::~CallStats()
{
    // A null m_what means counting was off when this object was made, so depth was never raised
    // and must not be lowered.
    if (!m_what)
        return;
    --depth;
    const qint64 ns = clock().nsecsElapsed() - m_start;
    const QMutexLocker locked(&tableLock);
    Totals &t = totals()[{QByteArray(m_what), m_nested}];
    ++t.calls;
    t.ns += ns;
}

} // namespace calc
