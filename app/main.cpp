#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("墨桐财务报表合并软件 Zentabo1.0"));
    w.show();
    return app.exec();
}
