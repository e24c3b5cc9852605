#include "SideBySide.h"

#include <QtTest>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

class TestSideBySide : public QObject
{
    Q_OBJECT

private slots:
    void resultsInOrder()
    {
        std::atomic<int> calls{0};
        const auto results = calc::sideBySide<int>(7, [&](int i) {
            ++calls;
            return i * i;
        });
        QCOMPARE(calls.load(), 7);
        QCOMPARE(results, (std::vector<int>{0, 1, 4, 9, 16, 25, 36}));
        QVERIFY(calc::sideBySide<int>(0, [](int) { return 1; }).empty());
    }

    // Calls that each wait for all the others end only if they run at once.
    void callsRunAtOnce()
    {
        const int count = 6;
        std::mutex lock;
        std::condition_variable arrived;
        int waiting = 0;
        const auto met = calc::sideBySide<char>(count, [&](int) {
            std::unique_lock<std::mutex> locked(lock);
            ++waiting;
            arrived.notify_all();
            return char(arrived.wait_for(locked, std::chrono::seconds(10), [&] { return waiting == count; }));
        });
        QCOMPARE(met, std::vector<char>(count, 1));
    }

    // A failing call does not cut the others short, and its error comes
    // back only once all have ended.
    void failureAfterAll()
    {
        std::atomic<int> finished{0};
        bool thrown = false;
        try {
            calc::runSideBySide(5, [&](int i) {
                if (i == 2)
                    throw std::runtime_error("call 2 failed");
                QThread::msleep(50);
                ++finished;
            });
        } catch (const std::runtime_error &e) {
            thrown = true;
            QCOMPARE(QString::fromLatin1(e.what()), QStringLiteral("call 2 failed"));
        }
        QVERIFY(thrown);
        QCOMPARE(finished.load(), 4);
    }
};

QTEST_GUILESS_MAIN(TestSideBySide)
#include "tst_sidebyside.moc"
