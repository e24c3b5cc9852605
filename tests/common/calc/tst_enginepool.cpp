#include "Application.h"
#include "EnginePool.h"
#include "Workbook.h"

#include <QtTest>
#include <csignal>

// The pool hands out engines that work like freshly started ones and
// keeps exactly one spare coming.
class TestEnginePool : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { calc::EnginePool::stop(); }
    void withoutStartThereIsNoSpare();
    void takenSpareIsAWorkingEngine();
    void everyTakeGetsItsOwnEngine();
};

void TestEnginePool::withoutStartThereIsNoSpare()
{
    QVERIFY(!calc::EnginePool::waitForSpare(0));
    auto app = calc::Application::create(); // starts its own
    QVERIFY(app->processId() > 0);
    app->quit();
    QVERIFY(!calc::EnginePool::waitForSpare(0));
}

void TestEnginePool::takenSpareIsAWorkingEngine()
{
    calc::EnginePool::start();
    QVERIFY(calc::EnginePool::waitForSpare(60000));
    auto app = calc::Application::create();
    const qint64 pid = app->processId();
    QVERIFY(pid > 0);
    QCOMPARE(app->add().worksheetCount(), 1);
    // Taking the spare starts the next one.
    QVERIFY(calc::EnginePool::waitForSpare(60000));
    app->quit();
    QVERIFY(::kill(pid_t(pid), 0) != 0);
}

void TestEnginePool::everyTakeGetsItsOwnEngine()
{
    calc::EnginePool::start();
    // The second take comes while the next spare is still starting.
    auto first = calc::Application::create();
    auto second = calc::Application::create();
    QVERIFY(first->processId() != second->processId());
    first->quit();
    second->quit();
    calc::EnginePool::stop();
    QVERIFY(!calc::EnginePool::waitForSpare(0));
}

QTEST_GUILESS_MAIN(TestEnginePool)
#include "tst_enginepool.moc"
