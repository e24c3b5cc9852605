#pragma once

#include "WindowSystem.h"

#include <QByteArray>
#include <QList>
#include <optional>

struct xcb_connection_t;

// The windows of an X display. The top-level windows are the children of
// the root window, whose order is the stacking order; under a window
// manager they are its frames, and title and events belong to the client
// window inside. The foreground window is the one the window manager names
// active.
class X11WindowSystem : public WindowSystem
{
public:
    // An empty name means the display of the DISPLAY variable.
    explicit X11WindowSystem(const QByteArray &displayName = {});
    ~X11WindowSystem() override;
    X11WindowSystem(const X11WindowSystem &) = delete;
    X11WindowSystem &operator=(const X11WindowSystem &) = delete;

    bool isConnected() const { return m_connection != nullptr; }

    Handle foregroundWindow() override;
    Handle nextWindowBelow(Handle window) override;
    QString title(Handle window) override;
    Handle findWindow(const QString &title) override;
    void postEnterKeyDown(Handle window) override;
    void postCloseRequest(Handle window) override;

private:
    quint32 atom(const char *name);
    // Bottom to top.
    QList<quint32> topLevelWindows();
    quint32 topLevelOf(quint32 window);
    quint32 clientOf(quint32 window, int depth = 0);
    quint32 eventTarget(quint32 window);
    bool hasProperty(quint32 window, quint32 property);
    std::optional<QByteArray> property(quint32 window, quint32 property, quint32 *type = nullptr);
    std::optional<QString> ownTitle(quint32 window);
    quint8 returnKeycode();

    xcb_connection_t *m_connection = nullptr;
    quint32 m_root = 0;
};
