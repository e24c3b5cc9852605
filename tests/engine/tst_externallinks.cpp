/*
 * Builds source workbooks whose cells link to other workbooks, then checks that every merge mode
 * brings over the value each link last showed, never an updated one. initTestCase writes the
 * linked file, the linking files and the cross-sheet files once. Each test row then runs mergeIn
 * on its list of sources and reads the sheet its block landed on: the last sheet for the insert
 * merge, the first for chain all, and the sheet named Data otherwise. cleanup closes every
 * workbook between rows, so each merge starts with none open.
 */
#include "ChainMergeKit.h"

#include <QUrl>
#include <QtTest>

using namespace ChainMergeKit;

// A cell that links to another workbook is never updated, yet the value it
// showed in its source must reach the merged workbook in every mode, and
// count in the sum.
class TestExternalLinks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void storedValueArrives_data();
    void storedValueArrives();
    void crossSheetValueArrives_data();
    void crossSheetValueArrives();

private:
    QString file(const QString &name) const { return m_folders.source(name); }

    std::shared_ptr<calc::Application> m_engine;
    MergeFolders m_folders;
};

void TestExternalLinks::initTestCase()
{
    QVERIFY(m_folders.make());
    m_engine = startTestEngine();
    const WorkbookFactory factory(*m_engine);
    // The linked workbook held 111 when the link was last updated; it holds
    // something else now, which an update would bring in.
    const QString other = factory.write(file(QStringLiteral("other.xls")), {{QStringLiteral("Sheet1"), {{111}}}});
    // The link formula names the other file by its file URL: a quoted path, then #$Sheet1.A1.
    const QString link = QStringLiteral("='%1'#$Sheet1.A1").arg(QUrl::fromLocalFile(other).toString());
    factory.write(file(QStringLiteral("link.xls")), {{QStringLiteral("Data"), {{link, 7}}}});
    factory.write(file(QStringLiteral("plain.xls")), {{QStringLiteral("Data"), {{5, 3}}}});
    // Rewritten only after link.xls is saved, so link.xls keeps 111 as its stored value while the
    // file itself now holds 999. A merge that updated the link would show 999 and fail every row.
    factory.write(other, {{QStringLiteral("Sheet1"), {{999}}}});

    // Formulas reading other sheets of their own workbook, one of them a
    // cell linked to a file that is gone by the time of the merge.
    for (const QString &extension : {QStringLiteral("xls"), QStringLiteral("xlsx")}) {
        const QString gone = factory.write(file(QStringLiteral("gone.") + extension), {{"Sheet1", {{111}}}});
        const QString toGone = QStringLiteral("='%1'#$Sheet1.A1").arg(QUrl::fromLocalFile(gone).toString());
        factory.write(file(QStringLiteral("cross.") + extension),
                      {{QStringLiteral("First"), {{5, toGone}}},
                       {QStringLiteral("Second"), {{"=$First.A1*2", "=$First.B1", "=SUM($First.A1:B1)", 3}}}});
        // With its target removed, First's B1 holds only its stored 111, and the merge cannot
        // reach the linked file at all.
        QVERIFY(QFile::remove(gone));
    }
}

void TestExternalLinks::cleanupTestCase()
{
    if (m_engine) {
        closeAllWorkbooks(*m_engine);
        m_engine->quit();
    }
}

void TestExternalLinks::cleanup()
{
    closeAllWorkbooks(*m_engine);
    m_engine->setVisible(false);
}

void TestExternalLinks::storedValueArrives_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<bool>("valuesOnly");
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<QString>("cell"); // on the sheet the link's block lands on
    QTest::addColumn<double>("value");

    QTest::newRow("chain by name, full") << Mode::ChainByName << false << QStringList{"link.xls"} << "A1" << 111.0;
    QTest::newRow("chain by name, values only")
        << Mode::ChainByName << true << QStringList{"link.xls"} << "A1" << 111.0;
    // plain.xls fills row 1 of the stacked sheet, so the link's row lands on row 2 and is read at
    // A2.
    QTest::newRow("chain all, full, below another file")
        << Mode::ChainAll << false << QStringList{"plain.xls", "link.xls"} << "A2" << 111.0;
    QTest::newRow("chain all, values only") << Mode::ChainAll << true << QStringList{"link.xls"} << "A1" << 111.0;
    QTest::newRow("insert") << Mode::Insert << false << QStringList{"link.xls"} << "A1" << 111.0;
    // The sum adds cells by place: 111 from the link plus 5 from plain.xls gives 116, whichever
    // file comes first.
    QTest::newRow("sum, link first") << Mode::Sum << false << QStringList{"link.xls", "plain.xls"} << "A1" << 116.0;
    QTest::newRow("sum, link later") << Mode::Sum << false << QStringList{"plain.xls", "link.xls"} << "A1" << 116.0;
}

void TestExternalLinks::storedValueArrives()
{
    QFETCH(Mode, mode);
    QFETCH(bool, valuesOnly);
    QFETCH(QStringList, sources);
    QFETCH(QString, cell);
    QFETCH(double, value);

    const calc::Workbook merged = mergeIn(mode, m_folders.settingsFor(sources, valuesOnly), m_engine, m_folders.work());
    QVERIFY(!merged.isNull());
    calc::Worksheet target;
    // link.xls has one sheet, so its copy of Data is the last sheet of the merged workbook.
    if (mode == Mode::Insert)
        target = merged.worksheet(merged.worksheetCount());
    else
        target = mode == Mode::ChainAll ? merged.worksheet(1) : merged.worksheet(QStringLiteral("Data"));
    const calc::Range shown = target.range(cell);
    // The message also shows the cell's formula, telling whether a link or a plain value arrived.
    QVERIFY2(shown.value() == QVariant(value),
             qPrintable(QStringLiteral("%1 holds %2 (%3)").arg(cell, shown.value().toString(), shown.formula())));
}

void TestExternalLinks::crossSheetValueArrives_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QString>("source");
    // Where the source's sheets land: the insert merge copies them whole,
    // the chain stacks their rows into one sheet.
    QTest::addColumn<QList<int>>("rows");

    QTest::newRow("insert, .xls") << Mode::Insert << "cross.xls" << QList<int>{1, 1};
    QTest::newRow("insert, .xlsx") << Mode::Insert << "cross.xlsx" << QList<int>{1, 1};
    // Chain all stacks First's row on row 1 and Second's row on row 2 of sheet 1, so below, first
    // and second are the same worksheet.
    QTest::newRow("chain all, .xls") << Mode::ChainAll << "cross.xls" << QList<int>{1, 2};
}

void TestExternalLinks::crossSheetValueArrives()
{
    QFETCH(Mode, mode);
    QFETCH(QString, source);
    QFETCH(QList<int>, rows);

    const calc::Workbook merged = mergeIn(mode, m_folders.settingsFor({source}), m_engine, m_folders.work());
    QVERIFY(!merged.isNull());
    const int count = merged.worksheetCount();
    const calc::Worksheet first = mode == Mode::Insert ? merged.worksheet(count - 1) : merged.worksheet(1);
    const calc::Worksheet second = mode == Mode::Insert ? merged.worksheet(count) : merged.worksheet(1);
    // Second's A1 is 5*2 = 10. B1 repeats First's stored 111, C1 sums 5 and 111 to 116, and D1
    // stays 3.
    const QList<std::pair<calc::Range, QString>> shown{
        {first.cell(rows[0], 1), "5"},    {first.cell(rows[0], 2), "111"},  {second.cell(rows[1], 1), "10"},
        {second.cell(rows[1], 2), "111"}, {second.cell(rows[1], 3), "116"}, {second.cell(rows[1], 4), "3"},
    };
    for (const auto &[cell, text] : shown)
        QVERIFY2(
            cell.text() == text,
            qPrintable(
                QStringLiteral("%1 shows %2 (%3), not %4").arg(cell.address(), cell.text(), cell.formula(), text)));
}

QTEST_MAIN(TestExternalLinks)
#include "tst_externallinks.moc"
