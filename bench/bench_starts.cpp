// Starts several engines at once on one X display, as merges started
// together do, round after round. Each engine that comes up opens and closes
// a few workbooks and quits, so the starts of a round meet the windows the
// other engines make and close. Every start should succeed; the ones that
// failed are listed.
//
// A few engines alone seldom hit the moment that kills a start (a window
// that goes away while a starting engine looks at it). With a storm of N ms,
// a helper client makes and destroys top-level windows as fast as it can
// for the first N ms of every round, standing in for many engines closing
// their windows at that moment:
//   DISPLAY=:77 build/bin/bench_starts [engines=4] [rounds=5] [storm-ms=0]

#include "Application.h"
#include "CalcError.h"
#include "Workbook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>
#include <xcb/xcb.h>

namespace {

// One engine's round: start, a few workbooks opened and closed, quit. Why
// the start failed, or empty.
QString startAndWork()
{
    try {
        const std::unique_ptr<calc::Application> app = calc::Application::create();
        for (int k = 0; k < 3; ++k)
            app->add().close(false);
        app->quit();
        return {};
    } catch (const calc::CalcError &e) {
        return e.message();
    }
}

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return result;
}

// Makes named top-level windows and destroys them again, batch after batch,
// for `ms` milliseconds.
void windowStorm(int ms)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t name = atom(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atom(connection, "UTF8_STRING");
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        std::vector<xcb_window_t> windows(20);
        for (xcb_window_t &window : windows) {
            window = xcb_generate_id(connection);
            xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 10, 10, 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, name, utf8, 8, 5, "storm");
        }
        xcb_flush(connection);
        for (const xcb_window_t window : windows)
            xcb_destroy_window(connection, window);
        xcb_flush(connection);
    }
    xcb_disconnect(connection);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication qapp(argc, argv);
    const int engines = argc > 1 ? std::max(1, atoi(argv[1])) : 4;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    const int stormMs = argc > 3 ? std::max(0, atoi(argv[3])) : 0;
    QTextStream out(stdout);
    out << QStringLiteral("bench_starts: %1 engines at once, %2 rounds, storm %3 ms, display %4\n")
               .arg(engines)
               .arg(rounds)
               .arg(stormMs)
               .arg(qEnvironmentVariable("DISPLAY", QStringLiteral("none (headless)")));
    out.flush();

    int failed = 0;
    for (int round = 1; round <= rounds; ++round) {
        std::vector<QString> failures(static_cast<size_t>(engines));
        std::vector<std::thread> threads;
        QElapsedTimer clock;
        clock.start();
        if (stormMs > 0)
            threads.emplace_back(windowStorm, stormMs);
        for (int i = 0; i < engines; ++i)
            threads.emplace_back([&failures, i] { failures[size_t(i)] = startAndWork(); });
        for (std::thread &t : threads)
            t.join();
        const int roundFailed =
            int(std::count_if(failures.begin(), failures.end(), [](const QString &f) { return !f.isEmpty(); }));
        failed += roundFailed;
        out << QStringLiteral("round %1: %2 of %3 started (%4 ms)\n")
                   .arg(round)
                   .arg(engines - roundFailed)
                   .arg(engines)
                   .arg(clock.elapsed());
        for (const QString &f : failures) {
            if (!f.isEmpty())
                out << QStringLiteral("  failed: %1\n").arg(f);
        }
        out.flush();
    }
    out << QStringLiteral("%1 of %2 starts failed\n").arg(failed).arg(engines * rounds);
    return failed == 0 ? 0 : 1;
}
