/*
 * Picks a random pause before a start attempt: attempt 2 waits 300–599 ms, attempt 3 waits
 * 600–1199 ms.
 */
#include "StartRetry.h"

#include <QRandomGenerator>
#include <algorithm>

namespace calc {

int StartRetry::pauseBeforeMs(int attempt)
{
    constexpr int firstPauseMs = 300;
    const int shortest = firstPauseMs << std::clamp(attempt - 2, 0, attempts);
    return shortest + int(QRandomGenerator::global()->bounded(shortest));
}

} // namespace calc
