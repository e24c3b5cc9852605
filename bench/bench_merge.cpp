// How long the merges take per source file, next to what the engine
// needs just to open and close the same files.
//
//   bench_merge [--n 50,200] [--formats .xls,.xlsx] [--modes all,byname,sum,insert]
//               [--values] [--keep]
//
// Needs an X display (or the engine runs headless). The corpus is made once
// per format in a temporary folder: N workbooks of three sheets of 500 rows
// by 10 columns, with a formula column and number formats.

#include "Application.h"
#include "ChainAllMerge.h"
#include "ChainByNameMerge.h"
#include "InsertEverySheetMerge.h"
#include "MergeHost.h"
#include "MergeRun.h"
#include "ProgressView.h"
#include "Range.h"
#include "ScriptedMessageService.h"
#include "SumByNameMerge.h"
#include "Workbook.h"
#include "Worksheet.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

namespace {

constexpr int sheetsPerFile = 3;
constexpr int rowsPerSheet = 500;
constexpr int columnsPerSheet = 10;

class SilentProgress : public ProgressView
{
public:
    void clearResults() override {}
    void addResult(const QString &) override {}
    void selectResult(int) override {}
    void setMaximum(int) override {}
    void setValue(int) override {}
    void setCaption(const QString &) override {}
};

class BenchHost : public MergeHost
{
public:
    void hideMainWindow() override {}
    void showProgressWindow() override {}
    void restoreMainWindow() override {}
    ProgressView &progress() override { return m_progress; }
    MessageService &messages() override { return m_messages; }

private:
    SilentProgress m_progress;
    ScriptedMessageService m_messages;
};

QString sheetName(int s)
{
    return QStringLiteral("Sheet%1").arg(s);
}

// One workbook as the users' statements look: a header row, numbers in
// columns A to I with number formats, a formula in column J.
void writeMaster(calc::Application &app, const QString &path)
{
    calc::Workbook book = app.add();
    calc::Worksheet previous;
    for (int s = 1; s <= sheetsPerFile; ++s) {
        calc::Worksheet sheet = s == 1 ? book.worksheet(1) : book.addAfter(previous);
        sheet.setName(sheetName(s));
        calc::CellGrid grid;
        QList<QVariant> header;
        for (int c = 1; c <= columnsPerSheet; ++c)
            header << QStringLiteral("Column %1").arg(c);
        grid << header;
        for (int r = 2; r <= rowsPerSheet; ++r) {
            QList<QVariant> row;
            for (int c = 1; c < columnsPerSheet; ++c)
                row << double(s * 100000 + r * 10 + c) / 7.0;
            row << QVariant();
            grid << row;
        }
        sheet.range(QStringLiteral("A1")).setValues(grid);
        const QString last = QString::number(rowsPerSheet);
        sheet.range(QStringLiteral("B2:B") + last).setNumberFormat(QStringLiteral("0.00"));
        sheet.range(QStringLiteral("C2:C") + last).setNumberFormat(QStringLiteral("YYYY-MM-DD"));
        sheet.range(QStringLiteral("D2:F") + last).setNumberFormat(QStringLiteral("#,##0.000"));
        for (int r = 2; r <= rowsPerSheet; ++r)
            sheet.range(QStringLiteral("J%1").arg(r)).setFormula(QStringLiteral("=A%1+B%1*2").arg(r));
        previous = sheet;
    }
    book.worksheet(1).activate();
    book.saveCopyAs(path);
    book.close(false);
}

void trace(const QString &what)
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    std::fprintf(stderr, "[%8.2f s] %s\n", clock.nsecsElapsed() / 1e9, qPrintable(what));
}

QStringList makeCorpus(calc::Application &app, const QString &folder, const QString &extension, int count)
{
    QDir().mkpath(folder);
    const QString master = folder + QStringLiteral("/master") + extension;
    if (!QFile::exists(master)) {
        trace(QStringLiteral("writing ") + master);
        writeMaster(app, master);
        trace(QStringLiteral("written"));
    }
    QStringList files;
    for (int i = 1; i <= count; ++i) {
        const QString path = folder + QStringLiteral("/book%1").arg(i, 3, 10, QLatin1Char('0')) + extension;
        if (!QFile::exists(path))
            QFile::copy(master, path);
        files << path;
    }
    return files;
}

double floorSeconds(const QStringList &files)
{
    std::unique_ptr<calc::Application> app = calc::Application::create();
    QElapsedTimer clock;
    clock.start();
    for (const QString &path : files) {
        calc::Workbook book = app->open(path);
        book.close(false);
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    app->quit();
    return seconds;
}

struct MergeTiming
{
    double total = 0;   // from the start of the run to the hand-over
    double startup = 0; // of which the engine's start
};

MergeTiming timeMerge(const QString &mode, const QStringList &files, bool valuesOnly, const WorkPaths &paths)
{
    MergeSettings settings;
    for (const QString &path : files)
        settings.sourceFiles.append({path, true});
    settings.valuesOnly = valuesOnly;
    settings.headerRows = 1;
    settings.footerRows = 1;
    for (int s = 1; s <= sheetsPerFile; ++s) {
        settings.targetSheetNames << sheetName(s);
        settings.sheetNames << sheetName(s);
        settings.headerRowsPerSheet << 1;
        settings.footerRowsPerSheet << 1;
    }
    BenchHost host;
    MergeRun run(host, paths);
    std::shared_ptr<calc::Application> engine;
    MergeTiming timing;
    QElapsedTimer clock;
    const MergeRun::EngineFactory factory = [&] {
        QElapsedTimer start;
        start.start();
        engine = std::shared_ptr<calc::Application>(calc::Application::create());
        timing.startup = start.nsecsElapsed() / 1e9;
        return engine;
    };
    run.setEngineFactory(factory);
    ChainAllMerge all;
    ChainByNameMerge byName;
    SumByNameMerge sum;
    // The insert merge has its own frame; it writes into the output folder.
    settings.outputFolder = paths.outFolder();
    InsertEverySheetMerge insert(host, paths);
    insert.setEngineFactory(factory);
    clock.start();
    if (mode == QLatin1String("insert"))
        insert.run(settings);
    else if (mode == QLatin1String("sum"))
        run.run(sum, settings);
    else
        run.run(mode == QLatin1String("all") ? static_cast<MergeMode &>(all) : byName, settings);
    timing.total = clock.nsecsElapsed() / 1e9;
    // Handed over with an unsaved workbook: close it first, or the engine
    // would ask whether to save it.
    if (engine) {
        for (calc::Workbook &book : engine->workbooks())
            book.close(false);
        engine->quit();
    }
    return timing;
}

QList<int> numbers(const QString &list)
{
    QList<int> values;
    for (const QString &item : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        values << item.toInt();
    return values;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication qapp(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("n"), QStringLiteral("Corpus sizes."), QStringLiteral("list"), "50,200"});
    parser.addOption({QStringLiteral("formats"), QStringLiteral("Extensions."), QStringLiteral("list"), ".xlsx,.xls"});
    parser.addOption({QStringLiteral("modes"), QStringLiteral("all, byname, sum, insert."), QStringLiteral("list"),
                      "all,byname,sum,insert"});
    parser.addOption({QStringLiteral("values"), QStringLiteral("Also time the values-only paste.")});
    parser.addOption({QStringLiteral("keep"), QStringLiteral("Keep the corpus folder.")});
    parser.process(qapp);

    QTemporaryDir dir;
    dir.setAutoRemove(!parser.isSet(QStringLiteral("keep")));
    QDir(dir.path()).mkpath(QStringLiteral("work/TEMP"));
    QDir(dir.path()).mkpath(QStringLiteral("work/OUT"));
    const WorkPaths paths(dir.filePath(QStringLiteral("work")), QCoreApplication::applicationDirPath());
    QTextStream out(stdout);
    out << "corpus: " << dir.path() << "\n";
    out << "format  mode    paste  N    total s  start s  per file s  floor per file s  ratio\n";

    std::unique_ptr<calc::Application> maker = calc::Application::create();
    const QList<int> sizes = numbers(parser.value(QStringLiteral("n")));
    const int largest = *std::max_element(sizes.cbegin(), sizes.cend());
    for (const QString &extension : parser.value(QStringLiteral("formats")).split(QLatin1Char(','))) {
        const QStringList corpus = makeCorpus(*maker, dir.filePath(QStringLiteral("corpus")), extension, largest);
        for (const int n : sizes) {
            const QStringList files = corpus.mid(0, n);
            trace(QStringLiteral("floor %1").arg(n));
            const double floor = floorSeconds(files) / n;
            for (const QString &mode : parser.value(QStringLiteral("modes")).split(QLatin1Char(','))) {
                QList<bool> pastes{false};
                if (parser.isSet(QStringLiteral("values")))
                    pastes << true;
                for (const bool valuesOnly : pastes) {
                    trace(QStringLiteral("merge %1 %2").arg(mode).arg(valuesOnly));
                    const MergeTiming t = timeMerge(mode, files, valuesOnly, paths);
                    const double perFile = (t.total - t.startup) / n;
                    out << qSetFieldWidth(8) << Qt::left << extension << mode << (valuesOnly ? "values" : "all")
                        << qSetFieldWidth(5) << n << qSetFieldWidth(9) << QString::number(t.total, 'f', 2)
                        << QString::number(t.startup, 'f', 2) << qSetFieldWidth(12) << QString::number(perFile, 'f', 3)
                        << qSetFieldWidth(18) << QString::number(floor, 'f', 3) << qSetFieldWidth(0)
                        << QString::number(perFile / floor, 'f', 2) << "\n";
                    out.flush();
                }
            }
        }
    }
    maker->quit();
    return 0;
}
