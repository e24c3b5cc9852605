#include "ChainMergeKit.h"

#include <QtTest>

using namespace ChainMergeKit;

namespace {

// Text, then every error a workbook can show, then a text holding a tab:
// the values-only paste must carry each as its source shows it.
const QList<QVariant> errorRow{QStringLiteral("文本"),     QStringLiteral("=1/0"),    QStringLiteral("=NA()"),
                               QStringLiteral("=\"a\"+1"), QStringLiteral("=#REF!"),  QStringLiteral("=#NAME?"),
                               QStringLiteral("=#NUM!"),   QStringLiteral("=#NULL!"), QStringLiteral("a\tb")};

// The texts of the sheet's cells, row by row from A1, cells joined by "|".
QStringList textsOf(const calc::Worksheet &sheet, int rows, int columns)
{
    QStringList lines;
    for (int r = 1; r <= rows; ++r) {
        QStringList cells;
        for (int c = 1; c <= columns; ++c)
            cells << sheet.cell(r, c).text();
        lines << cells.join(QLatin1Char('|'));
    }
    return lines;
}

} // namespace

// A merge that says a file merged has carried every cell that file gave it,
// as the file shows it.
class TestCellsArrive : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void valuesOnlyCarriesErrorsAndTabs_data();
    void valuesOnlyCarriesErrorsAndTabs();

private:
    calc::Workbook merge(Mode mode, const QStringList &sources, bool valuesOnly, RecordingMergeHost *host = nullptr);

    std::shared_ptr<calc::Application> m_engine;
    MergeFolders m_folders;
};

void TestCellsArrive::initTestCase()
{
    QVERIFY(m_folders.make());
    m_engine = startTestEngine();
    const WorkbookFactory factory(*m_engine);
    const QList<FixtureSheet> errors{
        {QStringLiteral("Data"),
         {{QStringLiteral("合计"), QStringLiteral("=1/0")}, errorRow, {QStringLiteral("a\tb"), 5}}}};
    factory.write(m_folders.source(QStringLiteral("errors.xlsx")), errors);
    factory.write(m_folders.source(QStringLiteral("errors.xls")), errors);
}

void TestCellsArrive::cleanupTestCase()
{
    if (m_engine) {
        closeAllWorkbooks(*m_engine);
        m_engine->quit();
    }
}

void TestCellsArrive::cleanup()
{
    closeAllWorkbooks(*m_engine);
    m_engine->setVisible(false);
}

calc::Workbook TestCellsArrive::merge(Mode mode, const QStringList &sources, bool valuesOnly, RecordingMergeHost *host)
{
    Q_UNUSED(host);
    return mergeIn(mode, m_folders.settingsFor(sources, valuesOnly), m_engine, m_folders.work());
}

void TestCellsArrive::valuesOnlyCarriesErrorsAndTabs_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("errors"); // as the source shows its second row

    const QString all = "文本|#DIV/0!|#N/A|#VALUE!|#REF!|#NAME?|#NUM!|#NULL!|a\tb";
    QTest::newRow("chain all, .xlsx") << Mode::ChainAll << "errors.xlsx" << all;
    QTest::newRow("chain by name, .xlsx") << Mode::ChainByName << "errors.xlsx" << all;
    // The engine writes the rarer error constants into an .xls as #N/A.
    QTest::newRow("chain all, .xls") << Mode::ChainAll << "errors.xls"
                                     << "文本|#DIV/0!|#N/A|#VALUE!|#N/A|#N/A|#N/A|#N/A|a\tb";
}

void TestCellsArrive::valuesOnlyCarriesErrorsAndTabs()
{
    QFETCH(Mode, mode);
    QFETCH(QString, source);
    QFETCH(QString, errors);

    const calc::Workbook merged = merge(mode, {source}, true);
    QVERIFY2(!merged.isNull(), "the merge did not hand a workbook over");
    const calc::Worksheet target = targetOf(mode == Mode::ChainAll ? Chain::All : Chain::ByName, merged);
    const QStringList expected{"合计|#DIV/0!|||||||", errors, "a\tb|5|||||||"};
    QCOMPARE(textsOf(target, 3, 9), expected);
}

QTEST_MAIN(TestCellsArrive)
#include "tst_cellsarrive.moc"
