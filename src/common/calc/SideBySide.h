#pragma once

#include <functional>
#include <vector>

namespace calc {

// Makes `count` engine calls that do not depend on one another side by
// side, `call(i)` for each i, and returns once all have ended; the first
// exception one of them threw is thrown again. `call(0)` is made on the
// calling thread, the others wherever a thread is free. A call to the
// engine mostly waits for its answer, and the engine answers several
// waiting callers in little more than the time it takes to answer one.
// Only for questions that make the engine calculate nothing: a call let in
// while the engine calculates (reading values can) may end the engine.
void runSideBySide(int count, const std::function<void(int)> &call);

// The results of `call(i)` for each i, made side by side, in order.
template <class T, class F> std::vector<T> sideBySide(int count, F &&call)
{
    std::vector<T> results(size_t(count > 0 ? count : 0));
    runSideBySide(count, [&](int i) { results[size_t(i)] = call(i); });
    return results;
}

} // namespace calc
