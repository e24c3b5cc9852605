/*
 * Tests the sheet and workbook calls of the calc wrapper against a running engine. Each case
 * builds its fixture through WorkbookFactory and then checks one behaviour: used range, moving up
 * from a cell, counting non-empty cells, deleting rows, undo recording, adding, renaming and
 * copying sheets, and the active sheet and selection while the engine is hidden. One engine is
 * started in initTestCase and quit in cleanupTestCase, and cleanup closes every workbook after
 * each test, so each case starts with no workbooks open. The visibility case reads real X windows
 * through xwininfo by way of topLevelWindows.
 */
#include "CalcError.h"
#include "WorkbookFactory.h"
#include "Worksheet.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using calc::CalcError;
using calc::Direction;

namespace {

// Top-level X windows whose title contains the text, with whether each is
// mapped and viewable.
QMap<QString, bool> topLevelWindows(const QString &title)
{
    // Runs xwininfo twice over: once to list the root window's children, then once per child whose
    // title contains the text. Each run gets up to 10 s. If xwininfo gives no output, the map
    // comes back empty.
    QProcess tree;
    tree.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
    tree.waitForFinished(10000);
    QMap<QString, bool> windows;
    // Matches child lines of the form: indent, hex window id, quoted title, colon. Capture 1 is
    // the id and capture 2 the title. The pattern is static, so it is compiled only once.
    static const QRegularExpression line(QStringLiteral("^\\s+(0x[0-9a-f]+) \"(.*)\":"));
    for (const QString &l : QString::fromUtf8(tree.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const auto m = line.match(l);
        if (!m.hasMatch() || !m.captured(2).contains(title))
            continue;
        QProcess info;
        info.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), m.captured(1)});
        info.waitForFinished(10000);
        // Keyed by window id, so two windows with the same title stay separate entries. The value
        // is true when the per-window report contains IsViewable.
        windows.insert(m.captured(1), info.readAllStandardOutput().contains("IsViewable"));
    }
    return windows;
}

} // namespace

// The sheet-level members the merges build on, with the edge cases where
// the engine's own idea differs from a spreadsheet user's.
class TestCalcSheets : public QObject
{
    Q_OBJECT

private:
    // One engine shared by every test function, started in initTestCase and quit in
    // cleanupTestCase.
    std::unique_ptr<calc::Application> m_app;
    // Holds the xlsx files that the selection and visibility tests write and then open. Its
    // validity is checked in initTestCase.
    QTemporaryDir m_dir;

    // Builds a workbook with just this one sheet and returns that sheet. Sheet numbers here start
    // at 1.
    calc::Worksheet sheetOf(const FixtureSheet &spec) { return WorkbookFactory(*m_app).build({spec}).worksheet(1); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_app = startTestEngine();
    }

    void cleanupTestCase() { quitTestEngine(m_app); }

    // Runs after every test function and every data row, so no workbook from one case leaks into
    // the next.
    void cleanup() { closeAllWorkbooks(*m_app); }

    void usedRange_data()
    {
        QTest::addColumn<calc::CellGrid>("cells");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        // An empty sheet still reports a used range, namely the single cell A1, not an empty
        // range.
        QTest::newRow("empty sheet") << calc::CellGrid{} << QStringLiteral("$A$1") << 1 << 1;
        // The grid is rows of QVariant columns with 0-based indices, so [1][1] is B2 and [8][4] is
        // E9. The used range starts at the first filled cell rather than at A1: rows 2 to 9 give 8
        // rows, columns B to E give 4.
        calc::CellGrid corners(9, QList<QVariant>(5));
        corners[1][1] = QStringLiteral("top left");
        corners[8][4] = 9;
        QTest::newRow("B2 to E9") << corners << QStringLiteral("$B$2:$E$9") << 8 << 4;
        // Blank cells in front of C3 do not widen the used range, so it stays one cell.
        calc::CellGrid single(3, QList<QVariant>(3));
        single[2][2] = QStringLiteral("only");
        QTest::newRow("one cell C3") << single << QStringLiteral("$C$3") << 1 << 1;
    }

    void usedRange()
    {
        QFETCH(calc::CellGrid, cells);
        QFETCH(QString, address);
        QFETCH(int, rows);
        QFETCH(int, columns);
        const calc::Range used = sheetOf({QStringLiteral("S"), cells}).usedRange();
        QCOMPARE(used.address(), address);
        QCOMPARE(used.rowCount(), rows);
        QCOMPARE(used.columnCount(), columns);
    }

    void endUp_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("row");
        // 65536 is the last xls row and 1048576 the last xlsx row. Column A is filled in rows 1 to
        // 10, so moving up from far below stops at 10.
        QTest::newRow("below a column, xls rows") << "A65536" << 10;
        QTest::newRow("below a column, xlsx rows") << "C1048576" << 20;
        // Column C has blocks 3-5 and 8-20. From C21 the move lands on 20. From inside or at the
        // bottom of a block it goes to the block's top, 8. From the top C8, or from the gap at C7,
        // it jumps to 5. From C3 with nothing above it, it reaches row 1.
        QTest::newRow("right below a block") << "C21" << 20;
        QTest::newRow("inside a block") << "C15" << 8;
        QTest::newRow("bottom of a block") << "C20" << 8;
        QTest::newRow("top of a block") << "C8" << 5;
        QTest::newRow("in a gap") << "C7" << 5;
        QTest::newRow("top block, empty above") << "C3" << 1;
        // Column E is empty and column G holds only row 1, so both stop at row 1. Starting at A1
        // stays at row 1.
        QTest::newRow("empty column") << "E65536" << 1;
        QTest::newRow("only row 1 filled") << "G65536" << 1;
        QTest::newRow("from row 1") << "A1" << 1;
    }

    void endUp()
    {
        QFETCH(QString, start);
        QFETCH(int, row);
        // Column A: rows 1-10; C: rows 3-5 and 8-20; E: empty; G: row 1.
        calc::CellGrid cells(20, QList<QVariant>(7));
        // r is 1-based and the grid index is r - 1. Column index 0 is A, 2 is C and 6 is G.
        for (int r = 1; r <= 20; ++r) {
            if (r <= 10)
                cells[r - 1][0] = r;
            if ((r >= 3 && r <= 5) || r >= 8)
                cells[r - 1][2] = QStringLiteral("c%1").arg(r);
        }
        cells[0][6] = QStringLiteral("head");
        const calc::Worksheet sheet = sheetOf({QStringLiteral("S"), cells});
        QCOMPARE(sheet.range(start).end(Direction::Up).row(), row);
    }

    void countA_data()
    {
        QTest::addColumn<FixtureSheet>("sheet");
        QTest::addColumn<int>("count");
        // A row with no cells counts 0. A number format on A1:H1 alone adds nothing.
        QTest::newRow("empty row") << FixtureSheet{QStringLiteral("S"), {}} << 0;
        QTest::newRow("formatting only") << FixtureSheet{QStringLiteral("S"),
                                                         {},
                                                         {{QStringLiteral("A1:H1"), QStringLiteral("0.00")}}}
                                         << 0;
        // A formula that yields an empty string still counts as one filled cell.
        QTest::newRow("formula showing nothing") << FixtureSheet{QStringLiteral("S"), {{QVariant(), "=\"\""}}} << 1;
        // A1 holds text and D1 holds zero. Zero counts and the blanks between do not, giving 2.
        QTest::newRow("far apart cells") << FixtureSheet{QStringLiteral("S"), {{"a", QVariant(), QVariant(), 0}}} << 2;
    }

    void countA()
    {
        QFETCH(FixtureSheet, sheet);
        QFETCH(int, count);
        const calc::Worksheet s = sheetOf(sheet);
        // Every row gets this number format on AZ1, so each case also checks that formatting
        // beyond the data is not counted in row 1.
        s.range(QStringLiteral("AZ1")).setNumberFormat(QStringLiteral("0.0")); // format beyond the data
        QCOMPARE(m_app->countA(s.rows(1)), count);
    }

    void deletedRowsMoveUp()
    {
        // B1 holds =A4, which points at r4. Removing row 2 moves r3 to r5 up one row, and the
        // reference follows its cell to A3, so B1 still shows r4. Row 5 empties and the used range
        // drops to 4 rows.
        const calc::Worksheet sheet = sheetOf({QStringLiteral("S"), {{"r1", "=A4"}, {"r2"}, {"r3"}, {"r4"}, {"r5"}}});
        sheet.rows(2).remove();
        const calc::CellGrid expected = {{QStringLiteral("r1"), QStringLiteral("r4")},
                                         {QStringLiteral("r3"), QVariant()},
                                         {QStringLiteral("r4"), QVariant()},
                                         {QStringLiteral("r5"), QVariant()},
                                         {QVariant(), QVariant()}};
        QCOMPARE(sheet.range(QStringLiteral("A1:B5")).values(), expected);
        QCOMPARE(sheet.range(QStringLiteral("B1")).formula(), QStringLiteral("=A3"));
        QCOMPARE(sheet.usedRange().rowCount(), 4);
    }

    void undoTakesBackTheLastRecordedChange_data()
    {
        QTest::addColumn<QList<bool>>("switches");
        QTest::addColumn<bool>("undone");
        // The switches are applied in order and the last one decides. An empty list keeps the
        // default, which records undo.
        QTest::newRow("recorded") << QList<bool>{} << true;
        QTest::newRow("switched off") << QList<bool>{false} << false;
        QTest::newRow("switched off and on again") << QList<bool>{false, true} << true;
    }

    // The switches come after the workbook's cells were written, so a
    // workbook switched off has nothing left to take back.
    void undoTakesBackTheLastRecordedChange()
    {
        QFETCH(QList<bool>, switches);
        QFETCH(bool, undone);
        calc::Workbook book = WorkbookFactory(*m_app).build({{QStringLiteral("S"), {{QStringLiteral("before")}}}});
        for (const bool on : switches)
            book.setUndoRecorded(on);
        QCOMPARE(book.isUndoRecorded(), undone);
        const calc::Range a1 = book.worksheet(1).range(QStringLiteral("A1"));
        a1.setValue(QStringLiteral("after"));

        // With recording off, undo throws CalcError and A1 keeps "after". With recording on, A1
        // goes back to "before".
        bool threw = false;
        try {
            book.undo();
        } catch (const CalcError &) {
            threw = true;
        }
        QCOMPARE(threw, !undone);
        QCOMPARE(a1.value(), QVariant(undone ? QStringLiteral("before") : QStringLiteral("after")));
    }

    void addGoesInFrontOfTheActiveSheet()
    {
        calc::Workbook book = WorkbookFactory(*m_app).build(
            {{QStringLiteral("A"), {}}, {QStringLiteral("B"), {}}, {QStringLiteral("C"), {}}});
        // B sits at position 2. Each add goes in front of the active sheet and becomes active, so
        // the second add lands in front of the first: A, second, first, B, C.
        book.worksheet(QStringLiteral("B")).activate();

        const calc::Worksheet first = book.add();
        QCOMPARE(first.position(), 2);
        QCOMPARE(book.activeSheet(), first);
        const calc::Worksheet second = book.add();
        QCOMPARE(second.position(), 2);
        QCOMPARE(book.activeSheet(), second);

        QStringList names;
        for (const calc::Worksheet &s : book.worksheets())
            names << s.name();
        QCOMPARE(names.size(), 5);
        QCOMPARE(names.mid(2), (QStringList{first.name(), QStringLiteral("B"), QStringLiteral("C")}));
        QCOMPARE(names.first(), QStringLiteral("A"));
        // The two added sheets get names distinct from each other and from A, B and C.
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 5);
    }

    void setName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        // Names clash regardless of case, so dATA collides with Data. Renaming Other to OTHER is
        // allowed because it only changes its own name's case.
        QTest::newRow("name of another sheet") << "Data" << false;
        QTest::newRow("other sheet's name in other case") << "dATA" << false;
        QTest::newRow("own name in other case") << "OTHER" << true;
        QTest::newRow("free name") << "Sheet9" << true;
        // A slash is rejected, and so is a 32-character name, one more than the 31 allowed.
        QTest::newRow("forbidden character") << "a/b" << false;
        QTest::newRow("longer than 31") << QString(32, QLatin1Char('n')) << false;
    }

    void setName()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        calc::Workbook book =
            WorkbookFactory(*m_app).build({{QStringLiteral("Data"), {}}, {QStringLiteral("Other"), {}}});
        calc::Worksheet sheet = book.worksheet(2);
        if (accepted) {
            sheet.setName(name);
            QCOMPARE(sheet.name(), name);
        } else {
            QVERIFY_THROWS_EXCEPTION(CalcError, sheet.setName(name));
            QCOMPARE(sheet.name(), QStringLiteral("Other"));
        }
        QCOMPARE(book.worksheet(1).name(), QStringLiteral("Data"));
    }

    void copyAfterIntoAnotherWorkbook()
    {
        WorkbookFactory factory(*m_app);
        // Source sheet Data holds 1, 2 and =A1+B1 in row 1, with format 0.00 on A1. The target
        // already has "data", the same name in another case.
        calc::Workbook source =
            factory.build({{QStringLiteral("Data"), {{1, 2, "=A1+B1"}}, {{QStringLiteral("A1"), "0.00"}}},
                           {QStringLiteral("Extra"), {{"e"}}}});
        calc::Workbook target = factory.build({{QStringLiteral("data"), {{"mine"}}}, {QStringLiteral("X"), {}}});

        // Data is copied after X, the target's last sheet, so it becomes sheet 4. Extra is then
        // copied after sheet 1, so it becomes 2 and pushes X to 3. The source keeps both of its
        // sheets.
        source.worksheet(QStringLiteral("Data")).copyAfter(target.worksheet(2));
        source.worksheet(QStringLiteral("Extra")).copyAfter(target.worksheet(1));

        QCOMPARE(source.worksheetCount(), 2);
        QCOMPARE(target.worksheetCount(), 4);
        QCOMPARE(target.worksheet(1).name(), QStringLiteral("data"));
        QCOMPARE(target.worksheet(1).range(QStringLiteral("A1")).value(), QVariant(QStringLiteral("mine")));
        QCOMPARE(target.worksheet(2).name(), QStringLiteral("Extra"));
        QCOMPARE(target.worksheet(3).name(), QStringLiteral("X"));
        const calc::Worksheet copy = target.worksheet(4);
        // The copy keeps the Data prefix but must not equal the taken name data in any case.
        QVERIFY(copy.name().startsWith(QLatin1String("Data")));
        QVERIFY(copy.name().compare(QLatin1String("data"), Qt::CaseInsensitive) != 0);
        // Numbers come back as doubles, and the formula and number format travel with the copied
        // sheet.
        QCOMPARE(copy.range(QStringLiteral("A1:C1")).values(), (calc::CellGrid{{1.0, 2.0, 3.0}}));
        QCOMPARE(copy.range(QStringLiteral("C1")).formula(), QStringLiteral("=A1+B1"));
        QCOMPARE(copy.range(QStringLiteral("A1")).numberFormat(), QStringLiteral("0.00"));
    }

    // A sheet made active while nobody sees the engine is the one the user
    // sees once it shows, whatever was selected or made active before it.
    void activeSheetIsShown()
    {
        const QString file = WorkbookFactory(*m_app).write(
            m_dir.filePath(QStringLiteral("three-sheets.xlsx")),
            {{QStringLiteral("A"), {{"a"}}}, {QStringLiteral("B"), {{"b"}}}, {QStringLiteral("C"), {{"c"}}}});
        calc::Workbook book = m_app->open(file);
        // A selection on C and then activations of B, A, B: only the last activation, B, is what
        // shows.
        book.worksheet(QStringLiteral("C")).range(QStringLiteral("A1")).select();
        book.worksheet(QStringLiteral("B")).activate();
        book.worksheet(QStringLiteral("A")).activate();
        book.worksheet(QStringLiteral("B")).activate();
        m_app->setVisible(true);
        // Read from the engine: a shown instance's view is the user's.
        QCOMPARE(book.activeSheet().name(), QStringLiteral("B"));
        m_app->setVisible(false);

        // After hiding again, activating a sheet also moves the application's selection onto that
        // sheet.
        book.worksheet(QStringLiteral("A")).activate();
        QCOMPARE(m_app->selection().worksheet().name(), QStringLiteral("A"));
    }

    // A selection made while the engine is hidden is the one read back and
    // the one the user finds when the engine is shown.
    void selectionWhileHiddenIsShown()
    {
        const QString file = WorkbookFactory(*m_app).write(
            m_dir.filePath(QStringLiteral("selections.xlsx")),
            {{QStringLiteral("A"), {{"a"}}}, {QStringLiteral("B"), {{"b"}}}, {QStringLiteral("C"), {{"c"}}}});
        calc::Workbook book = m_app->open(file);
        book.worksheet(QStringLiteral("B")).range(QStringLiteral("B2:C3")).select();
        const calc::Range read = m_app->selection();
        QCOMPARE(read.worksheet().name(), QStringLiteral("B"));
        QCOMPARE(read.address(), QStringLiteral("$B$2:$C$3"));

        // Two later selections on other sheets: the last one, D4:E6 on C, is what the shown engine
        // reports.
        book.worksheet(QStringLiteral("A")).range(QStringLiteral("E5")).select();
        book.worksheet(QStringLiteral("C")).range(QStringLiteral("D4:E6")).select();
        m_app->setVisible(true);
        const calc::Range shown = m_app->selection();
        // The engine is hidden before the comparisons, because a failing QCOMPARE returns and
        // would otherwise leave it shown.
        m_app->setVisible(false);
        QCOMPARE(shown.worksheet().name(), QStringLiteral("C"));
        QCOMPARE(shown.address(), QStringLiteral("$D$4:$E$6"));
    }

    // After a merge the user works in the engine's own window.
    void visibleShowsTheDocumentWindows()
    {
        const QString file = WorkbookFactory(*m_app).write(m_dir.filePath(QStringLiteral("shown-book.xlsx")),
                                                           {{QStringLiteral("S"), {{"shown"}}}});
        calc::Workbook book = m_app->open(file);
        QVERIFY(!m_app->isVisible());
        // The workbook's name is looked for in window titles. While the engine is hidden, none of
        // its windows may be viewable.
        QVERIFY(!topLevelWindows(book.name()).values().contains(true));

        m_app->setVisible(true);
        QVERIFY(m_app->isVisible());
        // Windows may be mapped or unmapped some time after setVisible returns, so the check is
        // polled for up to 10 s.
        QTRY_VERIFY_WITH_TIMEOUT(topLevelWindows(book.name()).values().contains(true), 10000);

        m_app->setVisible(false);
        QVERIFY(!m_app->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!topLevelWindows(book.name()).values().contains(true), 10000);
    }
};

QTEST_GUILESS_MAIN(TestCalcSheets)
#include "tst_calcsheets.moc"
