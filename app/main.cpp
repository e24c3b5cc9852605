#include "EnginePool.h"
#include "Form1.h"
#include "QtTranslation.h"

#include <QApplication>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalSockets[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalSockets[1], &byte, 1);
}

// A session that ends, or a kill from a terminal, ends the program the
// ordinary way, so the spare engine does not outlive it.
void quitOnTerminationSignals(QApplication &app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalSockets) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalSockets[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(s, &action, nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Message boxes without a title of their own show the display name,
    // which falls back to this. A display name of its own would be appended
    // to every window title by the desktop integration.
    QApplication::setApplicationName(QStringLiteral("Zentabo"));
    // The main window may go while the progress window is still up: the
    // program ends with it all the same.
    QApplication::setQuitOnLastWindowClosed(false);
    quitOnTerminationSignals(app);
    // The file and folder dialogs and the message box buttons are Qt's own.
    QtTranslation::installChinese(app);

    // Every operation starts its own engine; one is kept ready ahead of time.
    calc::EnginePool::start();

    int result = 0;
    {
        Form1 form1(Form1::Services{});
        form1.show();
        result = QApplication::exec();
    }
    calc::EnginePool::stop();
    return result;
}
