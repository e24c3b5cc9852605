#include "ChainMergeKit.h"
#include "InsertEverySheetMerge.h"
#include "SumByNameMerge.h"
#include "WorkPaths.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using namespace ChainMergeKit;

namespace {

enum class Mode { ChainByName, ChainAll, Insert, Sum };

} // namespace

Q_DECLARE_METATYPE(Mode)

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

private:
    QString file(const QString &name) const { return m_dir.filePath(QStringLiteral("src/") + name); }

    std::shared_ptr<calc::Application> m_engine;
    QTemporaryDir m_dir;
};

void TestExternalLinks::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("work/TEMP")));
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("src")));
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("out")));
    m_engine = startTestEngine();
    const WorkbookFactory factory(*m_engine);
    // The linked workbook held 111 when the link was last updated; it holds
    // something else now, which an update would bring in.
    const QString other = factory.write(file(QStringLiteral("other.xls")), {{QStringLiteral("Sheet1"), {{111}}}});
    const QString link = QStringLiteral("='%1'#$Sheet1.A1").arg(QUrl::fromLocalFile(other).toString());
    factory.write(file(QStringLiteral("link.xls")), {{QStringLiteral("Data"), {{link, 7}}}});
    factory.write(file(QStringLiteral("plain.xls")), {{QStringLiteral("Data"), {{5, 3}}}});
    factory.write(other, {{QStringLiteral("Sheet1"), {{999}}}});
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
    QTest::newRow("chain all, full, below another file")
        << Mode::ChainAll << false << QStringList{"plain.xls", "link.xls"} << "A2" << 111.0;
    QTest::newRow("chain all, values only") << Mode::ChainAll << true << QStringList{"link.xls"} << "A1" << 111.0;
    QTest::newRow("insert") << Mode::Insert << false << QStringList{"link.xls"} << "A1" << 111.0;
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

    MergeSettings settings;
    for (const QString &name : sources)
        settings.sourceFiles << SourceFile{file(name), true};
    settings.valuesOnly = valuesOnly;
    settings.allSheets = true;
    settings.outputFolder = m_dir.filePath(QStringLiteral("out/"));
    if (mode == Mode::ChainByName || mode == Mode::Sum) {
        settings.targetSheetNames = {QStringLiteral("Data")};
        settings.sheetNames = {QStringLiteral("Data")};
        settings.headerRowsPerSheet = {0};
        settings.footerRowsPerSheet = {0};
    }
    RecordingMergeHost host;
    const WorkPaths paths(m_dir.filePath(QStringLiteral("work")), QCoreApplication::applicationDirPath());
    const auto engine = [this] { return m_engine; };
    calc::Worksheet target;
    if (mode == Mode::Insert) {
        InsertEverySheetMerge merge(host, paths);
        merge.setEngineFactory(engine);
        QCOMPARE(merge.run(settings), MergeRun::Outcome::HandedOver);
        const calc::Workbook merged = m_engine->workbooks().first();
        target = merged.worksheet(merged.worksheetCount());
    } else {
        MergeRun run(host, paths);
        run.setEngineFactory(engine);
        std::unique_ptr<MergeMode> merge;
        if (mode == Mode::Sum)
            merge = std::make_unique<SumByNameMerge>();
        else
            merge = makeMode(mode == Mode::ChainByName ? Chain::ByName : Chain::All);
        QCOMPARE(run.run(*merge, settings), MergeRun::Outcome::HandedOver);
        const calc::Workbook merged = openMergedWorkbook(*m_engine);
        target = mode == Mode::ChainAll ? merged.worksheet(1) : merged.worksheet(QStringLiteral("Data"));
    }
    const calc::Range shown = target.range(cell);
    QVERIFY2(shown.value() == QVariant(value),
             qPrintable(QStringLiteral("%1 holds %2 (%3)").arg(cell, shown.value().toString(), shown.formula())));
}

QTEST_MAIN(TestExternalLinks)
#include "tst_externallinks.moc"
