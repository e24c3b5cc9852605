#pragma once

#include "WindowSystem.h"

#include <QByteArray>
#include <QList>
#include <optional>

struct xcb_connection_t;
struct _XDisplay;

// The windows of an X display. The top-level windows are the children of
// the root window, whose order is the stacking order; under a window
// manager they are its frames, and title and events belong to the client
// window inside. The foreground window is the one the window manager names
// active. Titles are read as the X server keeps them: the UTF-8 name first,
// then the legacy name in the encoding it declares.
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
    struct Property
    {
        QByteArray bytes;
        quint32 type = 0;
        quint8 format = 0;
    };
    bool hasProperty(quint32 window, quint32 property);
    std::optional<Property> property(quint32 window, quint32 property);
    std::optional<QString> ownTitle(quint32 window);
    QString legacyText(const Property &name);
    QString compoundText(const Property &name);
    quint8 returnKeycode();

    QByteArray m_displayName;
    xcb_connection_t *m_connection = nullptr;
    quint32 m_root = 0;
    // Opened at the first title in a multi-byte encoding: Xlib's converters
    // read those and need a display of their own.
    _XDisplay *m_textDisplay = nullptr;
    bool m_textDisplayTried = false;
};
