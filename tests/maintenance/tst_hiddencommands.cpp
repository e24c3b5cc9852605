/*
 * Each test gets a fresh Form1 built in init and destroyed in cleanup. Its services point at a
 * temporary home, a scripted message service and an empty process root. The data-driven tests
 * check that each named button is visible yet covered or clipped, and that Tab reaches it from
 * List12. Other tests check the idle Timer1, that Command6 reports as Command1 does, and what
 * fclose does with no engine and with a test engine holding two workbooks.
 */
#include "Form1.h"
#include "RunningEngines.h"
#include "ScriptedMessageService.h"
#include "SourceFileList.h"
#include "WorkbookFactory.h"

#include <QCheckBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// The hidden controls of the main window: where they lie, that only the
// keyboard reaches them, and the window side of fclose.
class HiddenCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cleanupTestCase();
    void hiddenFromTheMouse_data();
    void hiddenFromTheMouse();
    void reachedWithTab_data();
    void reachedWithTab();
    void timerNeverRuns();
    void command6StartsAsCommand1();
    void fcloseWithoutInstance();
    void fcloseListsWorkbooksUnticked();

private:
    // Aborts the whole run with qFatal when the named child is missing, so callers never get a
    // null pointer.
    template <class T = QWidget> T *find(const QString &name) const
    {
        T *w = m_form->findChild<T *>(name);
        if (!w)
            qFatal("no control named %s", qPrintable(name));
        return w;
    }
    void showPage(int page);

    QTemporaryDir m_home;
    QTemporaryDir m_emptyProcessRoot;
    ScriptedMessageService m_messages;
    std::unique_ptr<Form1> m_form;
    // Started only by fcloseListsWorkbooksUnticked and quit once in cleanupTestCase.
    std::unique_ptr<calc::Application> m_engine;
};

void HiddenCommandsTest::init()
{
    Form1::Services services;
    services.paths = WorkPaths(m_home.path() + QStringLiteral("/MTQHB"), m_home.path() + QStringLiteral("/program"));
    services.messages = &m_messages;
    // A no-op, so a command that ends the program leaves the test process running.
    services.endProgram = [] {};
    // Nothing here may end a process or attach to an engine not its own.
    services.maintenance.processRoot = m_emptyProcessRoot.path();
    services.maintenance.engineProcessName = QStringLiteral("no-such-engine.bin");
    // Attaches only by this test process's own pid.
    services.maintenance.attachEngine = [] { return calc::RunningEngines::attach(QCoreApplication::applicationPid()); };
    m_form = std::make_unique<Form1>(services);
    // Drops any box shown while the form was built, so each test counts only its own.
    m_messages.clear();
}

void HiddenCommandsTest::cleanup()
{
    m_form.reset();
}

void HiddenCommandsTest::cleanupTestCase()
{
    quitTestEngine(m_engine);
}

void HiddenCommandsTest::showPage(int page)
{
    m_form->show();
    // A failing QVERIFY here returns from showPage only. The calling test goes on, already marked
    // failed.
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    find<QStackedWidget>(QStringLiteral("SSTab1"))->setCurrentIndex(page);
}

void HiddenCommandsTest::hiddenFromTheMouse_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("cover"); // empty: outside the page

    // Each row's tag is the control's object name.
    const auto row = [](const char *name, const char *caption, int page, const char *cover) {
        QTest::newRow(name) << QString::fromUtf8(name) << QString::fromUtf8(caption) << page
                            << QString::fromUtf8(cover);
    };
    row("eeclose", "close excel", 0, "List1");
    row("ccc", "Command14", 0, "List1");
    row("Command6", "Command6", 0, "List1");
    row("fclose", "fclose", 0, "List1");
    row("Command13", "Command13", 0, "List1");
    row("Command7", "sp1", 0, "List1");
    row("Command5", "Command5", 0, "List1");
    row("o1", "01", 0, "List1");
    row("o3", "03", 0, "List1");
    row("Command14", "Command14", 0, "List1");
    row("shadd", "SHADD", 0, "List1");
    row("eopen", "eopen", 0, "List1");
    row("o2", "02", 0, "List1");
    row("Command20", "Command20", 1, "Frame1");
    // These three lie below page 1 and have no cover.
    row("Command9", "保存规则", 1, "");
    row("Command16", "批量生成文件存放", 1, "");
    row("Command17", "导入规则", 1, "");
}

void HiddenCommandsTest::hiddenFromTheMouse()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(int, page);
    QFETCH(QString, cover);
    showPage(page);
    auto *button = find<QPushButton>(name);
    QCOMPARE(button->text(), caption);
    QVERIFY(button->isVisible());

    // The centre in form coordinates. childAt gives the topmost widget there, so any hit other
    // than the button shows that the button is covered.
    const QPoint centre = button->mapTo(m_form.get(), button->rect().center());
    QWidget *hit = m_form->childAt(centre);
    QVERIFY(hit != button);
    if (cover.isEmpty()) {
        // Below the page: the page control clips it away.
        auto *pages = find<QStackedWidget>(QStringLiteral("SSTab1"));
        // A top-left corner outside the page rectangle puts the button past the page's bottom or
        // right edge.
        QVERIFY(!pages->rect().contains(button->mapTo(pages, button->rect().topLeft())));
    } else {
        QWidget *covering = find(cover);
        // The hit may be a child of the cover, such as a list's viewport.
        QVERIFY2(hit == covering || covering->isAncestorOf(hit), qPrintable(hit ? hit->objectName() : "nothing"));
        // A click there lands on the cover, never on the button.
        QSignalSpy clicked(button, &QPushButton::clicked);
        // Clicks the widget that was hit, at the same point mapped into its coordinates.
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(m_form.get(), centre));
        QCOMPARE(clicked.count(), 0);
    }
}

void HiddenCommandsTest::reachedWithTab_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("page");

    QTest::newRow("eeclose") << QStringLiteral("eeclose") << 0;
    QTest::newRow("ccc") << QStringLiteral("ccc") << 0;
    QTest::newRow("fclose") << QStringLiteral("fclose") << 0;
    QTest::newRow("o2") << QStringLiteral("o2") << 0;
    QTest::newRow("Command20") << QStringLiteral("Command20") << 1;
    QTest::newRow("Command9") << QStringLiteral("Command9") << 1;
    QTest::newRow("scramble switch") << QStringLiteral("jiami") << 1;
}

void HiddenCommandsTest::reachedWithTab()
{
    QFETCH(QString, name);
    QFETCH(int, page);
    showPage(page);
    // Tab moves focus only inside the active window, so the form must be active first.
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    QWidget *target = find(name);
    find(QStringLiteral("List12"))->setFocus();
    // Capped at 200 presses, so a control outside the tab chain fails the comparison rather than
    // looping forever.
    for (int presses = 0; presses < 200 && QApplication::focusWidget() != target; ++presses)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), target);
}

void HiddenCommandsTest::timerNeverRuns()
{
    auto *timer = find<QTimer>(QStringLiteral("Timer1"));
    // Parented to Frame5, stopped, with a one-second interval.
    QCOMPARE(timer->parent(), find(QStringLiteral("Frame5")));
    QVERIFY(!timer->isActive());
    QCOMPARE(timer->interval(), 1000);
}

void HiddenCommandsTest::command6StartsAsCommand1()
{
    // Without source files the chain-by-name start stops with its report.
    find<QPushButton>(QStringLiteral("Command1"))->click();
    // With no source files, Command1 stops with a report. Command6 must show as many boxes, with
    // the same first text.
    const QList<MessageService::Box> byCommand1 = m_messages.shown();
    m_messages.clear();
    find<QPushButton>(QStringLiteral("Command6"))->click();
    QVERIFY(!byCommand1.isEmpty());
    QCOMPARE(m_messages.shown().size(), byCommand1.size());
    QCOMPARE(m_messages.shown().first().text, byCommand1.first().text);
}

void HiddenCommandsTest::fcloseWithoutInstance()
{
    showPage(0);
    find<QPushButton>(QStringLiteral("eeclose"))->setFocus();
    // Answers No to the confirmation that eeclose asks for.
    m_messages.queueAnswer(MessageService::No);
    // The keyboard presses a focused hidden button as any other.
    QTest::keyClick(find(QStringLiteral("eeclose")), Qt::Key_Space);
    QCOMPARE(m_messages.shown().size(), 1);
    // Only the start of the confirmation text is checked.
    QVERIFY(m_messages.shown().first().text.startsWith(QStringLiteral("1）将强制关闭所有EXCEL文件")));
    m_messages.clear();

    // The empty process root and an engine name nothing runs under leave fclose with no engine to
    // find.
    find<QPushButton>(QStringLiteral("fclose"))->click();
    QCOMPARE(m_messages.shown().size(), 1);
    QCOMPARE(m_messages.shown().first().text, QStringLiteral("没有找到正在运行的表格程序。"));
    // With no engine found, List1 gains no rows.
    QCOMPARE(find<SourceFileList>(QStringLiteral("List1"))->count(), 0);
}

void HiddenCommandsTest::fcloseListsWorkbooksUnticked()
{
    m_engine = startTestEngine();
    const QString framer = QDir(m_home.path()).filePath(QStringLiteral("DsoFramerControl1.xls"));
    const QString book = QDir(m_home.path()).filePath(QStringLiteral("Book1.xlsx"));
    WorkbookFactory(*m_engine).write(framer, {{QStringLiteral("Sheet1"), {{1}}}});
    WorkbookFactory(*m_engine).write(book, {{QStringLiteral("Sheet1"), {{2}}}});
    m_engine->open(framer);
    m_engine->open(book);
    m_engine->setVisible(true);
    auto *list1 = find<SourceFileList>(QStringLiteral("List1"));
    // A ticked row added beforehand shows that existing rows keep their place and tick.
    list1->appendRows({QStringLiteral("/data/a.xls")});
    list1->setTicked(0, true);

    find<QPushButton>(QStringLiteral("fclose"))->click();

    QVERIFY(m_messages.shown().isEmpty());
    // Rows for the open workbooks are added after existing ones, by bare file name, in the order
    // they were opened.
    QCOMPARE(list1->paths(), (QStringList{QStringLiteral("/data/a.xls"), QStringLiteral("DsoFramerControl1.xls"),
                                          QStringLiteral("Book1.xlsx")}));
    QVERIFY(list1->isTicked(0));
    QVERIFY(!list1->isTicked(1));
    QVERIFY(!list1->isTicked(2));
    const auto after = calc::RunningEngines::attach(QCoreApplication::applicationPid());
    QVERIFY(after);
    // Only DsoFramerControl1.xls is still open once fclose has run.
    QCOMPARE(after->workbooks().size(), 1);
    QCOMPARE(after->workbooks().first().name(), QStringLiteral("DsoFramerControl1.xls"));
    // Closes what fclose left open before cleanupTestCase quits the engine.
    closeAllWorkbooks(*after);
}

QTEST_MAIN(HiddenCommandsTest)
#include "tst_hiddencommands.moc"
