/*
 * Drives the merge window end to end under QtTest. initTestCase writes two source workbooks once
 * into a temporary folder. Each data row of mergeFromItsPage then opens a fresh form, loads both
 * files through the file page, moves to a merge page through the List12 navigation list, sets it
 * with setUpPage and clicks its start button. The checks read the workbook handed to the kept
 * engine, the folder holding the merged file, the messages shown, the progress window and the
 * return to the main window. Finally the sources' SHA-256 hashes are compared with those taken
 * before the merge.
 */
#include "ChainAllPage.h"
#include "Form3.h"
#include "FormTestKit.h"
#include "KeptEngine.h"
#include "WorkbookFactory.h"
#include "Worksheet.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

// Each merge started from its page as a user would: workbooks added through
// the file page, the page set through its controls, the start button
// clicked; then the merged workbook in the handed-over engine, the progress
// window and the way back to the main window.
class TestMergeWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void mergeFromItsPage_data();
    void mergeFromItsPage();

private:
    // What the page under test is set to before the start.
    void setUpPage(const QString &mode, Form1 &form);
    static void pick(QComboBox *combo, const QString &text);
    static QByteArray hashOf(const QString &path);

    // Holds both source workbooks for the whole run: written once in initTestCase, then read by
    // every data row, which checks they stay unchanged.
    QTemporaryDir m_sources;
    QStringList m_paths; // the two source workbooks
};

namespace {

// File k, sheet s, row r, column c: one number that tells where it came from.
double origin(int k, int s, int r, int c)
{
    // Each index is a single digit in the fixtures (k, s ≤ 2, r ≤ 4, c ≤ 2), so every cell value
    // is distinct and names its source: origin(2, 1, 3, 2) = 2000 + 100 + 30 + 2 = 2132.
    return k * 1000 + s * 100 + r * 10 + c;
}

constexpr int fixtureRows = 4;
constexpr int fixtureColumns = 2;

// Builds a fixtureRows × fixtureColumns sheet whose cell at row r, column c holds origin(k, s, r,
// c), so file k's sheet s differs in every cell from every other fixture sheet.
FixtureSheet fixtureSheet(const QString &name, int k, int s)
{
    FixtureSheet sheet{name, {}};
    for (int r = 1; r <= fixtureRows; ++r) {
        QList<QVariant> row;
        for (int c = 1; c <= fixtureColumns; ++c)
            row << origin(k, s, r, c);
        sheet.cells << row;
    }
    return sheet;
}

// "1.1:1-3 2.1:2-4": rows r of sheet s of file k, stacked.
calc::CellGrid stacked(const QString &spec)
{
    calc::CellGrid grid;
    // Each space-separated token is read as k.s:first-last. For "2.1:2-4", the part before '.'
    // gives k = 2, the part between '.' and ':' gives s = 1, and the span gives rows 2 to 4,
    // appended as {2121, 2122}, {2131, 2132}, {2141, 2142}; tokens are appended in order, top to
    // bottom.
    for (const QString &token : spec.split(QLatin1Char(' '))) {
        const int k = token.section(QLatin1Char('.'), 0, 0).toInt();
        const int s = token.section(QLatin1Char('.'), 1).section(QLatin1Char(':'), 0, 0).toInt();
        const QString span = token.section(QLatin1Char(':'), 1);
        for (int r = span.section(QLatin1Char('-'), 0, 0).toInt(); r <= span.section(QLatin1Char('-'), 1).toInt(); ++r)
            grid << QList<QVariant>{origin(k, s, r, 1), origin(k, s, r, 2)};
    }
    return grid;
}

// Expected grid of a sum merge: each cell is the sum of the same cell in both files, e.g. for s =
// 2, row 1, column 1: 1211 + 2211 = 3422.
calc::CellGrid summed(int s)
{
    calc::CellGrid grid;
    for (int r = 1; r <= fixtureRows; ++r)
        grid << QList<QVariant>{origin(1, s, r, 1) + origin(2, s, r, 1), origin(1, s, r, 2) + origin(2, s, r, 2)};
    return grid;
}

// The engine outlives the window, as it outlives the program for a user.
struct KeptEngineHolder
{
    KeptEngine engine;
};

// KeptEngineHolder is listed first so that, by the base-class construction order, the engine
// exists before FormUnderTest's constructor takes engine.factory(), and is destroyed only after
// the form.
struct FormWithEngine : KeptEngineHolder, FormUnderTest
{
    FormWithEngine()
        : FormUnderTest(engine.factory(), QCoreApplication::applicationDirPath())
    {
    }
};

// The system's texts, as the user reads them.
const QString completionMessage =
    QStringLiteral("文件已经合并完毕；点击 确定 打开合并的文件；请注意保存（方法同常规Excel使用）！");
const QString completionTitle = QStringLiteral("提示");
const QString resultOk = QStringLiteral("--------合并OK");
const QString lastCaption = QStringLiteral("进度：（2/2）");
const QString backButton = QStringLiteral("返回主界面");
const QString progressTitle = QStringLiteral("Zentabo");

} // namespace

void TestMergeWindow::initTestCase()
{
    // Without a valid temporary folder there is nowhere to write the sources, so the whole run
    // stops here.
    QVERIFY(m_sources.isValid());
    // This engine only writes the fixtures and is quit before any row runs; each row brings its
    // own engine through FormWithEngine.
    std::unique_ptr<calc::Application> app = startTestEngine();
    WorkbookFactory factory(*app);
    // Sources in two folders and both formats.
    const QStringList paths{m_sources.filePath(QStringLiteral("一/f1.xlsx")),
                            m_sources.filePath(QStringLiteral("二/f2.xls"))};
    for (int k = 1; k <= 2; ++k) {
        // The subfolders do not exist in a fresh temporary folder, so they are made before
        // writing; m_paths receives the path write returns, file 1 then file 2.
        QDir().mkpath(QFileInfo(paths[k - 1]).absolutePath());
        m_paths << factory.write(paths[k - 1], {fixtureSheet("Data", k, 1), fixtureSheet("Other", k, 2)});
    }
    quitTestEngine(app);
}

void TestMergeWindow::mergeFromItsPage_data()
{
    QTest::addColumn<QString>("mode");
    // navigationItem is the row clicked in the List12 navigation list, start is the object name of
    // the page's start button, and cells lines up with sheets by index.
    QTest::addColumn<int>("navigationItem");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("sheets"); // merged sheets to check, by name or "#position"
    QTest::addColumn<QList<calc::CellGrid>>("cells");
    QTest::addColumn<bool>("completion");
    QTest::addColumn<QString>("folder"); // where the merged file lies: TEMP or OUT
    QTest::addColumn<int>("sheetCount"); // of the merged workbook; -1: not checked

    // The chain rows keep the first file's header rows and the last file's footer rows: with 1
    // header and 1 footer row, file 1 gives rows 1–3 and file 2 rows 2–4.
    QTest::newRow("chain by sheet name") << "byName" << 3 << "Command1" << QStringList{"Data"}
                                         << QList<calc::CellGrid>{stacked("1.1:1-3 2.1:2-4")} << true << "TEMP" << -1;
    // Data: 1 header row, no footer row; Other: 2 header rows, 1 footer row.
    QTest::newRow("chain by sheet name, two sheets with their own counts")
        << "byNameTwo" << 3 << "Command1" << QStringList{"Data", "Other"}
        << QList<calc::CellGrid>{stacked("1.1:1-4 2.1:2-4"), stacked("1.2:1-3 2.2:3-4")} << true << "TEMP" << -1;
    // Sum rows set completion false, which makes the test require that no message at all was
    // shown.
    QTest::newRow("sum by sheet name") << "sum" << 2 << "Command24" << QStringList{"Other"}
                                       << QList<calc::CellGrid>{summed(2)} << false << "TEMP" << -1;
    QTest::newRow("sum by sheet name, two sheets")
        << "sumTwo" << 2 << "Command24" << QStringList{"Data", "Other"} << QList<calc::CellGrid>{summed(1), summed(2)}
        << false << "TEMP" << -1;
    QTest::newRow("chain all") << "all" << 5 << "Command8" << QStringList{"合并表"}
                               << QList<calc::CellGrid>{stacked("1.2:1-3 2.2:2-4")} << true << "TEMP" << -1;
    // Sheets are read by position from 2 on, and the merged file is expected in the output folder
    // instead of the temporary one.
    QTest::newRow("insert every sheet") << "insert" << 6 << "Command18" << QStringList{"#2", "#3", "#4", "#5"}
                                        << QList<calc::CellGrid>{stacked("1.1:1-4"), stacked("1.2:1-4"),
                                                                 stacked("2.1:1-4"), stacked("2.2:1-4")}
                                        << true << "OUT" << -1;
    // The template's sheet, then the second sheet of each workbook.
    QTest::newRow("insert the sheets at chosen positions")
        << "insertSome" << 6 << "Command18" << QStringList{"#2", "#3"}
        << QList<calc::CellGrid>{stacked("1.2:1-4"), stacked("2.2:1-4")} << true << "OUT" << 3;
}

// Each mode sets only what differs from the page as it opens; "insert" has no branch and runs with
// the page untouched.
void TestMergeWindow::setUpPage(const QString &mode, Form1 &form)
{
    const auto list = [&form](const char *name) { return form.findChild<QListWidget *>(QLatin1String(name)); };
    if (mode == QLatin1String("byName")) {
        list("List2")->item(0)->setCheckState(Qt::Checked); // "Data"
        pick(form.findChild<QComboBox *>(QStringLiteral("Combo2")), QStringLiteral("1"));
        pick(form.findChild<QComboBox *>(QStringLiteral("Combo3")), QStringLiteral("1"));
    } else if (mode == QLatin1String("byNameTwo")) {
        list("List2")->item(0)->setCheckState(Qt::Checked);
        list("List2")->item(1)->setCheckState(Qt::Checked);
        // "全不选", then each sheet ticked alone for its own counts.
        QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("Command3")), Qt::LeftButton);
        QListWidget *chosen = list("sheetchoose");
        chosen->item(0)->setCheckState(Qt::Checked); // "Data"
        pick(form.findChild<QComboBox *>(QStringLiteral("Combo2")), QStringLiteral("1"));
        // Data is unticked before Other is ticked, so Other stands alone when its counts are
        // picked.
        chosen->item(0)->setCheckState(Qt::Unchecked);
        chosen->item(1)->setCheckState(Qt::Checked); // "Other"
        pick(form.findChild<QComboBox *>(QStringLiteral("Combo2")), QStringLiteral("2"));
        pick(form.findChild<QComboBox *>(QStringLiteral("Combo3")), QStringLiteral("1"));
    } else if (mode == QLatin1String("sum")) {
        list("caiwu0")->item(1)->setCheckState(Qt::Checked); // "Other"
    } else if (mode == QLatin1String("sumTwo")) {
        list("caiwu0")->item(0)->setCheckState(Qt::Checked);
        list("caiwu0")->item(1)->setCheckState(Qt::Checked);
    } else if (mode == QLatin1String("insertSome")) {
        QTest::mouseClick(form.findChild<QRadioButton *>(QStringLiteral("bufen0")), Qt::LeftButton);
        list("charulist")->item(1)->setCheckState(Qt::Checked); // the second sheet
    } else if (mode == QLatin1String("all")) {
        QTest::mouseClick(form.findChild<QRadioButton *>(QStringLiteral("bufen")), Qt::LeftButton);
        list("jielonglist")->item(1)->setCheckState(Qt::Checked); // the second sheet
        auto *header = form.findChild<QComboBox *>(QStringLiteral("Combo4"));
        // Selecting the editable text first makes the typed "1" replace the current value instead
        // of being appended to it.
        header->lineEdit()->selectAll();
        QTest::keyClicks(header->lineEdit(), QStringLiteral("1"));
        pick(form.findChild<QComboBox *>(QStringLiteral("Combo5")), QStringLiteral("1"));
    }
}

// Chooses an entry as a user does, by opening the popup and clicking the entry's row, so the combo
// reports a user's activation rather than a programmatic index change.
void TestMergeWindow::pick(QComboBox *combo, const QString &text)
{
    // The popup must be shown for visualRect to give real coordinates for the click.
    combo->showPopup();
    QAbstractItemView *view = combo->view();
    const QModelIndex index = view->model()->index(combo->findText(text), 0);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    // Polls until the popup has closed, up to QTRY_VERIFY's default timeout, so the next control
    // is not used while the popup still holds the input.
    QTRY_VERIFY(!view->isVisible());
}

// Returns an empty array when the file cannot be opened, otherwise the SHA-256 of its whole
// content.
QByteArray TestMergeWindow::hashOf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

void TestMergeWindow::mergeFromItsPage()
{
    QFETCH(QString, mode);
    QFETCH(int, navigationItem);
    QFETCH(QString, start);
    QFETCH(QStringList, sheets);
    QFETCH(QList<calc::CellGrid>, cells);
    QFETCH(bool, completion);
    QFETCH(QString, folder);
    QFETCH(int, sheetCount);

    // Hashes are taken before the form exists, so any write to a source during the row shows in
    // the final comparison.
    QList<QByteArray> before;
    for (const QString &p : m_paths)
        before << hashOf(p);

    FormWithEngine t;
    t.form->show();
    // The queued answer is what the file dialog returns when Command10 is clicked, giving both
    // paths at once.
    t.dialogs.fileAnswers = {m_paths};
    QTest::mouseClick(t.find<QPushButton>("Command10"), Qt::LeftButton);
    // Both sheet names must be listed after loading, before any page is set up.
    QCOMPARE(texts(t.find<QListWidget>("List2")), (QStringList{"Data", "Other"}));
    QListWidget *nav = t.find<QListWidget>("List12");
    // Clicking the centre of the item's rectangle selects the page through the view, as a user
    // does.
    QTest::mouseClick(nav->viewport(), Qt::LeftButton, {}, nav->visualItemRect(nav->item(navigationItem)).center());
    setUpPage(mode, *t.form);
    // Messages from loading are dropped so the counts below see only those of the merge.
    t.messages.clear();

    QTest::mouseClick(t.find<QPushButton>(start.toLatin1()), Qt::LeftButton);

    // The merged workbook, as handed over.
    const calc::Workbook merged = t.engine.merged();
    // A null workbook means nothing was handed to the engine, and every later check on it would be
    // meaningless.
    QVERIFY(!merged.isNull());
    for (int i = 0; i < sheets.size(); ++i) {
        const QString &name = sheets[i];
        // A name starting with '#' is read as a position, e.g. "#3" → worksheet(3); any other name
        // is looked up as a sheet name.
        const calc::Worksheet sheet =
            name.startsWith(QLatin1Char('#')) ? merged.worksheet(name.mid(1).toInt()) : merged.worksheet(name);
        QVERIFY2(!sheet.isNull(), qPrintable(name));
        // The whole used range is compared, so an extra row or column fails as surely as a wrong
        // value.
        QCOMPARE(sheet.usedRange().values(), cells[i]);
    }
    if (sheetCount >= 0)
        QCOMPARE(merged.worksheetCount(), sheetCount);
    const QString mergedFolder = folder == QLatin1String("OUT") ? t.paths.outFolder() : t.paths.tempFolder();
    // Exactly one merged file must lie in the chosen folder; none or a second one fails.
    QCOMPARE(QDir(mergedFolder).entryList({QStringLiteral("zentabo*.xlsx")}, QDir::Files).size(), 1);

    // The messages: the completion message where the mode has one, no other.
    if (completion) {
        QCOMPARE(t.messages.shown().size(), 1);
        QCOMPARE(t.messages.shown().first().text, completionMessage);
        QCOMPARE(t.messages.shown().first().title, completionTitle);
        QCOMPARE(t.messages.shown().first().icon, MessageService::Icon::Information);
    } else {
        QVERIFY(t.messages.shown().isEmpty());
    }

    // The progress window in place of the main window.
    QVERIFY(!t.form->isVisible());
    Form3 *progress = Form3::instance();
    QVERIFY(progress->isVisible());
    QCOMPARE(progress->windowTitle(), progressTitle);
    QCOMPARE(progress->findChild<QGroupBox *>(QStringLiteral("Ft"))->title(), lastCaption);
    auto *bar = progress->findChild<QProgressBar *>(QStringLiteral("PBar1"));
    // Maximum and value are both 2: one step per source file, all done.
    QCOMPARE(bar->maximum(), 2);
    QCOMPARE(bar->value(), 2);
    // One line per source, in load order, each path followed by resultOk.
    QCOMPARE(texts(progress->findChild<QListWidget *>(QStringLiteral("List1"))),
             (QStringList{m_paths[0] + resultOk, m_paths[1] + resultOk}));

    auto *back = progress->findChild<QPushButton *>(QStringLiteral("Command2"));
    QCOMPARE(back->text(), backButton);
    QTest::mouseClick(back, Qt::LeftButton);
    QVERIFY(t.form->isVisible());
    QVERIFY(!progress->isVisible());
    // Closed at the end so the progress window does not stay open after this row.
    progress->close();

    // Each source must hash as before: the merge may read the files but must not change them.
    for (int k = 0; k < m_paths.size(); ++k)
        QCOMPARE(hashOf(m_paths[k]), before[k]);
}

QTEST_MAIN(TestMergeWindow)
#include "tst_mergewindow.moc"
