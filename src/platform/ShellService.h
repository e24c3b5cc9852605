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

class DesktopShellService : public ShellService
{
public:
    bool open(const QString &target) override;
};
