#include "EnginePool.h"
#include "Form1.h"

#include <QApplication>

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
