#pragma once

#include "MergeHost.h"
#include "MergeRun.h"
#include "MergeSettings.h"
#include "WorkPaths.h"

class QWidget;

// The window side of a merge: it hides and shows the main window, writes
// into the one progress window, answers through the program's message
// boxes, and starts each mode with the settings its page gathered.
class MergeLauncher : public MergeHost
{
public:
    // A null engine factory starts a new engine for every merge.
    MergeLauncher(QWidget &mainWindow, MessageService &messages, WorkPaths paths,
                  MergeRun::EngineFactory engineFactory = {});

    MergeRun::Outcome chainByName(const MergeSettings &settings);
    MergeRun::Outcome sumByName(const MergeSettings &settings);
    MergeRun::Outcome chainAll(const MergeSettings &settings);
    MergeRun::Outcome insertEverySheet(const MergeSettings &settings);

    void hideMainWindow() override;
    void showProgressWindow() override;
    void restoreMainWindow() override;
    ProgressView &progress() override;
    MessageService &messages() override;

private:
    MergeRun::Outcome runChaining(MergeMode &mode, const MergeSettings &settings);

    QWidget &m_mainWindow;
    MessageService &m_messages;
    WorkPaths m_paths;
    MergeRun::EngineFactory m_engineFactory;
};
