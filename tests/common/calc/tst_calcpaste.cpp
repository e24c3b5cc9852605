#include "RangeSum.h"
#include "WorkbookFactory.h"
#include "Worksheet.h"

#include <QTemporaryDir>
#include <QtTest>

using calc::PasteOperation;
using calc::PasteType;

namespace {

// A priced list with formulas, as sources usually look: relative references
// inside the block, totals below it, a date and number formats.
const FixtureSheet priceList{
    QStringLiteral("Data"),
    {
        {"Item", "Price", "Qty", "Total", "Date"},
        {"a", 1.5, 2, "=B2*C2", 45000},
        {"b", 2.25, 4, "=B3*C3", 45031},
        {"sum", "=SUM(B2:B3)", QVariant(), "=SUM(D2:D3)", QVariant()},
    },
    {{QStringLiteral("B2:B4"), QStringLiteral("0.00")},
     {QStringLiteral("D2:D4"), QStringLiteral("#,##0.000")},
     {QStringLiteral("E2:E3"), QStringLiteral("YYYY-MM-DD")}},
};

const QString block = QStringLiteral("A1:E4");

} // namespace

// Moving a block between workbooks, as every chaining and summing merge
// does: a plain paste keeps everything, the value pastes keep values and
// number formats only.
class TestCalcPaste : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<calc::Application> m_app;
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_app = startTestEngine();
    }

    void cleanupTestCase() { quitTestEngine(m_app); }

    void cleanup() { closeAllWorkbooks(*m_app); }

    void pasteKeepsValuesFormatsAndFormulas_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("xls") << QStringLiteral("xls");
        QTest::newRow("xlsx") << QStringLiteral("xlsx");
    }

    void pasteKeepsValuesFormatsAndFormulas()
    {
        QFETCH(QString, suffix);
        WorkbookFactory factory(*m_app);
        const QString sourcePath = factory.write(m_dir.filePath(QStringLiteral("source.") + suffix), {priceList});
        const QString targetPath =
            factory.write(m_dir.filePath(QStringLiteral("target.") + suffix), {{QStringLiteral("Sheet1"), {{"old"}}}});
        calc::Workbook source = m_app->open(sourcePath);
        calc::Workbook target = m_app->open(targetPath);
        const calc::Worksheet from = source.worksheet(1);
        calc::Worksheet to = target.worksheet(1);

        from.range(block).copy();
        to.activate();
        to.range(QStringLiteral("A6")).select();
        to.paste();

        QCOMPARE(to.range(QStringLiteral("A1")).value(), QVariant(QStringLiteral("old")));
        QCOMPARE(to.range(QStringLiteral("A6:E9")).values(), from.range(block).values());
        QCOMPARE(to.range(QStringLiteral("D7")).formula(), QStringLiteral("=B7*C7"));
        QCOMPARE(to.range(QStringLiteral("B9")).formula(), QStringLiteral("=SUM(B7:B8)"));
        QCOMPARE(to.range(QStringLiteral("D9")).formula(), QStringLiteral("=SUM(D7:D8)"));
        // The block landed five rows lower.
        for (const auto &[moved, original] : {std::pair{"B7", "B2"}, {"D9", "D4"}, {"E8", "E3"}})
            QCOMPARE(to.range(QString::fromLatin1(moved)).numberFormat(),
                     from.range(QString::fromLatin1(original)).numberFormat());
        QCOMPARE(to.range(QStringLiteral("E7")).numberFormat().toUpper().remove(QLatin1Char('\\')),
                 QStringLiteral("YYYY-MM-DD"));
    }

    // Blocks pasted below a target's used rows may land on cells that hold
    // something; the engine would ask before replacing them, and a hidden
    // workbook cannot ask.
    void pasteReplacesFilledCells()
    {
        WorkbookFactory factory(*m_app);
        calc::Workbook source = factory.build({priceList});
        calc::Workbook target =
            factory.build({{QStringLiteral("Sheet1"), calc::CellGrid(4, {"x", "x", "x", "x", "x"})}});
        calc::Worksheet to = target.worksheet(1);

        source.worksheet(1).range(block).copy();
        to.range(QStringLiteral("A1")).select();
        to.paste();

        QCOMPARE(to.range(block).values(), source.worksheet(1).range(block).values());
    }

    // The engine's view never shows a hidden sheet, and a copy through it
    // would take a shown sheet's cells instead; the sheet is hidden again
    // after the copy.
    void copyFromHiddenSheetTakesItsOwnCells()
    {
        WorkbookFactory factory(*m_app);
        calc::Workbook source =
            factory.build({{QStringLiteral("Shown"), {{1, 2}}}, {QStringLiteral("Hidden"), {{"=B1*2", 5}}, {}, true}});
        calc::Workbook target = factory.build({{QStringLiteral("Sheet1"), {}}});
        calc::Worksheet to = target.worksheet(1);

        source.worksheet(2).range(QStringLiteral("A1:B1")).copy();
        to.range(QStringLiteral("A1")).select();
        to.paste();

        QCOMPARE(to.range(QStringLiteral("A1")).formula(), QStringLiteral("=B1*2"));
        QCOMPARE(to.range(QStringLiteral("A1:B1")).values(), calc::CellGrid({{10.0, 5.0}}));
        QVERIFY(!source.worksheet(2).isVisible());
        QVERIFY(source.worksheet(1).isVisible());
    }

    // The probes copy from the user's own workbooks: showing a hidden sheet
    // for the copy must not leave one with changes to save on closing.
    void copyFromHiddenSheetLeavesWorkbookUnmodified()
    {
        WorkbookFactory factory(*m_app);
        const QString path =
            factory.write(m_dir.filePath(QStringLiteral("hidden.xlsx")),
                          {{QStringLiteral("Shown"), {{1}}}, {QStringLiteral("Hidden"), {{2}}, {}, true}});
        calc::Workbook source = m_app->open(path);
        QVERIFY(!source.isModified());

        source.worksheet(2).range(QStringLiteral("A1")).copy();

        QVERIFY(!source.worksheet(2).isVisible());
        QVERIFY(!source.isModified());
    }

    void valuesAndNumberFormatsOnly()
    {
        WorkbookFactory factory(*m_app);
        calc::Workbook source = factory.build({priceList});
        calc::Workbook target = factory.build({{QStringLiteral("Sheet1"), {}}});
        const calc::Worksheet from = source.worksheet(1);
        const calc::Worksheet to = target.worksheet(1);

        from.range(block).copy();
        to.range(QStringLiteral("A6")).pasteSpecial(PasteType::ValuesAndNumberFormats);

        QCOMPARE(to.range(QStringLiteral("A6:E9")).values(), from.range(block).values());
        QCOMPARE(to.range(QStringLiteral("D7")).value(), QVariant(3.0));
        QVERIFY(!to.range(QStringLiteral("D7")).formula().startsWith(QLatin1Char('=')));
        QVERIFY(!to.range(QStringLiteral("B9")).formula().startsWith(QLatin1Char('=')));
        QCOMPARE(to.range(QStringLiteral("B7")).numberFormat(), QStringLiteral("0.00"));
        QCOMPARE(to.range(QStringLiteral("D9")).numberFormat(), QStringLiteral("#,##0.000"));
        QCOMPARE(to.range(QStringLiteral("E8")).numberFormat(), QStringLiteral("YYYY-MM-DD"));
        // Nothing lands outside the block.
        QCOMPARE(to.range(QStringLiteral("A10")).value(), QVariant());
        QCOMPARE(to.range(QStringLiteral("F6")).value(), QVariant());
    }

    // The sheet's own paste special lands at the cell selected on it.
    void sheetPasteSpecialAtSelectedCell()
    {
        calc::Workbook book = WorkbookFactory(*m_app).build({priceList, {QStringLiteral("Copy"), {}}});
        const calc::Worksheet from = book.worksheet(1);
        calc::Worksheet to = book.worksheet(2);

        from.range(block).copy();
        to.activate();
        to.range(QStringLiteral("C3")).select();
        to.pasteSpecial();

        QCOMPARE(to.usedRange().address(), QStringLiteral("$C$3:$G$6"));
        QCOMPARE(to.range(QStringLiteral("C3:G6")).values(), from.range(block).values());
        QCOMPARE(to.range(QStringLiteral("F4")).formula(), QStringLiteral("3"));
        QCOMPARE(to.range(QStringLiteral("F6")).text(), QStringLiteral("12.000"));
    }

    void addSumsCellByCell_data()
    {
        QTest::addColumn<QString>("route");
        QTest::newRow("what was copied") << "buffer";
        QTest::newRow("summed in memory, written once") << "memory";
    }

    // Summing sheets of the same name: numbers add up cell by cell.
    void addSumsCellByCell()
    {
        QFETCH(QString, route);
        const bool fromBuffer = route == QLatin1String("buffer");
        WorkbookFactory factory(*m_app);
        calc::Workbook source = factory.build({{QStringLiteral("Data"),
                                                {{1, 2, 3, "=1+1"}, {4, 5, QVariant(), 7}},
                                                {{QStringLiteral("A1:D2"), QStringLiteral("0.0")}}}});
        calc::Workbook target =
            factory.build({{QStringLiteral("Data"), {{10, "text", QVariant(), 1}, {1, "=A2*2", 5}}}});
        const calc::Worksheet to = target.worksheet(1);
        const calc::Range from = source.worksheet(1).range(QStringLiteral("A1:D2"));
        calc::RangeSum sum(to, {to});
        const auto add = [&] {
            if (fromBuffer) {
                to.range(QStringLiteral("A1")).pasteSpecial(PasteType::ValuesAndNumberFormats, PasteOperation::Add);
            } else {
                sum.add(from);
                sum.write();
            }
        };

        if (fromBuffer)
            from.copy();
        add();

        const calc::CellGrid expected = {
            {11.0, QStringLiteral("text"), 3.0, 3.0},
            {5.0, 10.0, 5.0, 7.0},
        };
        QCOMPARE(to.range(QStringLiteral("A1:D2")).values(), expected);
        // A formula already in the target is kept and goes on computing from
        // the summed cells.
        QCOMPARE(to.range(QStringLiteral("B2")).formula(), QStringLiteral("=A2*2"));
        QCOMPARE(to.range(QStringLiteral("A1")).numberFormat(), QStringLiteral("0.0"));
        // A second paste adds again.
        add();
        QCOMPARE(to.range(QStringLiteral("A1")).value(), QVariant(12.0));
        QCOMPARE(to.range(QStringLiteral("B2")).value(), QVariant(18.0));
    }
};

QTEST_GUILESS_MAIN(TestCalcPaste)
#include "tst_calcpaste.moc"
