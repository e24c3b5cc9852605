#pragma once

#include <QString>
#include <memory>

namespace calc {

class Application;

// Engine instances that this program handed to the user outlive the
// Application object and even the program run that started them. Each one
// is noted here when it becomes visible, so that a later command can attach
// to it again. Spare and working instances are never noted: attaching must
// not disturb an engine another command still drives.
class RunningEngines
{
public:
    static void remember(const Application &app);
    static void forget(const Application &app);

    // The instance made visible most recently that still answers, with the
    // spreadsheets it holds in the order of their windows; null when none
    // answers. startedBy limits the search to instances started by that
    // process of this program (0: any run of it).
    static std::unique_ptr<Application> attach(qint64 startedBy = 0);

    // Where the notes are kept.
    static QString registryDir();

private:
    static std::unique_ptr<Application> connect(qint64 enginePid, const QString &pipeName);
};

} // namespace calc
