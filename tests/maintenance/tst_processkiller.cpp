/*
 * Checks how ProcessKiller finds and ends processes by executable name, and how the eeclose and
 * command20 maintenance commands use it. Each test starts processes through OwnProcesses and
 * passes own.root() as the process root. It then makes one call and asks OwnProcesses whether each
 * process has ended or is still running. The commands receive the root, the engine name and a
 * ScriptedMessageService through MaintenanceCommands::Services, so eeclose's question is answered
 * from the queue.
 */
#include "MaintenanceCommands.h"
#include "OwnProcesses.h"
#include "ProcessKiller.h"
#include "ScriptedMessageService.h"

#include <QTest>

// Every process these tests can touch is one they started themselves: the
// killer reads a process root that lists only those.
class ProcessKillerTest : public QObject
{
    Q_OBJECT

private slots:
    void oneCall_data();
    void oneCall();
    void unendableProcessStopsTheCall();
    void forcedShutdown_data();
    void forcedShutdown();
    void command20EndsOne();
};

void ProcessKillerTest::oneCall_data()
{
    // started lists executables to launch in order; name is what KillProcessByName looks for;
    // endedAfter says, for each started process, whether it must have ended.
    QTest::addColumn<QStringList>("started");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<bool>>("endedAfter");

    // Matching ignores letter case on either side.
    QTest::newRow("upper-case executable")
        << QStringList{QStringLiteral("ZTKILL.BIN")} << QStringLiteral("ztkill.bin") << QList<bool>{true};
    QTest::newRow("looked for in mixed case")
        << QStringList{QStringLiteral("ztkill.bin")} << QStringLiteral("ZtKill.Bin") << QList<bool>{true};
    // Only whole names match: a name that contains the target, or one that lacks its extension,
    // keeps running.
    QTest::newRow("longer name containing it")
        << QStringList{QStringLiteral("myztkill.bin")} << QStringLiteral("ztkill.bin") << QList<bool>{false};
    QTest::newRow("shorter name") << QStringList{QStringLiteral("ztkill")} << QStringLiteral("ztkill.bin")
                                  << QList<bool>{false};
    // One call ends only the first match in start order; the second process matches too, yet keeps
    // running.
    QTest::newRow("first of two only") << QStringList{QStringLiteral("ztkill.bin"), QStringLiteral("ZTKILL.bin")}
                                       << QStringLiteral("ztkill.bin") << QList<bool>{true, false};
    // A process that does not match, listed before the match, does not stop the search.
    QTest::newRow("first match past another name")
        << QStringList{QStringLiteral("ztother.bin"), QStringLiteral("ztkill.bin")} << QStringLiteral("ztkill.bin")
        << QList<bool>{false, true};
}

void ProcessKillerTest::oneCall()
{
    QFETCH(QStringList, started);
    QFETCH(QString, name);
    QFETCH(QList<bool>, endedAfter);
    OwnProcesses own;
    QList<QProcess *> processes;
    for (const QString &exe : started) {
        processes.append(own.start(exe));
        QVERIFY(processes.last());
    }
    // The root lists only the processes this test started, so the snapshot count equals
    // started.size().
    QCOMPARE(ProcessKiller(own.root()).snapshot().size(), started.size());

    ProcessKiller(own.root()).KillProcessByName(name);

    for (qsizetype i = 0; i < processes.size(); ++i) {
        if (endedAfter.at(i))
            QVERIFY2(OwnProcesses::ended(processes.at(i)), qPrintable(started.at(i)));
        else
            QVERIFY2(OwnProcesses::running(processes.at(i)), qPrintable(started.at(i)));
    }
}

void ProcessKillerTest::unendableProcessStopsTheCall()
{
    OwnProcesses own;
    // Registers a matching entry that cannot be ended, ahead of the process started next.
    own.addUnreachable(QStringLiteral("ztkill.bin"));
    QProcess *later = own.start(QStringLiteral("ztkill.bin"));
    QVERIFY(later);
    // The first entry in the snapshot must carry this fixed pid, so the killer meets it before
    // later.
    QCOMPARE(ProcessKiller(own.root()).snapshot().first().pid, qint64(2147483000));

    // All three calls stop at the entry that cannot be ended, so later, though its name matches,
    // keeps running.
    for (int i = 0; i < 3; ++i)
        ProcessKiller(own.root()).KillProcessByName(QStringLiteral("ztkill.bin"));

    QVERIFY(OwnProcesses::running(later));
}

void ProcessKillerTest::forcedShutdown_data()
{
    QTest::addColumn<MessageService::Answer>("answer");
    QTest::addColumn<bool>("ends");

    // Yes ends all three engine processes, whatever their letter case; No ends none of them.
    QTest::newRow("yes ends every one") << MessageService::Yes << true;
    QTest::newRow("no touches none") << MessageService::No << false;
}

void ProcessKillerTest::forcedShutdown()
{
    QFETCH(MessageService::Answer, answer);
    QFETCH(bool, ends);
    OwnProcesses own;
    QList<QProcess *> engines;
    // Three matching processes, two with the same name and one in upper case, plus a bystander
    // whose name contains the engine name.
    for (const char *exe : {"ztengine.bin", "ZTENGINE.BIN", "ztengine.bin"})
        engines.append(own.start(QLatin1String(exe)));
    QProcess *bystander = own.start(QStringLiteral("myztengine.bin"));
    QVERIFY(!engines.contains(nullptr) && bystander);

    ScriptedMessageService boxes;
    boxes.queueAnswer(answer);
    MaintenanceCommands::Services services;
    services.messages = &boxes;
    services.processRoot = own.root();
    services.engineProcessName = QStringLiteral("ztengine.bin");
    // eeclose asks once, a Yes/No question with the Information icon and no title, before it ends
    // anything.
    MaintenanceCommands(services).eeclose();

    QCOMPARE(boxes.shown().size(), 1);
    const MessageService::Box question = boxes.shown().first();
    QCOMPARE(question.text, QStringLiteral("1）将强制关闭所有EXCEL文件\r\n\r\n2）如有非软件打开的Excel文件，请注意保存"
                                           "\r\n\r\n3）点《是》执行，点《否》退出"));
    QCOMPARE(question.buttons, MessageService::Buttons::YesNo);
    QCOMPARE(question.icon, MessageService::Icon::Information);
    QVERIFY(question.title.isEmpty());
    for (QProcess *engine : engines)
        QCOMPARE(ends ? OwnProcesses::ended(engine) : OwnProcesses::running(engine), true);
    // The bystander keeps running in both rows, since only whole-name matches are ended.
    QVERIFY(OwnProcesses::running(bystander));
}

void ProcessKillerTest::command20EndsOne()
{
    OwnProcesses own;
    QProcess *first = own.start(QStringLiteral("ztengine.bin"));
    QProcess *second = own.start(QStringLiteral("ztengine.bin"));
    QVERIFY(first && second);
    ScriptedMessageService boxes;
    MaintenanceCommands::Services services;
    services.messages = &boxes;
    services.processRoot = own.root();
    // The name is given in a different letter case from the started executables and still matches.
    services.engineProcessName = QStringLiteral("ZTENGINE.bin");
    // command20 ends the first matching process without asking: first ends, second keeps running,
    // and no box is shown.
    MaintenanceCommands(services).command20();

    QVERIFY(OwnProcesses::ended(first));
    QVERIFY(OwnProcesses::running(second));
    QVERIFY(boxes.shown().isEmpty());
}

QTEST_GUILESS_MAIN(ProcessKillerTest)
#include "tst_processkiller.moc"
