#pragma once

#include <QString>
#include <QtGlobal>

// The desktop's top-level windows, as the window finder and closer see
// them. A handle of 0 stands for no window.
class WindowSystem
{
public:
    using Handle = quint64;

    virtual ~WindowSystem() = default;

    // The window the user works in; 0 when there is none.
    virtual Handle foregroundWindow() = 0;
    // The next window below in the stacking order, hidden ones included;
    // 0 below the lowest.
    virtual Handle nextWindowBelow(Handle window) = 0;
    // The whole title; empty when the window has none or it can't be read.
    virtual QString title(Handle window) = 0;
    // The first window from the top whose title equals the text; 0 when
    // none does.
    virtual Handle findWindow(const QString &title) = 0;
    // Queued for the window; neither waits for it to be handled.
    virtual void postEnterKeyDown(Handle window) = 0;
    virtual void postCloseRequest(Handle window) = 0;
};
