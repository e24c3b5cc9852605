#pragma once

#include <QList>
#include <QString>

namespace calc {

// How often each member of the layer was called and how long its calls
// took, for the benchmarks: off unless switched on, and then costing a
// clock read per call.
class CallStats
{
public:
    struct Entry
    {
        QString what; // the member, as its errors name it
        bool nested;  // called from within another member
        qint64 calls = 0;
        double ms = 0; // wall time, the engine's share included
    };

    static void setEnabled(bool on);
    static bool isEnabled();
    // What was counted since the last call, the costliest first; starts
    // counting afresh.
    static QList<Entry> take();

    // Counts one call for as long as it lives.
    explicit CallStats(const char *what);
    ~CallStats();
    CallStats(const CallStats &) = delete;
    CallStats &operator=(const CallStats &) = delete;

private:
    const char *m_what = nullptr;
    qint64 m_start = 0;
    bool m_nested = false;
};

} // namespace calc
