/*
 * Starts a private Xvfb server and connects to it with xcb, so a test can create, title and close
 * windows and set the active window itself. The constructor leaves isUp false when the server
 * fails to start, gives no display number within ten seconds, or refuses the connection. The other
 * methods use the connection and screen unchecked, so callers must check isUp first. Opened
 * windows are tracked in m_windows for closeAll. receivedEvents polls this connection for key
 * presses and client messages.
 */
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QProcess>
#include <QString>
#include <QThread>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

// A virtual X display of the test's own, so that no window of another
// suite or of the user stands in its stacking order, and a connection to
// it that makes windows the way a program would. There is no window
// manager: the test names the active window itself.
class OwnDisplay
{
public:
    OwnDisplay()
    {
        // With -displayfd 1, the server writes the display number it picked to its standard
        // output, which is read below.
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("320x240x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
        if (!m_server.waitForStarted(5000))
            return;
        QElapsedTimer clock;
        clock.start();
        // Waits up to ten seconds, in 200 ms steps, for the line with the display number.
        while (!m_server.canReadLine() && clock.elapsed() < 10000)
            m_server.waitForReadyRead(200);
        const QByteArray number = m_server.readLine().trimmed();
        if (number.isEmpty())
            return;
        // An X display name is a colon followed by the number, such as ":3".
        m_name = ':' + number;
        m_connection = xcb_connect(m_name.constData(), nullptr);
        // xcb_connect returns a connection object even on failure, which must still be freed with
        // xcb_disconnect.
        if (xcb_connection_has_error(m_connection)) {
            xcb_disconnect(m_connection);
            m_connection = nullptr;
            return;
        }
        // The first screen of the setup, whose root window parents every window made here.
        m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    }
    ~OwnDisplay()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
        m_server.terminate();
        // terminate asks the server to stop. kill follows only if it is still running after three
        // seconds.
        if (!m_server.waitForFinished(3000)) {
            m_server.kill();
            m_server.waitForFinished(3000);
        }
    }
    OwnDisplay(const OwnDisplay &) = delete;
    OwnDisplay &operator=(const OwnDisplay &) = delete;

    bool isUp() const { return m_connection != nullptr; }
    QByteArray name() const { return m_name; }

    // A new window on top of every other, with the title given.
    quint32 open(const QString &title)
    {
        const quint32 w = create();
        setName(w, "_NET_WM_NAME", "UTF8_STRING", title.toUtf8());
        return show(w);
    }

    // A new window on top of every other whose title is only the legacy
    // name, its bytes in the encoding named; and the UTF-8 name besides
    // when utf8Name is not null.
    quint32 openLegacy(const char *encoding, const QByteArray &bytes, const QString &utf8Name = QString())
    {
        const quint32 w = create();
        setName(w, "WM_NAME", encoding, bytes);
        if (!utf8Name.isNull())
            setName(w, "_NET_WM_NAME", "UTF8_STRING", utf8Name.toUtf8());
        return show(w);
    }

    void close(quint32 window)
    {
        xcb_destroy_window(m_connection, window);
        sync();
        m_windows.removeAll(window);
    }

    void closeAll()
    {
        // Loops over a copy, because close removes entries from m_windows.
        for (quint32 w : QList<quint32>(m_windows))
            close(w);
        // Writing 0 as the active window leaves no window active before the next test.
        setActive(0);
        drainEvents();
    }

    void setActive(quint32 window)
    {
        // A single 32-bit window id on the root window. Without a window manager, this property
        // alone marks the active window.
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_screen->root, atom("_NET_ACTIVE_WINDOW"),
                            XCB_ATOM_WINDOW, 32, 1, &window);
        sync();
    }

    // What was sent to the windows of this connection: for each event, its
    // window and "enter" for a press of Return, "close" for a close request.
    QList<std::pair<quint32, QString>> receivedEvents(int waitMs = 300)
    {
        QList<std::pair<quint32, QString>> events;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < waitMs) {
            xcb_generic_event_t *e = xcb_poll_for_event(m_connection);
            if (!e) {
                QThread::msleep(10);
                continue;
            }
            // The high bit flags events delivered by SendEvent. Masking it counts synthetic and
            // real events alike.
            const int type = e->response_type & 0x7f;
            if (type == XCB_KEY_PRESS) {
                auto *key = reinterpret_cast<xcb_key_press_event_t *>(e);
                events.append({key->event,
                               key->detail == returnKeycode() ? QStringLiteral("enter") : QStringLiteral("other key")});
            } else if (type == XCB_CLIENT_MESSAGE) {
                auto *message = reinterpret_cast<xcb_client_message_event_t *>(e);
                const bool close =
                    message->type == atom("WM_PROTOCOLS") && message->data.data32[0] == atom("WM_DELETE_WINDOW");
                events.append({message->window, close ? QStringLiteral("close") : QStringLiteral("other message")});
            }
            std::free(e);
        }
        return events;
    }

private:
    quint32 create()
    {
        const quint32 w = xcb_generate_id(m_connection);
        // A 50x50 window at the origin, without border, background or event mask.
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, w, m_screen->root, 0, 0, 50, 50, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, m_screen->root_visual, 0, nullptr);
        return w;
    }

    void setName(quint32 window, const char *property, const char *encoding, const QByteArray &bytes)
    {
        // Format 8 stores the name as raw bytes, with the property type set to the named encoding
        // atom.
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom(property), atom(encoding), 8,
                            quint32(bytes.size()), bytes.constData());
    }

    quint32 show(quint32 window)
    {
        xcb_map_window(m_connection, window);
        // Flushes without waiting for a reply. Mapping a window puts it on top of its siblings.
        xcb_flush(m_connection);
        m_windows.append(window);
        return window;
    }

    quint32 atom(const char *name)
    {
        // A blocking round trip per call. A failed reply yields atom 0.
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, quint16(std::strlen(name)), name), nullptr);
        const quint32 a = reply ? reply->atom : 0;
        std::free(reply);
        return a;
    }

    quint8 returnKeycode()
    {
        const xcb_setup_t *setup = xcb_get_setup(m_connection);
        // Fetches the whole keyboard map, min_keycode to max_keycode inclusive.
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t *map = xcb_get_keyboard_mapping_reply(
            m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, quint8(count)), nullptr);
        quint8 code = 0;
        if (map) {
            const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(map);
            // Stops at the first match. The keycode is the index divided by keysyms_per_keycode,
            // plus min_keycode. 0 means no key was found.
            for (int i = 0; i < count * map->keysyms_per_keycode && code == 0; ++i) {
                if (syms[i] == 0xff0d)
                    code = quint8(setup->min_keycode + i / map->keysyms_per_keycode);
            }
            std::free(map);
        }
        return code;
    }

    // A round trip: once the reply arrives, the server has handled every earlier request.
    void sync() { std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }
    void drainEvents()
    {
        // Discards queued events so that later receivedEvents calls see only new ones.
        while (xcb_generic_event_t *e = xcb_poll_for_event(m_connection))
            std::free(e);
    }

    QProcess m_server;
    QByteArray m_name;
    xcb_connection_t *m_connection = nullptr;
    xcb_screen_t *m_screen = nullptr;
    QList<quint32> m_windows;
};
