#pragma once

namespace calc {

// An engine that dies while it comes up is started again, a few times.
// Engines die that way together: several starting and closing windows on one
// X display at the same moment. Tried again at once, they would meet in the
// same storm and die together again, so each first waits a pause of its own.
class StartRetry
{
public:
    static constexpr int attempts = 3;

    // The pause before attempt `attempt` (2 for the first retry): a random
    // point between 300 and 600 ms, the span doubling with every attempt
    // after that.
    static int pauseBeforeMs(int attempt);
};

} // namespace calc
