#include "Application.h"
#include "CalcError.h"
#include "EngineInspection.h"
#include "EngineProfile.h"
#include "OwnTempFolder.h"
#include "Range.h"
#include "StartRetry.h"
#include "UnwritableFolder.h"
#include "Workbook.h"
#include "Worksheet.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <clocale>
#include <csignal>
#include <optional>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// A UTF-8 locale name that this machine has not installed.
QByteArray missingLocale()
{
    for (const char *name : {"zh_CN.UTF-8", "xx_YY.UTF-8"}) {
        const locale_t locale = ::newlocale(LC_CTYPE_MASK, name, locale_t(nullptr));
        if (!locale)
            return name;
        ::freelocale(locale);
    }
    return {};
}

int fileCount(const QString &dir)
{
    int n = 0;
    for (QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext(); it.next())
        ++n;
    return n;
}

} // namespace

// Engine start on a machine where no engine has run yet: the engine's
// profile is made from nothing, once, and every start after that copies it.
class TestEngineStart : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_runtime;
    OwnTempFolder m_temp;

    QString base() const { return m_runtime.filePath(QStringLiteral("zentabo-engine")); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid());
        QVERIFY(m_temp.isValid());
        // Profiles live below the runtime folder: an empty one is a machine
        // that never ran the engine.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }

    // A fresh engine each time is the point here.
    void firstStartOnAnEmptyMachine()
    {
        QVERIFY(!QFileInfo::exists(base()));
        std::unique_ptr<calc::Application> app;
        std::unique_ptr<calc::Application> second;
        // Engines outlive their program: end them even when a check fails.
        const auto quitAll = qScopeGuard([&] {
            for (auto *a : {&app, &second}) {
                if (*a)
                    (*a)->quit();
            }
        });
        app = calc::Application::create();
        QCOMPARE(app->add().worksheetCount(), 1);

        const QString templ = calc::EngineProfile::templateDir();
        QVERIFY2(QFileInfo(templ).fileName().startsWith(QLatin1String("template-")), qPrintable(templ));
        // Completed by the engine (its own files are there), yet with only the
        // layer's settings.
        QVERIFY(fileCount(templ) > 5);
        QFile registry(templ + QStringLiteral("/user/registrymodifications.xcu"));
        QVERIFY(registry.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(registry.readAll()), calc::EngineProfile::registryModifications());
        QCOMPARE(QDir(base()).entryList({QStringLiteral("prep-*")}, QDir::Dirs), QStringList());
        // The completing run's temp folder goes with the run, neither in the
        // template nor in the user's temp folder.
        QVERIFY(!QFileInfo::exists(templ + QStringLiteral("/tmp")));
        QCOMPARE(m_temp.engineFolders(), QStringList());

        // A second engine starts from the template and is one of its own.
        second = calc::Application::create();
        QVERIFY(second->processId() != app->processId());
        QCOMPARE(second->add().worksheetCount(), 1);
        second->quit();
        second.reset();
        app->quit();
        app.reset();
        QCOMPARE(QDir(base()).entryList({QStringLiteral("p-*")}, QDir::Dirs), QStringList());
    }

    // An engine killed under a running program: its calls fail like any other
    // engine call, and the program lives on to start another.
    void deadEngineFailsCalls()
    {
        std::unique_ptr<calc::Application> app = calc::Application::create();
        calc::Workbook book = app->add();
        ::kill(pid_t(app->processId()), SIGKILL);
        ::kill(-pid_t(app->processId()), SIGKILL);
        QThread::msleep(300);
        QVERIFY_THROWS_EXCEPTION(calc::CalcError, book.worksheet(1).range(QStringLiteral("A1")).setValue(1.0));
        // Told apart from a call the engine refused, so a merge can stop.
        try {
            book.worksheet(1).range(QStringLiteral("B1")).setValue(1.0);
            QFAIL("a call to a dead engine went through");
        } catch (const calc::CalcError &e) {
            QCOMPARE(e.kind(), calc::CalcError::Kind::EngineGone);
        }
        QVERIFY_THROWS_EXCEPTION(calc::CalcError, app->add());
        app->quit();
        // Its temp folder went with its profile.
        QCOMPARE(m_temp.engineFolders(), QStringList());

        std::unique_ptr<calc::Application> next = calc::Application::create();
        QCOMPARE(next->add().worksheetCount(), 1);
        next->quit();
    }

    // A program killed before it could end its hidden engine: the next start
    // ends that engine, and only that one; an engine of a live program and
    // one handed to the user stay.
    void sweepEndsOrphanedEnginesOnly()
    {
        std::unique_ptr<calc::Application> orphan = calc::Application::create();
        std::unique_ptr<calc::Application> live = calc::Application::create();
        std::unique_ptr<calc::Application> handed = calc::Application::create();
        const auto quitAll = qScopeGuard([&] {
            for (auto *a : {&orphan, &live, &handed})
                (*a)->quit();
        });
        // A program that has ended: a child that exits at once.
        const pid_t gone = ::fork();
        if (gone == 0)
            ::_exit(0);
        QVERIFY(gone > 0);
        ::waitpid(gone, nullptr, 0);
        for (const auto *a : {&orphan, &handed}) {
            QFile program(calc::EngineInspection::profileFolder(**a) + QStringLiteral("/program.pid"));
            QVERIFY(program.open(QIODevice::WriteOnly | QIODevice::Truncate));
            program.write(QByteArray::number(gone) + " 12345");
        }
        handed->setVisible(true);
        const QString orphanProfile = calc::EngineInspection::profileFolder(*orphan);

        calc::EngineProfile::removeStaleProfiles();

        const qint64 orphanPid = orphan->processId();
        QElapsedTimer clock;
        clock.start();
        while ((::kill(pid_t(orphanPid), 0) == 0 || QFileInfo::exists(orphanProfile)) && clock.elapsed() < 10000)
            QThread::msleep(20);
        QVERIFY(::kill(pid_t(orphanPid), 0) != 0);
        QVERIFY(!QFileInfo::exists(orphanProfile));
        QVERIFY(::kill(pid_t(live->processId()), 0) == 0);
        QVERIFY(::kill(pid_t(handed->processId()), 0) == 0);
        QCOMPARE(live->add().worksheetCount(), 1);
        QCOMPARE(handed->add().worksheetCount(), 1);
    }

    // Quit must not wait on a question about saving a changed workbook.
    void quitWithAChangedWorkbook()
    {
        std::unique_ptr<calc::Application> app = calc::Application::create();
        const qint64 pid = app->processId();
        calc::Workbook book = app->add();
        book.worksheet(1).range(QStringLiteral("A1")).setValue(42.0);
        app->quit();
        QVERIFY(::kill(pid_t(pid), 0) != 0);
    }

    void unwritableWorkFolder_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QList<int>>("errors");
        // A runtime folder that is a file stands for any folder the engine's
        // work cannot go to, and works for root too.
        QTest::newRow("runtime folder is a file") << false << QList<int>{ENOTDIR};
        QTest::newRow("no permission") << true << QList<int>{EACCES, EPERM};
    }

    // The engine's profile folder cannot be made: the start says so at once,
    // with the folder and the system's reason, instead of waiting for an
    // engine that cannot answer; once the folder can be written again,
    // engines start as before.
    void unwritableWorkFolder()
    {
        QFETCH(bool, locked);
        QFETCH(QList<int>, errors);
        QTemporaryDir elsewhere;
        QVERIFY(elsewhere.isValid());
        const QString runtime = elsewhere.filePath(QStringLiteral("runtime"));
        const QString work = runtime + QStringLiteral("/zentabo-engine");
        if (locked) {
            QVERIFY(QDir().mkpath(work));
            if (!makeUnwritable(work, true))
                QSKIP("no folder can be made unwritable here");
        } else {
            QFile file(runtime);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("a file where a folder should be");
        }
        const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
        const auto restore = [&] {
            qputenv("XDG_RUNTIME_DIR", previous);
            if (locked)
                makeUnwritable(work, false);
        };
        auto restoreOnFailure = qScopeGuard(restore);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));

        std::unique_ptr<calc::Application> app;
        const auto quitApp = qScopeGuard([&] {
            if (app)
                app->quit();
        });
        try {
            app = calc::Application::create();
            QFAIL("an engine started on a folder it cannot write");
        } catch (const calc::CalcError &e) {
            QCOMPARE(e.kind(), calc::CalcError::Kind::WorkFolderUnwritable);
            QCOMPARE(e.folder(), work);
            QVERIFY2(errors.contains(e.systemError()), qPrintable(QString::number(e.systemError())));
        }

        restoreOnFailure.dismiss();
        restore();
        app = calc::Application::create();
        QCOMPARE(app->add().worksheetCount(), 1);
        QVERIFY2(calc::EngineInspection::profileFolder(*app).startsWith(base()),
                 qPrintable(calc::EngineInspection::profileFolder(*app)));
    }

    void localeNotInstalled_data()
    {
        const QByteArray missing = missingLocale();
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("language");
        const QString tag = QString::fromLatin1(missing.left(5)).replace(QLatin1Char('_'), QLatin1Char('-'));
        QTest::newRow("LANG names it") << QByteArray("LANG") << missing << tag;
        QTest::newRow("LC_ALL names it") << QByteArray("LC_ALL") << missing << tag;
        QTest::newRow("no locale named") << QByteArray() << QByteArray() << QStringLiteral("en-US");
    }

    // A user whose locale is named but was never installed (or who names
    // none) opens a workbook whose path holds Chinese characters as anyone
    // else does, and the engine still speaks the user's language.
    void localeNotInstalled()
    {
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, value);
        QFETCH(QString, language);
        if (missingLocale().isEmpty())
            QSKIP("every locale name tried is installed here");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath(QStringLiteral("月报 三月"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/分公司数据.xlsx");
        QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/test.xlsx"), path));

        const QList<QByteArray> names{"LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LANG"};
        QList<std::optional<QByteArray>> saved;
        for (const QByteArray &name : names)
            saved << (qEnvironmentVariableIsSet(name.constData()) ? std::optional(qgetenv(name.constData()))
                                                                  : std::nullopt);
        const auto restore = qScopeGuard([&] {
            for (qsizetype i = 0; i < names.size(); ++i) {
                if (saved.at(i))
                    qputenv(names.at(i).constData(), *saved.at(i));
                else
                    qunsetenv(names.at(i).constData());
            }
        });
        for (const QByteArray &name : names)
            qunsetenv(name.constData());
        if (!variable.isEmpty())
            qputenv(variable.constData(), value);

        std::unique_ptr<calc::Application> app = calc::Application::create();
        const auto quitApp = qScopeGuard([&] { app->quit(); });
        QVERIFY(app->open(path).worksheetCount() > 0);
        QCOMPARE(calc::EngineInspection::settingText(*app, QStringLiteral("/org.openoffice.System/L10N"),
                                                     QStringLiteral("UILocale")),
                 language);
    }

    void retryPauses_data()
    {
        QTest::addColumn<int>("attempt");
        QTest::addColumn<int>("shortest");
        QTest::addColumn<int>("longest");
        QTest::newRow("second attempt") << 2 << 300 << 599;
        QTest::newRow("third attempt") << 3 << 600 << 1199;
    }

    // Engines that died together while coming up try again after pauses that
    // grow with each attempt and differ from one start to the next, so they
    // do not all come up again into the same storm.
    void retryPauses()
    {
        QFETCH(int, attempt);
        QFETCH(int, shortest);
        QFETCH(int, longest);
        std::set<int> seen;
        for (int i = 0; i < 200; ++i) {
            const int pause = calc::StartRetry::pauseBeforeMs(attempt);
            QVERIFY2(pause >= shortest && pause <= longest, qPrintable(QString::number(pause)));
            seen.insert(pause);
        }
        QVERIFY2(seen.size() > 20, qPrintable(QString::number(seen.size())));
    }

    // Merges started together start their engines together on one display,
    // where an engine coming up can die on a window another one just
    // closed: every start still gets its engine.
    void fourStartsAtOnce()
    {
        constexpr int count = 4;
        std::vector<std::unique_ptr<calc::Application>> apps(count);
        std::vector<QString> failures(count);
        const auto quitAll = qScopeGuard([&] {
            for (auto &app : apps) {
                if (app)
                    app->quit();
            }
        });
        std::vector<std::thread> starts;
        for (int i = 0; i < count; ++i) {
            starts.emplace_back([&apps, &failures, i] {
                try {
                    apps[i] = calc::Application::create();
                } catch (const calc::CalcError &e) {
                    failures[i] = e.message();
                }
            });
        }
        for (std::thread &start : starts)
            start.join();
        for (int i = 0; i < count; ++i) {
            QVERIFY2(apps[i], qPrintable(failures[i]));
            QCOMPARE(apps[i]->add().worksheetCount(), 1);
        }
    }

    void preparingAtTheSameTime()
    {
        const QString target = base() + QStringLiteral("/template-race");
        bool first = false;
        bool second = false;
        std::thread a([&] { first = calc::EngineProfile::prepareTemplate(target); });
        std::thread b([&] { second = calc::EngineProfile::prepareTemplate(target); });
        a.join();
        b.join();
        QVERIFY(first);
        QVERIFY(second);
        QVERIFY(fileCount(target) > 5);
        QCOMPARE(QDir(base()).entryList({QStringLiteral("prep-*")}, QDir::Dirs), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestEngineStart)
#include "tst_enginestart.moc"
