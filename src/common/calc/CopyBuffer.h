#pragma once

namespace calc {

// What the last Range::copy() took, shared by every engine instance of the
// program as the system clipboard is shared by every program.
class CopyBuffer
{
public:
    static void clear();
    static bool isEmpty();
};

} // namespace calc
