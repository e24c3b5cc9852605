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

    // The folder that engine processes copy their profile from, prepared on
    // first use: a profile the engine has completed once starts in about
    // half the time of one holding only the settings above (which the
    // engine must complete, and restart for, at every start).
    static QString templateDir();

    // Completes a profile in a folder of its own and moves it to `dir` in
    // one step, so processes that prepare at the same time never see a half
    // made template; the one that comes second drops its work. True when
    // `dir` holds a completed template afterwards.
    static bool prepareTemplate(const QString &dir);

    // A new profile folder for one process, below the runtime folder; stale
    // folders of processes that have ended are removed on the way. Throws
    // CalcError (WorkFolderUnwritable) when the folder cannot be written.
    static QString makeProcessProfile();

    // The engine's temp folder (its TMPDIR), inside the profile: an engine
    // makes a folder of its own in the temp folder and leaves it there when
    // it is killed, and inside the profile it goes with the profile. Every
    // engine of the layer has its own, so nothing of another process is in
    // it.
    static QString tempFolder(const QString &profileDir);

    // Marks a process profile as owned by a running engine, started by this
    // program.
    static void recordOwner(const QString &profileDir, qint64 pid);
    // An engine handed to the user is the user's: a later start of the
    // program must not end it, even when the program that started it was
    // killed.
    static void markHandedOver(const QString &profileDir, bool handedOver);

    // Removes the profiles of engines that have ended, and ends the hidden
    // engines of a program that was killed before it could end them; runs
    // before every new profile is made.
    static void removeStaleProfiles();

private:
    static QString baseDir();
    static QString engineVersion();
    static QString engineBuild();
    static bool writeRegistry(const QString &profileDir);
    static bool runEngineOnce(const QString &profileDir);
    static void endOrphanedEngine(const QString &profileDir, qint64 enginePid);
};

} // namespace calc
