/*
 * Checks calc::CellAddress in both directions. parse turns A1-style text into an optional
 * CellRect, empty when the text is invalid. absolute, columnLetters and columnNumber turn
 * rectangles and columns back into text or numbers.
 */
#include "CellAddress.h"

#include <QtTest>

using calc::CellRect;
namespace CellAddress = calc::CellAddress;

// Registers CellRect so it can be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(calc::CellRect)

class TestCellAddress : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<CellRect>("rect");
        // The rectangle reads as first column, first row, last column, last row, all 1-based.
        // Dollar signs do not change the result.
        QTest::newRow("one cell") << "A1" << true << CellRect{1, 1, 1, 1};
        QTest::newRow("absolute corner") << "A3:$H$120" << true << CellRect{1, 3, 8, 120};
        // Reversed corners are normalised, so A4:$D$2 covers rows 2 to 4.
        QTest::newRow("reversed rows") << "A4:$D$2" << true << CellRect{1, 2, 4, 4};
        QTest::newRow("xlsx limit") << "J1048576" << true << CellRect{10, 1048576, 10, 1048576};
        // Whole columns span rows 1 to 1048576, and a whole row spans columns 1 to 16384.
        QTest::newRow("columns") << "A:Z" << true << CellRect{1, 1, 26, 1048576};
        QTest::newRow("row") << "3:3" << true << CellRect{1, 3, 16384, 3};
        // Row 0 and rows above 1048576 are rejected. A cell paired with a bare row, a column
        // without a row, and text starting with a digit are all invalid.
        QTest::newRow("beyond last row") << "A1048577" << false << CellRect{};
        QTest::newRow("row zero") << "A0" << false << CellRect{};
        QTest::newRow("mixed ends") << "A1:3" << false << CellRect{};
        QTest::newRow("lone column") << "A" << false << CellRect{};
        QTest::newRow("garbage") << "1A" << false << CellRect{};
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(CellRect, rect);
        const auto parsed = CellAddress::parse(text);
        QCOMPARE(parsed.has_value(), valid);
        if (valid)
            QCOMPARE(*parsed, rect);
    }

    void absoluteForms()
    {
        QCOMPARE(CellAddress::absolute({8, 120, 8, 120}), QStringLiteral("$H$120"));
        QCOMPARE(CellAddress::absolute({1, 1, 8, 120}), QStringLiteral("$A$1:$H$120"));
        // Column 27 is AA, one past Z at 26. XFD, the last column, is 16384.
        QCOMPARE(CellAddress::columnLetters(27), QStringLiteral("AA"));
        QCOMPARE(CellAddress::columnNumber(QStringLiteral("XFD")), 16384);
    }
};

QTEST_GUILESS_MAIN(TestCellAddress)
#include "tst_celladdress.moc"
