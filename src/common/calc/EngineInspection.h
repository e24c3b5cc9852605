#pragma once

#include <QString>

namespace calc {

class Application;
class Workbook;

// Views into the engine for the layer's own tests: what a merge never needs
// but a test must see to prove that nothing is left behind.
class EngineInspection
{
public:
    // Documents the engine holds, whether or not the layer tracks them; a
    // failed open must leave this unchanged.
    static int documentCount(const Application &app);
    // Writes a copy that opens only with the password (an encrypted workbook
    // as a user would make one).
    static void saveCopyWithPassword(const Workbook &book, const QString &path, const QString &password);
};

} // namespace calc
