/*
 * Runs the main window's file page against a real engine. The engine comes from startTestEngine
 * after EnginePool::start(), and it is quit before the pool is stopped. initTestCase writes two
 * fixture workbooks once with WorkbookFactory: an .xls with three sheets and an .xlsx with two.
 * Each test copies fixtures under the FormUnderTest home. It then adds files through the scripted
 * file dialog (Command10), the folder command (Command11) or a synthetic drag and drop onto List1.
 * Finally it compares the rows, the count line Text3, the sheet lists List2 and caiwu0, the work
 * folders and the messages shown.
 */
#include "Application.h"
#include "EnginePool.h"
#include "FormTestKit.h"
#include "WorkbookFactory.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

// The file page with the real engine behind the workbook intake: the three
// ways to add files, the extension filter, the sheet names of the first
// workbook, the count line and the work folders.
class TestFilePage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void intakeFiltersAndReadsSheets_data();
    void intakeFiltersAndReadsSheets();
    void intakeFailureAndWorkFolders_data();
    void intakeFailureAndWorkFolders();
    void fileDialogAnswers_data();
    void fileDialogAnswers();
    void folderCommand();
    void folderCommandCancelled();
    void folderCommandWithoutWorkbooksReports();
    void dropOfTwoFolders();
    void dropOfFolderAndWorkbooks();

private:
    // Copies a fixture workbook to path, making its folder.
    void place(const QString &fixture, const QString &path) const;
    static void drop(SourceFileList *list, const QStringList &paths);
    static QStringList inFolder(const QString &folder, const QStringList &names)
    {
        QStringList paths;
        for (const QString &n : names)
            paths << folder + QLatin1Char('/') + n;
        return paths;
    }
    // Text3 holds the count line, e.g. "共选择-3-文件" after three files are taken.
    static QString countLine(const FormUnderTest &t) { return t.find<QLineEdit>("Text3")->text(); }
    static void click(const FormUnderTest &t, const char *button)
    {
        QTest::mouseClick(t.find<QPushButton>(button), Qt::LeftButton);
    }

    std::unique_ptr<calc::Application> m_engine;
    QTemporaryDir m_fixtures;
    QString m_threeSheets; // .xls: 收入, 支出, 汇总
    QString m_twoSheets;   // .xlsx: A, B
    const QStringList m_threeNames{QStringLiteral("收入"), QStringLiteral("支出"), QStringLiteral("汇总")};
};

void TestFilePage::initTestCase()
{
    calc::EnginePool::start();
    m_engine = startTestEngine();
    WorkbookFactory factory(*m_engine);
    // Every sheet holds the same single row, a text in A1 and the number 1 in B1; only the sheet
    // names tell the fixtures apart.
    const calc::CellGrid cells{{QStringLiteral("项目"), 1.0}};
    QList<FixtureSheet> three;
    for (const QString &name : m_threeNames)
        three.append({name, cells});
    // write() saves in the format its extension names, giving one .xls and one .xlsx fixture.
    m_threeSheets = factory.write(m_fixtures.filePath(QStringLiteral("three.xls")), three);
    m_twoSheets = factory.write(m_fixtures.filePath(QStringLiteral("two.xlsx")),
                                {{QStringLiteral("A"), cells}, {QStringLiteral("B"), cells}});
}

void TestFilePage::cleanupTestCase()
{
    // Quit before the pool is stopped, the reverse of the order in initTestCase.
    quitTestEngine(m_engine);
    calc::EnginePool::stop();
}

void TestFilePage::place(const QString &fixture, const QString &path) const
{
    QDir().mkpath(QFileInfo(path).path());
    // QFile::copy does not overwrite, so each target path can be placed only once per test.
    QVERIFY(QFile::copy(fixture, path));
}

// A drop is a drag-enter followed by a drop, both at the centre of the list's viewport; the enter
// must be accepted, as a real drag delivers no drop otherwise.
void TestFilePage::drop(SourceFileList *list, const QStringList &paths)
{
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString &p : paths)
        urls << QUrl::fromLocalFile(p);
    mime.setUrls(urls);
    const QPointF at = list->viewport()->rect().center();
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(list->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent dropped(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(list->viewport(), &dropped);
}

void TestFilePage::intakeFiltersAndReadsSheets_data()
{
    QTest::addColumn<QString>("folder");    // below the temporary home
    QTest::addColumn<QStringList>("names"); // the first is a real workbook
    QTest::addColumn<bool>("firstIsXlsx");
    QTest::addColumn<QStringList>("kept");

    // The kept list fixes which spellings pass here: .xls, .XLSX and .xlsm stay, while .Xls and
    // .csv are dropped.
    QTest::newRow("five extensions") << "data" << QStringList{"a.xls", "b.XLSX", "c.Xls", "d.csv", "e.xlsm"} << false
                                     << QStringList{"a.xls", "b.XLSX", "e.xlsm"};
    QTest::newRow("xlsx first") << "data" << QStringList{"w.xlsx", "x.csv", "y.XLS"} << true
                                << QStringList{"w.xlsx", "y.XLS"};
    // A repeated path is kept twice; the intake removes no duplicates.
    QTest::newRow("same path twice") << "data" << QStringList{"a.xls", "a.xls"} << false
                                     << QStringList{"a.xls", "a.xls"};
    // Every name is expected to be kept, csv and txt included, because the folder old.xls is part
    // of each path.
    QTest::newRow("csv in a folder named like a workbook")
        << "old.xls" << QStringList{"a.xls", "data.csv", "b.txt"} << false << QStringList{"a.xls", "data.csv", "b.txt"};
}

void TestFilePage::intakeFiltersAndReadsSheets()
{
    QFETCH(QString, folder);
    QFETCH(QStringList, names);
    QFETCH(bool, firstIsXlsx);
    QFETCH(QStringList, kept);

    FormUnderTest t;
    const QString dir = t.home.filePath(folder);
    // Only the first name is copied from a fixture; the other names appear in the dialog answer
    // but are never made on disk.
    place(firstIsXlsx ? m_twoSheets : m_threeSheets, dir + QLatin1Char('/') + names.first());
    t.dialogs.fileAnswers = {inFolder(dir, names)};
    // The chosen sheet lists are left alone by the intake.
    fillList(t.list("sheetchoose"), {"old"});
    fillList(t.list("caiwu1"), {"old"});

    click(t, "Command10");

    QStringList expected;
    for (const QString &n : kept)
        expected << dir + QLatin1Char('/') + n;
    QCOMPARE(t.rows(), expected); // every row ticked
    // For the five-extension row, three kept names give 共选择-3-文件.
    QCOMPARE(countLine(t), QStringLiteral("共选择-%1-文件").arg(kept.size()));
    const QStringList sheets = firstIsXlsx ? QStringList{"A", "B"} : m_threeNames;
    // The sheet names of the first workbook fill both List2 and caiwu0, all unticked.
    for (const char *name : {"List2", "caiwu0"}) {
        QCOMPARE(texts(t.list(name)), sheets);
        for (int i = 0; i < t.list(name)->count(); ++i)
            QCOMPARE(t.list(name)->item(i)->checkState(), Qt::Unchecked);
    }
    QCOMPARE(texts(t.list("sheetchoose")), QStringList{"old"});
    QCOMPARE(texts(t.list("caiwu1")), QStringList{"old"});
    // The work root and its TEMP and OUT folders must exist after the intake, whichever names it
    // kept.
    for (const QString &f : {t.paths.workRoot(), t.paths.tempFolder(), t.paths.outFolder()})
        QVERIFY2(QFileInfo(f).isDir(), qPrintable(f));
    QVERIFY(t.messages.shown().isEmpty());
}

void TestFilePage::intakeFailureAndWorkFolders_data()
{
    QTest::addColumn<QStringList>("present"); // work folders there before: root, TEMP, OUT; "file" = a file as root
    QTest::addColumn<QStringList>("names");   // chosen in the file dialog; none exists
    QTest::addColumn<QString>("countLine");   // empty: keeps its earlier text

    // The count line keeps its earlier text only when all three folders were already there;
    // otherwise it counts the workbook names, 0 for csv only and 1 with gone.xls.
    const QStringList all{"root", "TEMP", "OUT"};
    const QStringList csvOnly{"x.csv", "y.csv"};
    QTest::newRow("csv only, folders present") << all << csvOnly << "";
    QTest::newRow("csv only, no folders") << QStringList{} << csvOnly << "共选择-0-文件";
    QTest::newRow("csv only, OUT missing") << QStringList{"root", "TEMP"} << csvOnly << "共选择-0-文件";
    QTest::newRow("csv only, TEMP missing") << QStringList{"root", "OUT"} << csvOnly << "共选择-0-文件";
    QTest::newRow("csv only, a file in the way") << QStringList{"file"} << csvOnly << "共选择-0-文件";
    QTest::newRow("missing workbook, folders present") << all << QStringList{"gone.xls", "x.csv"} << "";
    QTest::newRow("missing workbook, no folders")
        << QStringList{} << QStringList{"gone.xls", "x.csv"} << "共选择-1-文件";
}

void TestFilePage::intakeFailureAndWorkFolders()
{
    QFETCH(QStringList, present);
    QFETCH(QStringList, names);
    QFETCH(QString, countLine);

    FormUnderTest t;
    const QString root = t.paths.workRoot();
    // A plain file at the work root's path stops any folder from being made below it.
    if (present.contains(QLatin1String("file"))) {
        QFile f(root);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    for (const QString &sub : {QStringLiteral("root"), QStringLiteral("TEMP"), QStringLiteral("OUT")}) {
        if (present.contains(sub))
            QDir().mkpath(sub == QLatin1String("root") ? root : root + QLatin1Char('/') + sub);
    }
    // A marker in a TEMP folder that already exists must survive, so the intake does not empty
    // that folder.
    const QString marker = root + QStringLiteral("/TEMP/marker");
    if (present.contains(QLatin1String("TEMP")))
        QVERIFY(QFile(marker).open(QIODevice::WriteOnly));
    // Earlier contents, so that clearing of the sheet lists and an unchanged count line can be
    // seen.
    fillList(t.list("List2"), {"earlier"});
    fillList(t.list("caiwu0"), {"earlier"});
    t.find<QLineEdit>("Text3")->setText(QStringLiteral("共选择-9-文件"));
    // None of these names is made on disk, so no workbook can be read.
    t.dialogs.fileAnswers = {inFolder(t.home.filePath(QStringLiteral("in")), names)};

    click(t, "Command10");

    // The class name is spelled out because the fetched local countLine hides the static helper of
    // that name.
    QCOMPARE(::TestFilePage::countLine(t), countLine.isEmpty() ? QStringLiteral("共选择-9-文件") : countLine);
    QCOMPARE(t.list("List2")->count(), 0);
    QCOMPARE(t.list("caiwu0")->count(), 0);
    if (present.contains(QLatin1String("file"))) {
        QVERIFY(QFileInfo(root).isFile());
    } else {
        for (const QString &f : {root, t.paths.tempFolder(), t.paths.outFolder()})
            QVERIFY2(QFileInfo(f).isDir(), qPrintable(f));
    }
    if (present.contains(QLatin1String("TEMP")))
        QVERIFY(QFile::exists(marker));
    QVERIFY(t.messages.shown().isEmpty()); // the file dialog command never reports
}

void TestFilePage::fileDialogAnswers_data()
{
    QTest::addColumn<QStringList>("answer");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("cancelled") << QStringList{} << QStringList{};
    QTest::newRow("one file: the path as given") << QStringList{"/no/such/one.xls"} << QStringList{"/no/such/one.xls"};
    QTest::newRow("several files in a folder")
        << QStringList{"/no/such/b.xls", "/no/such/a.xlsx"} << QStringList{"/no/such/b.xls", "/no/such/a.xlsx"};
    QTest::newRow("several files in the root")
        << QStringList{"/zz1.xls", "/zz2.xls"} << QStringList{"/zz1.xls", "/zz2.xls"};
    QTest::newRow("same name in two folders") << QStringList{"/no/such/a.xls", "/other/place/a.xls", "/no/b.xlsx"}
                                              << QStringList{"/no/such/a.xls", "/other/place/a.xls", "/no/b.xlsx"};
}

void TestFilePage::fileDialogAnswers()
{
    QFETCH(QStringList, answer);
    QFETCH(QStringList, rows);

    FormUnderTest t;
    QDir().mkpath(t.paths.tempFolder());
    QDir().mkpath(t.paths.outFolder());
    // An unticked earlier row that every answer replaces; the cancelled row expects no rows at
    // all.
    t.setRows({"-/earlier/a.xls"});
    fillList(t.list("List2"), {"earlier"});
    fillList(t.list("caiwu0"), {"earlier"});
    t.find<QLineEdit>("Text3")->setText(QStringLiteral("共选择-1-文件"));
    t.dialogs.fileAnswers = {answer};

    click(t, "Command10");

    QCOMPARE(t.rows(), rows);
    // Only the start of the filter is compared, so text after the first entry may change.
    QVERIFY(t.dialogs.lastFilter.startsWith(QStringLiteral("EXCEL文件（*.xlsx,;*.xls;*.XLSX;*.XLS)")));
    // None of these files can be opened: the intake ends, the count line stays.
    QCOMPARE(countLine(t), QStringLiteral("共选择-1-文件"));
    QCOMPARE(t.list("List2")->count(), 0);
    QCOMPARE(t.list("caiwu0")->count(), 0);
}

void TestFilePage::folderCommand()
{
    FormUnderTest t;
    const QString tree = t.home.filePath(QStringLiteral("tree"));
    place(m_threeSheets, tree + QStringLiteral("/a.xls"));
    place(m_twoSheets, tree + QStringLiteral("/b.xlsx"));
    QVERIFY(QFile(tree + QStringLiteral("/c.csv")).open(QIODevice::WriteOnly));
    place(m_twoSheets, tree + QStringLiteral("/sub folder/with a much longer name than the rest/d.xls"));
    // Two answers, the second with a trailing slash; each click takes one.
    t.dialogs.folderAnswers = {tree, tree + QLatin1Char('/')};

    click(t, "Command11");

    const QStringList once{tree + "/a.xls", tree + "/b.xlsx",
                           tree + "/sub folder/with a much longer name than the rest/d.xls"};
    QCOMPARE(t.rows(), once);
    QCOMPARE(countLine(t), QStringLiteral("共选择-3-文件"));
    QCOMPARE(texts(t.list("List2")), m_threeNames);
    // One click asks once, with an empty title.
    QCOMPARE(t.dialogs.folderTitles, QStringList{QString()});
    const QFontMetrics metrics(t.list1()->font());
    // The horizontal extent is the width of the longest row plus 10 pixels; the longest row here
    // is the deep d.xls path.
    QCOMPARE(t.list1()->horizontalExtent(), metrics.horizontalAdvance(once.last()) + 10);
    QVERIFY(t.messages.shown().isEmpty());

    // The same folder again: every workbook a second time.
    click(t, "Command11");
    // The trailing slash gives the same three paths, appended after the first three.
    QCOMPARE(t.rows(), once + once);
    QCOMPARE(countLine(t), QStringLiteral("共选择-6-文件"));
    QVERIFY(t.messages.shown().isEmpty());
}

void TestFilePage::folderCommandCancelled()
{
    FormUnderTest t;
    t.setRows({"-/kept/a.xls"});
    // No folder answer is scripted, so the dialog answers as if cancelled.
    click(t, "Command11");
    QCOMPARE(t.messages.shown().size(), 1);
    QCOMPARE(t.messages.shown().first().text, QStringLiteral("请选择目录"));
    QVERIFY(t.messages.shown().first().title.isEmpty());
    QCOMPARE(t.messages.shown().first().icon, MessageService::Icon::None);
    QCOMPARE(t.rows(), QStringList{"-/kept/a.xls"});
    QVERIFY(!QFileInfo::exists(t.paths.workRoot())); // no intake
}

void TestFilePage::folderCommandWithoutWorkbooksReports()
{
    FormUnderTest t;
    QDir().mkpath(t.paths.tempFolder());
    QDir().mkpath(t.paths.outFolder());
    const QString tree = t.home.filePath(QStringLiteral("plain"));
    QDir().mkpath(tree + QStringLiteral("/inner"));
    QVERIFY(QFile(tree + QStringLiteral("/inner/notes.csv")).open(QIODevice::WriteOnly));
    t.dialogs.folderAnswers = {tree};
    t.find<QLineEdit>("Text3")->setText(QStringLiteral("共选择-2-文件"));

    click(t, "Command11");

    QCOMPARE(t.list1()->count(), 0);
    QCOMPARE(t.messages.shown().size(), 1);
    // One message with some text; the test fixes no wording.
    QVERIFY(!t.messages.shown().first().text.isEmpty());
    // The count line keeps its earlier text when no workbook is found.
    QCOMPARE(countLine(t), QStringLiteral("共选择-2-文件"));
}

void TestFilePage::dropOfTwoFolders()
{
    FormUnderTest t;
    const QString f1 = t.home.filePath(QStringLiteral("F1"));
    const QString f2 = t.home.filePath(QStringLiteral("F2"));
    place(m_threeSheets, f1 + QStringLiteral("/one.xls"));
    place(m_twoSheets, f2 + QStringLiteral("/two.xls"));

    drop(t.list1(), {f1, f2});

    // The walk goes from the last row up: F2's workbooks come first.
    QCOMPARE(t.rows(), (QStringList{f2 + "/two.xls", f1 + "/one.xls"}));
    // caiwu0 shows A and B, the sheets of two.xls, which is now the first row.
    QCOMPARE(texts(t.list("caiwu0")), (QStringList{"A", "B"}));
    QCOMPARE(countLine(t), QStringLiteral("共选择-2-文件"));
}

void TestFilePage::dropOfFolderAndWorkbooks()
{
    FormUnderTest t;
    const QString folder = t.home.filePath(QStringLiteral("F"));
    place(m_twoSheets, folder + QStringLiteral("/deep/inner.xls"));
    const QString w1 = t.home.filePath(QStringLiteral("w1.xls"));
    const QString w2 = t.home.filePath(QStringLiteral("w2.xlsx"));
    place(m_threeSheets, w1);
    place(m_twoSheets, w2);
    // An unticked row that names no file on disk.
    t.setRows({"-" + t.home.filePath(QStringLiteral("earlier.xls"))});
    QDir().mkpath(t.paths.tempFolder());
    QDir().mkpath(t.paths.outFolder());

    drop(t.list1(), {folder, w1, w2});

    // The earlier row stays and is ticked; it is first, and cannot be opened.
    QCOMPARE(t.rows(),
             (QStringList{t.home.filePath(QStringLiteral("earlier.xls")), w1, w2, folder + "/deep/inner.xls"}));
    QCOMPARE(t.list("List2")->count(), 0);

    // Once the first row is a workbook, a drop of nothing new still reads it;
    // the .xlsx row counts as a folder and finds nothing.
    t.list1()->takeItem(0);
    // An empty drop still runs the intake over the rows already in the list.
    drop(t.list1(), {});
    QCOMPARE(t.rows(), (QStringList{w1, w2, folder + "/deep/inner.xls"}));
    QCOMPARE(texts(t.list("List2")), m_threeNames);
    // w2 stays in the rows and in the count of three, though it adds no workbook of its own.
    QCOMPARE(countLine(t), QStringLiteral("共选择-3-文件"));
}

QTEST_MAIN(TestFilePage)
#include "tst_filepage.moc"
