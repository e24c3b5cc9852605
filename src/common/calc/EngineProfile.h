#pragma once

#include <QString>

namespace calc {

// The engine keeps its settings in a profile folder, and two engine
// processes on one profile would merge into one, so every process gets a
// fresh copy of a template profile prepared once per machine.
class EngineProfile
{
public:
    // Settings the layer depends on, written before the engine first reads
    // the profile: no upgrade pass at start, no question before a paste over
    // filled cells, no lock files beside sources, and macros never run.
    static QString registryModifications();

    // The folder that engine processes copy their profile from. An empty
    // profile holding only the settings above is enough for a start; a
    // profile the engine has already completed starts faster.
    static QString templateDir();

    // A new profile folder for one process, below the runtime folder; stale
    // folders of processes that have ended are removed on the way.
    static QString makeProcessProfile();

    // Marks a process profile as owned by a running engine.
    static void recordOwner(const QString &profileDir, qint64 pid);

private:
    static QString baseDir();
    static QString engineVersion();
    static void removeStaleProfiles();
};

} // namespace calc
