#include "ChainMergeKit.h"

#include <QDate>
#include <QtTest>

using namespace ChainMergeKit;

namespace {

// What row 1 of the sheet "Data" shows in every fixture, left to right: a
// date, a plain number, a formula giving the next day, a date with a time,
// a duration, a fraction, and (written once the sheets stand) a formula
// reading a date from another sheet.
const QStringList shownRow{"2024-03-15", "45000", "2024-03-16", "2024-03-15 18:30", "36:00", "2.25", "2024-03-15"};

// The fixture of a workbook counting its dates from `nullDate`: the same
// days, so other serial numbers.
QList<FixtureSheet> datedSheets(const QDate &nullDate)
{
    const double day = double(nullDate.daysTo(QDate(2024, 3, 15)));
    const QMap<QString, QString> formats{{"A1", "YYYY-MM-DD"},       {"B1", "0"},       {"C1", "YYYY-MM-DD"},
                                         {"D1", "YYYY-MM-DD HH:MM"}, {"E1", "[HH]:MM"}, {"G1", "YYYY-MM-DD"}};
    return {{QStringLiteral("Data"), {{day, 45000, "=A1+1", day + 18.5 / 24, 1.5, 2.25}}, formats},
            {QStringLiteral("Other"), {{day}}, {{"A1", "YYYY-MM-DD"}}}};
}

QStringList rowTexts(const calc::Worksheet &sheet)
{
    QStringList texts;
    for (int c = 1; c <= int(shownRow.size()); ++c)
        texts << sheet.cell(1, c).text();
    return texts;
}

} // namespace

// A workbook in the 1904 date system counts its dates from another day than
// the merged workbook does; each of its dates must still show its own day
// after any merge, and everything else keep its number.
class TestDateSystems : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void datesShowTheirDay_data();
    void datesShowTheirDay();

private:
    QString file(const QString &name) const { return m_folders.source(name); }

    std::shared_ptr<calc::Application> m_engine;
    MergeFolders m_folders;
};

void TestDateSystems::initTestCase()
{
    QVERIFY(m_folders.make());
    m_engine = startTestEngine();
    const WorkbookFactory factory(*m_engine);
    const QList<std::pair<QString, QDate>> books{
        {"1904.xls", {1904, 1, 1}}, {"1904.xlsx", {1904, 1, 1}}, {"1900.xlsx", {1899, 12, 30}}};
    for (const auto &[name, nullDate] : books) {
        calc::Workbook book = factory.build(datedSheets(nullDate));
        // Written once both sheets stand.
        book.worksheet(1).range(QStringLiteral("G1")).setFormula(QStringLiteral("=$Other.A1"));
        book.setNullDate(nullDate);
        book.saveCopyAs(file(name));
        book.close(false);
        // The file keeps its date system and shows the days meant.
        calc::Workbook written = m_engine->open(file(name));
        QCOMPARE(written.nullDate(), nullDate);
        QCOMPARE(rowTexts(written.worksheet(1)), shownRow);
        written.close(false);
    }
    factory.write(file(QStringLiteral("empty.xlsx")), {{QStringLiteral("Data"), {}}});
}

void TestDateSystems::cleanupTestCase()
{
    if (m_engine) {
        closeAllWorkbooks(*m_engine);
        m_engine->quit();
    }
}

void TestDateSystems::cleanup()
{
    closeAllWorkbooks(*m_engine);
    m_engine->setVisible(false);
}

void TestDateSystems::datesShowTheirDay_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<bool>("valuesOnly");
    QTest::addColumn<QStringList>("sources");

    QTest::newRow("chain all, .xls") << Mode::ChainAll << false << QStringList{"1904.xls"};
    QTest::newRow("chain all, .xlsx") << Mode::ChainAll << false << QStringList{"1904.xlsx"};
    QTest::newRow("chain all, .xls, values only") << Mode::ChainAll << true << QStringList{"1904.xls"};
    QTest::newRow("chain by name, .xlsx, values only") << Mode::ChainByName << true << QStringList{"1904.xlsx"};
    QTest::newRow("insert, .xls") << Mode::Insert << false << QStringList{"1904.xls"};
    QTest::newRow("insert, .xlsx") << Mode::Insert << false << QStringList{"1904.xlsx"};
    QTest::newRow("sum, first file") << Mode::Sum << false << QStringList{"1904.xls"};
    QTest::newRow("sum, added onto an empty sheet") << Mode::Sum << false << QStringList{"empty.xlsx", "1904.xlsx"};
    QTest::newRow("chain all, 1900 system") << Mode::ChainAll << false << QStringList{"1900.xlsx"};
}

void TestDateSystems::datesShowTheirDay()
{
    QFETCH(Mode, mode);
    QFETCH(bool, valuesOnly);
    QFETCH(QStringList, sources);

    const calc::Workbook merged = mergeIn(mode, m_folders.settingsFor(sources, valuesOnly), m_engine, m_folders.work());
    QVERIFY(!merged.isNull());
    QCOMPARE(merged.nullDate(), QDate(1899, 12, 30));
    calc::Worksheet data;
    if (mode == Mode::Insert)
        data = merged.worksheet(merged.worksheetCount() - 1); // the copy of "Data", "Other" behind it
    else
        data = mode == Mode::ChainAll ? merged.worksheet(1) : merged.worksheet(QStringLiteral("Data"));
    QCOMPARE(rowTexts(data), shownRow);
}

QTEST_MAIN(TestDateSystems)
#include "tst_datesystems.moc"
