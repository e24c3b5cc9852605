#pragma once

// Internal to the automation layer.

#include <memory>

namespace calc {

class EngineProcess;

// Engines the program has let go of while they were visible: they belong to
// the user, who reviews, saves and closes the merged workbook there. When
// the user has closed the last workbook window the engine has nothing left
// to show, so it is ended instead of running on unseen.
class HandedOverEngines
{
public:
    static void adopt(std::unique_ptr<EngineProcess> process);
};

} // namespace calc
