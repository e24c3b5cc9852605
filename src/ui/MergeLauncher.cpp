/*
 * Runs each merge mode for the main window. Each of the four public calls builds a fresh mode or
 * merge object, gives it this launcher as host along with the same paths and engine factory, and
 * returns its outcome. The window callbacks below are what a run reaches through that host for
 * hiding, progress and messages.
 */
#include "MergeLauncher.h"

#include "ChainAllMerge.h"
#include "ChainByNameMerge.h"
#include "Form3.h"
#include "InsertEverySheetMerge.h"
#include "SumByNameMerge.h"

#include <QWidget>

// An empty factory given here is replaced by MergeRun's default one.
MergeLauncher::MergeLauncher(QWidget &mainWindow, MessageService &messages, WorkPaths paths,
                             MergeRun::EngineFactory engineFactory)
    : m_mainWindow(mainWindow)
    , m_messages(messages)
    , m_paths(std::move(paths))
    , m_engineFactory(engineFactory ? std::move(engineFactory) : MergeRun::defaultEngineFactory())
{
}

MergeRun::Outcome MergeLauncher::chainByName(const MergeSettings &settings)
{
    ChainByNameMerge mode;
    return runChaining(mode, settings);
}

MergeRun::Outcome MergeLauncher::sumByName(const MergeSettings &settings)
{
    SumByNameMerge mode;
    return runChaining(mode, settings);
}

MergeRun::Outcome MergeLauncher::chainAll(const MergeSettings &settings)
{
    ChainAllMerge mode;
    return runChaining(mode, settings);
}

MergeRun::Outcome MergeLauncher::insertEverySheet(const MergeSettings &settings)
{
    // This mode is not a chaining mode; it has a run class of its own, set up the same way.
    InsertEverySheetMerge merge(*this, m_paths);
    merge.setEngineFactory(m_engineFactory);
    return merge.run(settings);
}

MergeRun::Outcome MergeLauncher::runChaining(MergeMode &mode, const MergeSettings &settings)
{
    MergeRun run(*this, m_paths);
    run.setEngineFactory(m_engineFactory);
    return run.run(mode, settings);
}

void MergeLauncher::hideMainWindow()
{
    m_mainWindow.hide();
}

void MergeLauncher::showProgressWindow()
{
    Form3::instance()->showModeless();
}

void MergeLauncher::restoreMainWindow()
{
    m_mainWindow.show();
}

ProgressView &MergeLauncher::progress()
{
    return *Form3::instance();
}

MessageService &MergeLauncher::messages()
{
    return m_messages;
}
