#include "ShellService.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <unistd.h>

// The desktop shell against a stand-in opener and handler registry on PATH:
// what is handed over, what is not, that the window's thread never waits
// for the registry, and that the opener's complaints stay off the program's
// terminal.
class TestShellService : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opens_data();
    void opens();

private:
    void writeScript(const QString &name, const QByteArray &body);
    QString record() const { return m_bin.filePath(QStringLiteral("opened.txt")); }

    QTemporaryDir m_bin;
    QByteArray m_savedPath;
};

void TestShellService::init()
{
    QVERIFY(m_bin.isValid());
    QFile::remove(record());
    QFile::remove(m_bin.filePath(QStringLiteral("xdg-open")));
    QFile::remove(m_bin.filePath(QStringLiteral("xdg-mime")));
    m_savedPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(m_bin.path()));
}

void TestShellService::cleanup()
{
    qputenv("PATH", m_savedPath);
}

void TestShellService::writeScript(const QString &name, const QByteArray &body)
{
    QFile script(m_bin.filePath(name));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n" + body);
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TestShellService::opens_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("opener");
    QTest::addColumn<QByteArray>("handler"); // what the registry names for x-scheme-handler/tencent
    QTest::addColumn<bool>("registryWaits"); // the registry answers only once the test lets it
    QTest::addColumn<bool>("started");
    QTest::addColumn<bool>("handedOver");

    const QString page = QStringLiteral("https://placeholder.example/");
    const QString chat = QStringLiteral("tencent://message/?uin=placeholder&Menu=yes");
    QTest::newRow("web page") << page << true << QByteArray() << false << true << true;
    QTest::newRow("chat link, messenger installed")
        << chat << true << QByteArray("qq.desktop") << false << true << true;
    QTest::newRow("chat link, no messenger") << chat << true << QByteArray() << false << true << false;
    QTest::newRow("chat link, registry slow to answer")
        << chat << true << QByteArray("qq.desktop") << true << true << true;
    QTest::newRow("no opener on this desktop") << page << false << QByteArray() << false << false << false;
    QTest::newRow("folder") << QString() << true << QByteArray() << false << true << true;
}

void TestShellService::opens()
{
    QFETCH(QString, target);
    QFETCH(bool, opener);
    QFETCH(QByteArray, handler);
    QFETCH(bool, registryWaits);
    QFETCH(bool, started);
    QFETCH(bool, handedOver);
    if (target.isEmpty())
        target = m_bin.path();
    const QByteArray go = QFile::encodeName(m_bin.filePath(QStringLiteral("go")));
    const QString asked = m_bin.filePath(QStringLiteral("asked.txt"));
    QFile::remove(QFile::decodeName(go));
    QFile::remove(asked);

    if (opener) {
        writeScript(QStringLiteral("xdg-open"), "echo 'xdg-open: no method available' >&2\n"
                                                "echo \"$1\" > '" +
                                                    QFile::encodeName(record()) + "'\n");
        const QByteArray wait = registryWaits ? "i=0; while [ ! -e '" + go +
                                                    "' ] && [ $i -lt 200 ]; do "
                                                    "/bin/sleep 0.05; i=$((i+1)); done\n"
                                              : QByteArray();
        writeScript(QStringLiteral("xdg-mime"), wait + "[ \"$3\" = x-scheme-handler/tencent ] && echo '" + handler +
                                                    "'\necho \"$3\" > '" + QFile::encodeName(asked) + "'\nexit 0\n");
    }

    // The program's own error output, caught in a file for the test.
    QTemporaryDir errDir;
    const QByteArray errPath = QFile::encodeName(errDir.filePath(QStringLiteral("stderr.txt")));
    const int savedErr = ::dup(STDERR_FILENO);
    const int errFile = ::open(errPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(errFile, STDERR_FILENO);
    ::close(errFile);

    DesktopShellService shell;
    const bool startedNow = shell.open(target);
    // The window's thread is back before the registry has answered.
    if (registryWaits) {
        QVERIFY(!QFile::exists(asked));
        QFile goAhead(QFile::decodeName(go));
        QVERIFY(goAhead.open(QIODevice::WriteOnly));
    }
    if (handedOver) {
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record()) && QFileInfo(record()).size() > 0, 5000);
    } else if (started) {
        // The registry was asked; what follows its answer comes at once.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(asked), 5000);
        QTest::qWait(300);
    }

    ::dup2(savedErr, STDERR_FILENO);
    ::close(savedErr);

    QCOMPARE(startedNow, started);
    if (handedOver) {
        QFile opened(record());
        QVERIFY(opened.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(opened.readAll()).trimmed(), target);
    } else {
        QVERIFY(!QFile::exists(record()));
    }
    QFile err(QFile::decodeName(errPath));
    QVERIFY(err.open(QIODevice::ReadOnly));
    QCOMPARE(err.readAll(), QByteArray());
}

QTEST_GUILESS_MAIN(TestShellService)
#include "tst_shellservice.moc"
