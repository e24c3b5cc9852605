#include "CalcError.h"
#include "ChainMergeKit.h"
#include "EngineInspection.h"
#include "KeptEngine.h"
#include "MergeTexts.h"
#include "MergedWorkbookFile.h"
#include "OwnTempFolder.h"
#include "SumByNameMerge.h"
#include "UnwritableFolder.h"
#include "WorkPaths.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

using namespace ChainMergeKit;

Q_DECLARE_METATYPE(calc::CalcError::Kind)

// The frame both chaining merges run in: progress and result lines, stops
// before the engine exists, the merged file's name, the clipboard, and the
// hand-over of a visible engine after the completion message; and what
// every merge, the insert merge's frame included, hands over.
class TestMergeRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void progressAndResultLines_data();
    void progressAndResultLines();
    void stopsBeforeTheEngine_data();
    void stopsBeforeTheEngine();
    void handsOverAVisibleEngine_data();
    void handsOverAVisibleEngine();
    void handedOverWorkbookUndoes_data();
    void handedOverWorkbookUndoes();
    void engineStartReport_data();
    void engineStartReport();
    void unwritableEngineFolder();
    void engineEndsMidMerge_data();
    void engineEndsMidMerge();
    void unopenedMergedWorkbookEndsTheEngine();
    void engineClosedByTheUserIsReaped();

private:
    WorkPaths paths(const QString &programFolder = QCoreApplication::applicationDirPath()) const
    {
        return WorkPaths(m_dir.filePath(QStringLiteral("work")), programFolder);
    }
    QStringList mergedFiles() const { return QDir(paths().tempFolder()).entryList(QDir::Files); }
    MergeSettings settingsFor(Chain chain, const QList<SourceFile> &files) const;

    std::shared_ptr<calc::Application> m_engine;
    QTemporaryDir m_dir;
    OwnTempFolder m_temp;
    QList<SourceFile> m_twelve; // the sixth not a workbook, the ninth not ticked
};

void TestMergeRun::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(m_temp.isValid());
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("work/TEMP")));
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("src")));
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("empty")));
    m_engine = startTestEngine();
    const WorkbookFactory factory(*m_engine);
    for (int f = 1; f <= 12; ++f) {
        const QString path = m_dir.filePath(QStringLiteral("src/%1.xls").arg(f));
        if (f == 6) {
            QFile junk(path);
            QVERIFY(junk.open(QIODevice::WriteOnly));
            junk.write(QByteArray("\x00\x01\x02\x03 not a workbook \xfe\xff", 24).repeated(40));
        } else {
            factory.write(path, {originSheet(QStringLiteral("Data"), f, 1, 2)});
        }
        m_twelve << SourceFile{path, f != 9};
    }
}

void TestMergeRun::cleanupTestCase()
{
    if (m_engine) {
        closeAllWorkbooks(*m_engine);
        m_engine->quit();
    }
}

void TestMergeRun::cleanup()
{
    closeAllWorkbooks(*m_engine);
    m_engine->setVisible(false);
}

MergeSettings TestMergeRun::settingsFor(Chain chain, const QList<SourceFile> &files) const
{
    MergeSettings settings;
    settings.sourceFiles = files;
    if (chain == Chain::ByName) {
        settings.targetSheetNames = {QStringLiteral("Data")};
        settings.sheetNames = {QStringLiteral("Data")};
        settings.headerRowsPerSheet = {0};
        settings.footerRowsPerSheet = {0};
    }
    return settings;
}

// The frame runs the same way for both chaining modes.
static void addBothChains()
{
    QTest::addColumn<Chain>("chain");
    QTest::newRow("by name") << Chain::ByName;
    QTest::newRow("all") << Chain::All;
}

void TestMergeRun::progressAndResultLines_data()
{
    addBothChains();
}

void TestMergeRun::progressAndResultLines()
{
    QFETCH(Chain, chain);
    const MergeSettings settings = settingsFor(chain, m_twelve);
    const auto before = digests(settings.sourceFiles);
    RecordingMergeHost host;
    MergeRun run(host, paths());
    run.setEngineFactory([this] { return m_engine; });
    QCOMPARE(run.run(*makeMode(chain), settings), MergeRun::Outcome::HandedOver);
    QCOMPARE(digests(settings.sourceFiles), before);

    // Every row moves the bar and the caption, the unticked one too; the
    // maximum is set once, before the first row.
    QStringList captions, values, lines, progress{QStringLiteral("clear"), QStringLiteral("max:12")};
    QString expected;
    for (int f = 1; f <= 12; ++f) {
        captions << QStringLiteral("进度：（%1/12）").arg(f);
        values << QStringLiteral("value:%1").arg(f);
        progress << values.last() << QStringLiteral("caption:") + captions.last();
        if (f == 9)
            continue;
        lines << MergeTexts::resultLine(m_twelve[f - 1].path, f != 6);
        progress << QStringLiteral("result:") + lines.last() << QStringLiteral("select:%1").arg(f - 1);
        if (f != 6)
            expected += QStringLiteral(" %1.1:1-2").arg(f);
    }
    QCOMPARE(host.view.captions, captions);
    QCOMPARE(host.view.results, lines);
    QCOMPARE(host.view.events, progress);
    QCOMPARE(host.view.maximum, 12);

    // A file that failed gives nothing; the merge went on with the others.
    const calc::Workbook merged = openMergedWorkbook(*m_engine);
    QVERIFY(!merged.isNull());
    QCOMPARE(actualRows(targetOf(chain, merged)), expectedRows(expected));
    QCOMPARE(host.events, QStringList({"hide-main", "show-progress"}));
    QCOMPARE(host.boxes.shown().size(), 1);
}

void TestMergeRun::stopsBeforeTheEngine_data()
{
    QTest::addColumn<Chain>("chain");
    QTest::addColumn<bool>("noFiles");
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<bool>("engineStarts");
    QTest::addColumn<QStringList>("windows");
    QTest::addColumn<bool>("engineAsked");

    const QString installed = QCoreApplication::applicationDirPath();
    const QString empty = m_dir.filePath(QStringLiteral("empty"));
    // The by-name merges switch windows before making the file, chain-all
    // after; after a stop the user has the main window back, and no merged
    // workbook file is left.
    const QStringList switched{"hide-main", "show-progress", "restore-main"};
    for (const Chain chain : {Chain::ByName, Chain::All}) {
        const char *mode = chain == Chain::ByName ? "by name" : "all";
        QTest::addRow("%s: empty list", mode)
            << chain << true << installed << true << QStringList{"restore-main"} << false;
        QTest::addRow("%s: no template", mode)
            << chain << false << empty << true << (chain == Chain::ByName ? switched : QStringList{"restore-main"})
            << false;
        QTest::addRow("%s: engine does not start", mode) << chain << false << installed << false << switched << true;
    }
}

void TestMergeRun::stopsBeforeTheEngine()
{
    QFETCH(Chain, chain);
    QFETCH(bool, noFiles);
    QFETCH(QString, programFolder);
    QFETCH(bool, engineStarts);
    QFETCH(QStringList, windows);
    QFETCH(bool, engineAsked);

    const QStringList earlier = mergedFiles();
    const MergeSettings settings = settingsFor(chain, noFiles ? QList<SourceFile>{} : m_twelve.mid(0, 2));
    RecordingMergeHost host;
    MergeRun run(host, paths(programFolder));
    int engines = 0;
    run.setEngineFactory([&]() -> std::shared_ptr<calc::Application> {
        ++engines;
        if (!engineStarts)
            throw calc::CalcError(QStringLiteral("no engine here"));
        return m_engine;
    });
    QCOMPARE(run.run(*makeMode(chain), settings), MergeRun::Outcome::Stopped);

    QCOMPARE(engines, engineAsked ? 1 : 0);
    QCOMPARE(host.boxes.shown().size(), 1);
    QVERIFY(!host.boxes.shown().first().text.isEmpty());
    QCOMPARE(host.events, windows);
    QCOMPARE(mergedFiles(), earlier);
    QVERIFY(host.view.results.isEmpty());
    QVERIFY(m_engine->workbooks().isEmpty());
}

void TestMergeRun::handsOverAVisibleEngine_data()
{
    addBothChains();
}

// On an engine of its own, as for the user: the merge leaves it running and
// visible, and the test ends it.
void TestMergeRun::handsOverAVisibleEngine()
{
    QFETCH(Chain, chain);

    // Every name the merge could take in the next half minute is taken.
    QMap<QString, QByteArray> taken;
    const QDateTime now = QDateTime::currentDateTime();
    for (int s = -1; s <= 30; ++s) {
        const QString path = paths().tempFolder() + MergeTexts::mergedFileName(now.addSecs(s), QStringLiteral(".xls"));
        QFile file(path);
        if (!file.exists()) {
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("an earlier merged workbook the user kept");
        }
        file.close();
        taken.insert(path, digest(path));
    }
    QGuiApplication::clipboard()->setText(QStringLiteral("the user's own text"));

    std::shared_ptr<calc::Application> engine;
    RecordingMergeHost host;
    MergeRun run(host, paths());
    run.setEngineFactory([&] {
        engine = std::shared_ptr<calc::Application>(calc::Application::create());
        return engine;
    });
    QList<bool> visibleAtMessage;
    host.boxes.onShow([&](const MessageService::Box &) { visibleAtMessage << engine->isVisible(); });
    const MergeSettings settings = settingsFor(chain, m_twelve.mid(0, 2));
    const auto before = digests(settings.sourceFiles);
    const MergeRun::Outcome outcome = run.run(*makeMode(chain), settings);
    const auto quitEngine = qScopeGuard([&] {
        if (engine) {
            closeAllWorkbooks(*engine);
            engine->quit();
        }
    });
    QCOMPARE(outcome, MergeRun::Outcome::HandedOver);

    QCOMPARE(host.boxes.shown().size(), 1);
    const MessageService::Box box = host.boxes.shown().first();
    QCOMPARE(box.text, MergeTexts::completionMessage);
    QCOMPARE(box.title, QStringLiteral("提示"));
    QCOMPARE(box.icon, MessageService::Icon::Information);
    QCOMPARE(box.buttons, MessageService::Buttons::Ok);
    QCOMPARE(visibleAtMessage, QList<bool>{false});
    QVERIFY(engine->isVisible());
    QVERIFY(!openMergedWorkbook(*engine).isNull());
    // The main window stays hidden: the user comes back through the
    // progress window.
    QCOMPARE(host.events, QStringList({"hide-main", "show-progress"}));

    const QString mergedPath = MergedWorkbookFile::mergedWorkbookPath();
    QVERIFY(!taken.contains(mergedPath));
    QVERIFY(QFileInfo(mergedPath).isFile());
    for (auto it = taken.cbegin(); it != taken.cend(); ++it)
        QCOMPARE(digest(it.key()), it.value());
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    QCOMPARE(digests(settings.sourceFiles), before);

    // The user reviews in an engine that keeps a recovery copy and asks
    // before a paste replaces filled cells.
    for (const auto &[node, name] : {std::pair{"/org.openoffice.Office.Recovery/AutoSave", "Enabled"},
                                     std::pair{"/org.openoffice.Office.Recovery/RecoveryInfo", "Enabled"},
                                     std::pair{"/org.openoffice.Office.Calc/Input", "ReplaceCellsWarning"}})
        QVERIFY2(calc::EngineInspection::setting(*engine, QLatin1String(node), QLatin1String(name)), name);
}

namespace {

bool processGone(qint64 pid)
{
    return ::kill(pid_t(pid), 0) != 0; // a zombie still takes signals
}

// The process reaped and, when given, its profile folder removed.
bool waitUntilGone(qint64 pid, const QString &profile = {})
{
    const auto gone = [&] { return processGone(pid) && (profile.isEmpty() || !QFileInfo::exists(profile)); };
    QElapsedTimer clock;
    clock.start();
    while (!gone() && clock.elapsed() < 15000)
        QThread::msleep(50);
    if (!gone())
        qWarning("process %lld %s, profile %s", qlonglong(pid), processGone(pid) ? "gone" : "running",
                 QFileInfo::exists(profile) ? "left" : "removed");
    return gone();
}

} // namespace

void TestMergeRun::handedOverWorkbookUndoes_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::newRow("chain by name") << Mode::ChainByName;
    QTest::newRow("chain all") << Mode::ChainAll;
    QTest::newRow("sum") << Mode::Sum;
    QTest::newRow("insert") << Mode::Insert;
}

// The merges keep no undo record while they run; the user's first change
// in the merged workbook can be undone all the same.
void TestMergeRun::handedOverWorkbookUndoes()
{
    QFETCH(Mode, mode);
    MergeSettings settings;
    settings.sourceFiles = {m_twelve.first()};
    settings.outputFolder = paths().outFolder();
    QVERIFY(QDir().mkpath(settings.outputFolder));

    calc::Workbook merged = mergeIn(mode, settings, m_engine, paths().workRoot());
    QVERIFY(!merged.isNull());
    // The sheet that took file 1's Data sheet.
    const calc::Worksheet sheet = mode == Mode::Insert     ? merged.worksheet(merged.worksheetCount())
                                  : mode == Mode::ChainAll ? merged.worksheet(1)
                                                           : merged.worksheet(QStringLiteral("Data"));
    const calc::Range a1 = sheet.range(QStringLiteral("A1"));
    QCOMPARE(a1.value(), QVariant(101011.0));

    a1.setValue(QStringLiteral("改过"));
    QCOMPARE(a1.value(), QVariant(QStringLiteral("改过")));
    try {
        merged.undo();
    } catch (const calc::CalcError &e) {
        QFAIL(qPrintable(e.message()));
    }
    QCOMPARE(a1.value(), QVariant(101011.0));
}

void TestMergeRun::engineStartReport_data()
{
    QTest::addColumn<calc::CalcError::Kind>("kind");
    QTest::addColumn<QString>("report");
    QTest::newRow("not installed") << calc::CalcError::Kind::EngineMissing
                                   << QStringLiteral("无法启动电子表格引擎：没有安装 LibreOffice Calc");
    QTest::newRow("no process") << calc::CalcError::Kind::SpawnFailed
                                << QStringLiteral("无法启动电子表格引擎：无法创建引擎进程（系统资源不足）");
    QTest::newRow("no answer") << calc::CalcError::Kind::StartTimedOut
                               << QStringLiteral("无法启动电子表格引擎：引擎启动后长时间没有响应");
    QTest::newRow("ended at start") << calc::CalcError::Kind::EndedWhileStarting
                                    << QStringLiteral("无法启动电子表格引擎：引擎在启动时意外退出");
}

// Why the engine did not start, in the user's language.
void TestMergeRun::engineStartReport()
{
    QFETCH(calc::CalcError::Kind, kind);
    QFETCH(QString, report);
    RecordingMergeHost host;
    MergeRun run(host, paths());
    run.setEngineFactory([&]() -> std::shared_ptr<calc::Application> {
        throw calc::CalcError(QStringLiteral("in the layer's own words"), kind);
    });
    QCOMPARE(run.run(*makeMode(Chain::All), settingsFor(Chain::All, m_twelve.mid(0, 1))), MergeRun::Outcome::Stopped);
    QCOMPARE(host.boxes.shown().size(), 1);
    QCOMPARE(host.boxes.shown().first().text, report);
    QCOMPARE(host.events.last(), QStringLiteral("restore-main"));
}

// The engine's work folder cannot be written: the merge stops at once with
// the folder and the reason, and leaves no merged workbook file behind.
void TestMergeRun::unwritableEngineFolder()
{
    const QStringList earlier = mergedFiles();
    const UnwritableRuntime runtime;
    QVERIFY(runtime.isValid());
    RecordingMergeHost host;
    MergeRun run(host, paths());
    QCOMPARE(run.run(*makeMode(Chain::All), settingsFor(Chain::All, m_twelve.mid(0, 2))), MergeRun::Outcome::Stopped);

    QCOMPARE(host.boxes.shown().size(), 1);
    QCOMPARE(host.boxes.shown().first().text, QStringLiteral("无法启动电子表格引擎：引擎的工作文件夹“") +
                                                  runtime.runtime() +
                                                  QStringLiteral("/zentabo-engine”无法写入（路径中有一级不是文件夹）"));
    QCOMPARE(host.events.last(), QStringLiteral("restore-main"));
    QCOMPARE(mergedFiles(), earlier);
}

void TestMergeRun::engineEndsMidMerge_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("whileOpening");
    QTest::addColumn<bool>("mergedFileWritten");
    // Each mode once; the moment differs so both are covered.
    QTest::newRow("by name, while copying") << QStringLiteral("by name") << false << false;
    QTest::newRow("all, while opening") << QStringLiteral("all") << true << false;
    QTest::newRow("sum, while copying") << QStringLiteral("sum") << false << false;
    QTest::newRow("all, merged file written meanwhile") << QStringLiteral("all") << false << true;
}

// The engine is killed while the fifth of ten files is worked on (just
// before it is opened, or once it has its line): the walk stops there, that
// file carries the failure line, and the next merge starts afresh. Nothing
// of the merge stays: neither its blank merged workbook file (unless
// someone else wrote to it meanwhile) nor the engine's temp folder.
void TestMergeRun::engineEndsMidMerge()
{
    QFETCH(QString, mode);
    QFETCH(bool, whileOpening);
    QFETCH(bool, mergedFileWritten);
    const Chain chain = mode == QLatin1String("all") ? Chain::All : Chain::ByName;
    const auto makeMerge = [&]() -> std::unique_ptr<MergeMode> {
        if (mode == QLatin1String("sum"))
            return std::make_unique<SumByNameMerge>();
        return makeMode(chain);
    };
    QList<SourceFile> ten;
    for (const SourceFile &file : m_twelve) {
        if (file.ticked && !file.path.endsWith(QLatin1String("/6.xls")))
            ten << file;
    }
    QCOMPARE(ten.size(), 10);

    std::shared_ptr<calc::Application> engine;
    qint64 pid = 0;
    QString profile;
    RecordingMergeHost host;
    MergeRun run(host, paths());
    run.setEngineFactory([&] {
        engine = std::shared_ptr<calc::Application>(calc::Application::create());
        pid = engine->processId();
        profile = calc::EngineInspection::profileFolder(*engine);
        return engine;
    });
    QString written;
    const auto killEngine = [&] {
        if (mergedFileWritten) {
            written = MergedWorkbookFile::mergedWorkbookPath();
            QFile file(written);
            QVERIFY(file.open(QIODevice::Append));
            file.write("saved by someone else");
        }
        ::kill(-pid_t(pid), SIGKILL);
        ::kill(pid_t(pid), SIGKILL);
    };
    host.view.atRow(5, whileOpening, killEngine);
    const QStringList earlierFiles = mergedFiles();
    const QStringList earlierEngineFolders = m_temp.engineFolders();
    QCOMPARE(run.run(*makeMerge(), settingsFor(chain, ten)), MergeRun::Outcome::Stopped);

    QStringList lines;
    for (int f = 0; f < 4; ++f)
        lines << ten[f].path + QStringLiteral("--------合并OK");
    lines << ten[4].path + QStringLiteral("--------不成功，需重新合并");
    QCOMPARE(host.view.results, lines);
    QCOMPARE(host.view.selected, 4);
    QCOMPARE(host.view.caption, QStringLiteral("合并未能完成：电子表格引擎意外退出"));
    QCOMPARE(host.boxes.shown().size(), 1);
    QCOMPARE(host.boxes.shown().first().text, QStringLiteral("合并未能完成：电子表格引擎意外退出，请重新合并！"));
    QCOMPARE(host.events, QStringList({"hide-main", "show-progress", "restore-main"}));
    QVERIFY(waitUntilGone(pid, profile));
    QStringList stayed = earlierFiles;
    if (mergedFileWritten)
        stayed << QFileInfo(written).fileName();
    QStringList left = mergedFiles();
    stayed.sort();
    left.sort();
    QCOMPARE(left, stayed);
    QCOMPARE(m_temp.engineFolders(), earlierEngineFolders);

    // The next merge gets an engine of its own.
    RecordingMergeHost next;
    KeptEngine kept;
    MergeRun again(next, paths());
    again.setEngineFactory(kept.factory());
    QCOMPARE(again.run(*makeMerge(), settingsFor(chain, ten.mid(0, 2))), MergeRun::Outcome::HandedOver);
    QVERIFY(kept.get()->processId() != pid);
    QCOMPARE(next.view.results.size(), 2);
    if (mode != QLatin1String("sum"))
        QCOMPARE(next.boxes.shown().first().text,
                 QStringLiteral("文件已经合并完毕；点击 确定 打开合并的文件；请注意保存（方法同常规Excel使用）！"));
}

// A template that is no workbook: nothing could be handed over, so the user
// hears so and no engine runs on without a window.
void TestMergeRun::unopenedMergedWorkbookEndsTheEngine()
{
    const QString program = m_dir.filePath(QStringLiteral("junk-template"));
    QVERIFY(QDir().mkpath(program));
    QFile junk(program + QStringLiteral("/test.xls"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray("\x00\x01 not a workbook \xfe", 24).repeated(50));
    junk.close();

    qint64 pid = 0;
    RecordingMergeHost host;
    MergeRun run(host, paths(program));
    run.setEngineFactory([&] {
        auto app = std::shared_ptr<calc::Application>(calc::Application::create());
        pid = app->processId();
        return app;
    });
    QCOMPARE(run.run(*makeMode(Chain::All), settingsFor(Chain::All, m_twelve.mid(0, 2))), MergeRun::Outcome::Stopped);

    QCOMPARE(host.boxes.shown().size(), 1);
    const QString report = host.boxes.shown().first().text;
    QVERIFY2(report.startsWith(QStringLiteral("无法打开合并文件：") + paths().tempFolder()), qPrintable(report));
    QVERIFY2(report.endsWith(QStringLiteral(".xls，没有生成合并文件！")), qPrintable(report));
    QVERIFY(host.view.results.isEmpty());
    QCOMPARE(host.events.last(), QStringLiteral("restore-main"));
    QVERIFY(pid > 0);
    QVERIFY(waitUntilGone(pid));
}

// The user closes the handed-over engine's window: the process is reaped
// while the program runs on, and its profile copy goes.
void TestMergeRun::engineClosedByTheUserIsReaped()
{
    std::shared_ptr<calc::Application> engine;
    RecordingMergeHost host;
    MergeRun run(host, paths());
    run.setEngineFactory([&] {
        engine = std::shared_ptr<calc::Application>(calc::Application::create());
        return engine;
    });
    QCOMPARE(run.run(*makeMode(Chain::All), settingsFor(Chain::All, m_twelve.mid(0, 2))),
             MergeRun::Outcome::HandedOver);
    const qint64 pid = engine->processId();
    const QString profile = calc::EngineInspection::profileFolder(*engine);
    QVERIFY(QFileInfo(profile).isDir());
    const auto endIt = qScopeGuard([&] {
        if (!processGone(pid))
            ::kill(-pid_t(pid), SIGKILL);
    });

    calc::EngineInspection::closeWindowsAsUser(*engine);
    engine.reset();
    QVERIFY(waitUntilGone(pid, profile));
}

QTEST_MAIN(TestMergeRun)
#include "tst_mergerun.moc"
