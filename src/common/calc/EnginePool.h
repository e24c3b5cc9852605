#pragma once

#include <memory>

namespace calc {

class EngineProcess;

// Keeps one engine process started ahead of need, so that a new
// Application does not wait for an engine to come up. The spare starts in
// the background when the pool starts and again each time it is taken.
// Without start() the pool does nothing and every Application starts its
// own engine.
class EnginePool
{
public:
    // From now on keep a spare ready.
    static void start();
    // Stops keeping a spare and ends the one not taken; waits for a start
    // still under way.
    static void stop();
    // Waits up to timeoutMs for a spare to be ready; false when there is
    // none by then (or the pool is not started).
    static bool waitForSpare(int timeoutMs);

    // For Application::create(): a ready spare, one whose start is under
    // way once it is up, or else a new engine started here. Throws
    // CalcError when no engine can be had.
    static std::unique_ptr<EngineProcess> take();
};

} // namespace calc
