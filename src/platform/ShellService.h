#pragma once

#include <QString>

// Opens web pages, chat links and folders with the desktop's handlers;
// tests replace it to see what would be opened.
class ShellService
{
public:
    virtual ~ShellService() = default;
    virtual bool open(const QString &target) = 0;
};

// Hands the target to the desktop's opener (xdg-open), without waiting for
// it. A target that nothing on this desktop handles leaves the program as it
// was: no message, and no opener or handler output on the program's
// terminal. A link of a scheme other than web pages and files is handed over
// only when an application has registered for its scheme, which is looked
// up in the background. False when nothing could be started.
class DesktopShellService : public ShellService
{
public:
    bool open(const QString &target) override;
};
