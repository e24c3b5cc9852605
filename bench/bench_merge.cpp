// How long the merges take per source file, next to what the engine
// needs just to open and close the same files, and how much memory the
// program and its engine take at their peak.
//
//   bench_merge [--n 50,200,500] [--formats .xls,.xlsx] [--modes all,byname,sum,insert]
//               [--layouts 0/0,2/1] [--corpus DIR] [--no-floor] [--values] [--straight]
//               [--growth] [--keep]
//
// Needs an X display (or the engine runs headless). The corpus is made once
// per format in a temporary folder: N copies of one workbook of three sheets
// of 500 rows by 10 columns, with a formula column and number formats.
// --corpus takes the workbooks of a folder instead, in name order: those
// whose name ends in the format's extension, in DIR itself or, when it has
// none, in DIR's subfolder named after the extension (DIR/xlsx); the sheet
// names of its first workbook are the ones the merges by name look for.
// --no-floor leaves out the open+close of the same files. A layout h/t
// gives the chaining merges h header and t footer rows; with footer rows
// the formula column runs on from block to block. --straight also times the
// chaining merges pasting every block straight onto the target sheet;
// --growth prints the milliseconds per block against the rows already on
// the target, in tenths of the run. "engine cpu" is the processor time the
// engine's processes spent per file after their start, "own cpu" this
// program's: what is left of the wall time is waiting on both sides.

#include "Application.h"
#include "CallStats.h"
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
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int sheetsPerFile = 3;
constexpr int rowsPerSheet = 500;
constexpr int columnsPerSheet = 10;

// Notes when each row starts: the merges write the row's progress first.
class SilentProgress : public ProgressView
{
public:
    void clearResults() override {}
    void addResult(const QString &) override {}
    void selectResult(int) override {}
    void setMaximum(int) override {}
    void setValue(int value) override
    {
        if (!m_clock.isValid())
            m_clock.start();
        if (value > int(m_rowStarts.size()))
            m_rowStarts.push_back(m_clock.nsecsElapsed() / 1e6);
    }
    void setCaption(const QString &) override {}

    // Milliseconds each row took, from its start to the next one's; the
    // last row has none.
    std::vector<double> rowTimes() const
    {
        std::vector<double> times;
        for (size_t i = 1; i < m_rowStarts.size(); ++i)
            times.push_back(m_rowStarts[i] - m_rowStarts[i - 1]);
        return times;
    }

private:
    QElapsedTimer m_clock;
    std::vector<double> m_rowStarts;
};

class BenchHost : public MergeHost
{
public:
    void hideMainWindow() override {}
    void showProgressWindow() override {}
    void restoreMainWindow() override {}
    ProgressView &progress() override { return m_progress; }
    MessageService &messages() override { return m_messages; }
    const SilentProgress &rows() const { return m_progress; }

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

// The workbooks a merge is timed on, with the sheet names the merges by
// name look for.
struct Corpus
{
    QStringList files;
    QStringList sheetNames;
    bool own = true; // N copies of writeMaster's workbook
};

QStringList ownSheetNames()
{
    QStringList names;
    for (int s = 1; s <= sheetsPerFile; ++s)
        names << sheetName(s);
    return names;
}

QStringList folderFiles(const QString &folder, const QString &extension)
{
    QStringList files;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
        if (name.endsWith(extension, Qt::CaseInsensitive))
            files << dir.filePath(name);
    }
    return files;
}

Corpus folderCorpus(calc::Application &app, const QString &folder, const QString &extension)
{
    Corpus corpus;
    corpus.own = false;
    corpus.files = folderFiles(folder, extension);
    if (corpus.files.isEmpty())
        corpus.files = folderFiles(folder + QLatin1Char('/') + extension.mid(1), extension);
    if (corpus.files.isEmpty())
        return corpus;
    calc::Workbook first = app.open(corpus.files.first());
    for (const calc::Worksheet &sheet : first.worksheets())
        corpus.sheetNames << sheet.name();
    first.close(false);
    return corpus;
}

double peakMiB(qint64 root);

struct Floor
{
    double seconds = 0;
    double engineMiB = 0;
};

Floor floorOf(const QStringList &files)
{
    std::unique_ptr<calc::Application> app = calc::Application::create();
    QElapsedTimer clock;
    clock.start();
    for (const QString &path : files) {
        calc::Workbook book = app->open(path);
        book.close(false);
    }
    Floor floor{clock.nsecsElapsed() / 1e9, peakMiB(app->processId())};
    app->quit();
    return floor;
}

// A process and everything it started: the engine runs as a child of its
// launcher.
QList<qint64> processTree(qint64 root)
{
    QMap<qint64, qint64> parents;
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        bool ok = false;
        const qint64 pid = it.fileName().toLongLong(&ok);
        if (!ok)
            continue;
        QFile stat(it.filePath() + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            parents.insert(pid, fields[1].toLongLong());
    }
    QList<qint64> tree;
    for (auto p = parents.cbegin(); p != parents.cend(); ++p) {
        qint64 up = p.key();
        while (up > 1 && up != root)
            up = parents.value(up, 0);
        if (up == root)
            tree << p.key();
    }
    return tree;
}

// The peak resident memory of a process and everything it started, in MiB.
double peakMiB(qint64 root)
{
    double total = 0;
    for (const qint64 pid : processTree(root)) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                total += line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
        }
    }
    return total;
}

// Processor seconds (user and system) a process and everything it started
// have spent so far.
double cpuSeconds(qint64 root)
{
    const double tick = double(sysconf(_SC_CLK_TCK));
    double total = 0;
    for (const qint64 pid : processTree(root)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 12)
            total += (fields[11].toDouble() + fields[12].toDouble()) / tick;
    }
    return total;
}

double ownCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double ownPeakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

struct MergeTiming
{
    double total = 0;     // from the start of the run to the hand-over
    double startup = 0;   // of which the engine's start
    double engineMiB = 0; // the engine's peak, read at the hand-over
    double engineCpu = 0; // processor seconds of the engine after its start
    double ownCpu = 0;    // and of this program, over the whole run
    std::vector<double> rowMs;
};

struct Layout
{
    int header = 0;
    int footer = 0;
    QString text() const { return QStringLiteral("%1/%2").arg(header).arg(footer); }
};

MergeTiming timeMerge(const QString &mode, const QStringList &files, const QStringList &sheetNames, bool valuesOnly,
                      bool staged, const Layout &layout, const WorkPaths &paths)
{
    MergeSettings settings;
    for (const QString &path : files)
        settings.sourceFiles.append({path, true});
    settings.valuesOnly = valuesOnly;
    settings.allSheets = true;
    settings.headerRows = layout.header;
    settings.footerRows = layout.footer;
    for (const QString &name : sheetNames) {
        settings.targetSheetNames << name;
        settings.sheetNames << name;
        settings.headerRowsPerSheet << layout.header;
        settings.footerRowsPerSheet << layout.footer;
    }
    BenchHost host;
    MergeRun run(host, paths);
    std::shared_ptr<calc::Application> engine;
    MergeTiming timing;
    QElapsedTimer clock;
    double engineCpuAtStart = 0;
    const MergeRun::EngineFactory factory = [&] {
        QElapsedTimer start;
        start.start();
        engine = std::shared_ptr<calc::Application>(calc::Application::create());
        timing.startup = start.nsecsElapsed() / 1e9;
        engineCpuAtStart = cpuSeconds(engine->processId());
        return engine;
    };
    run.setEngineFactory(factory);
    ChainAllMerge all;
    all.setStaged(staged);
    ChainByNameMerge byName;
    byName.setStaged(staged);
    SumByNameMerge sum;
    // The insert merge has its own frame; it writes into the output folder.
    settings.outputFolder = paths.outFolder();
    InsertEverySheetMerge insert(host, paths);
    insert.setEngineFactory(factory);
    const double ownCpuAtStart = ownCpuSeconds();
    clock.start();
    if (mode == QLatin1String("insert"))
        insert.run(settings);
    else if (mode == QLatin1String("sum"))
        run.run(sum, settings);
    else
        run.run(mode == QLatin1String("all") ? static_cast<MergeMode &>(all) : byName, settings);
    timing.total = clock.nsecsElapsed() / 1e9;
    timing.ownCpu = ownCpuSeconds() - ownCpuAtStart;
    timing.rowMs = host.rows().rowTimes();
    // Handed over with an unsaved workbook: close it first, or the engine
    // would ask whether to save it.
    if (engine) {
        timing.engineMiB = peakMiB(engine->processId());
        timing.engineCpu = cpuSeconds(engine->processId()) - engineCpuAtStart;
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

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Rows a chaining merge's target holds after `files` files.
int stackedRows(int files, const Layout &layout)
{
    const int perSheet = rowsPerSheet - layout.header - layout.footer;
    return files <= 0 ? 0 : files * sheetsPerFile * perSheet + layout.header;
}

// The rows on the target are known for the program's own corpus only.
void printGrowth(QTextStream &out, const MergeTiming &t, const QString &mode, const Layout &layout,
                 const Corpus &corpus)
{
    const int sheets = std::max(1, int(corpus.sheetNames.size()));
    const int n = int(t.rowMs.size());
    const bool chaining = corpus.own && (mode == QLatin1String("all") || mode == QLatin1String("byname"));
    out << "    growth (ms per block, median over each tenth; rows on the target at its start)\n";
    for (int part = 0; part < 10 && n >= 10; ++part) {
        const int from = part * n / 10;
        const int to = (part + 1) * n / 10;
        const double ms = median(std::vector<double>(t.rowMs.begin() + from, t.rowMs.begin() + to)) / sheets;
        const int rows =
            mode == QLatin1String("byname") ? stackedRows(from, layout) / sheetsPerFile : stackedRows(from, layout);
        out << "      files " << qSetFieldWidth(4) << from + 1 << qSetFieldWidth(0) << "-" << qSetFieldWidth(4) << to
            << qSetFieldWidth(0) << "  " << qSetFieldWidth(8)
            << (chaining ? QString::number(rows) : QStringLiteral("-")) << qSetFieldWidth(0) << " rows  "
            << QString::number(ms, 'f', 1) << " ms per block\n";
    }
}

// The layer's calls of the last merge, per file, the costliest first;
// nested calls are part of the time of the call around them.
void printCalls(QTextStream &out, int n)
{
    out << "    calls per file    ms per file  member\n";
    for (const calc::CallStats::Entry &e : calc::CallStats::take()) {
        out << "    " << qSetFieldWidth(14) << Qt::right << QString::number(double(e.calls) / n, 'f', 2)
            << qSetFieldWidth(15) << QString::number(e.ms / n, 'f', 2) << qSetFieldWidth(0) << Qt::left << "  "
            << (e.nested ? QStringLiteral("  (inside) ") : QString()) << e.what << "\n";
    }
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication qapp(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("n"), QStringLiteral("Corpus sizes."), QStringLiteral("list"), "50,200,500"});
    parser.addOption({QStringLiteral("formats"), QStringLiteral("Extensions."), QStringLiteral("list"), ".xls,.xlsx"});
    parser.addOption({QStringLiteral("modes"), QStringLiteral("all, byname, sum, insert."), QStringLiteral("list"),
                      "all,byname,sum,insert"});
    parser.addOption({QStringLiteral("layouts"), QStringLiteral("Header/footer rows of the chaining merges."),
                      QStringLiteral("list"), "0/0,2/1"});
    parser.addOption({QStringLiteral("corpus"), QStringLiteral("Time the workbooks of this folder, in name order."),
                      QStringLiteral("folder")});
    parser.addOption({QStringLiteral("calls"), QStringLiteral("Print the layer's calls per file of each merge.")});
    parser.addOption({QStringLiteral("no-floor"), QStringLiteral("Leave out the open+close of the same files.")});
    parser.addOption({QStringLiteral("values"), QStringLiteral("Also time the values-only paste.")});
    parser.addOption({QStringLiteral("straight"), QStringLiteral("Also time pasting straight onto the target.")});
    parser.addOption({QStringLiteral("growth"), QStringLiteral("Print ms per block against the target's rows.")});
    parser.addOption({QStringLiteral("keep"), QStringLiteral("Keep the corpus folder.")});
    parser.process(qapp);
    calc::CallStats::setEnabled(parser.isSet(QStringLiteral("calls")));

    QTemporaryDir dir;
    dir.setAutoRemove(!parser.isSet(QStringLiteral("keep")));
    QDir(dir.path()).mkpath(QStringLiteral("work/TEMP"));
    QDir(dir.path()).mkpath(QStringLiteral("work/OUT"));
    const WorkPaths paths(dir.filePath(QStringLiteral("work")), QCoreApplication::applicationDirPath());
    QTextStream out(stdout);
    const QString folder = parser.value(QStringLiteral("corpus"));
    out << "corpus: " << (folder.isEmpty() ? dir.path() : folder) << "\n";
    out << "format  mode    h/t  route     N    total s  start s  ms/file  floor ms/file  ratio  "
           "engine cpu  own cpu  engine MiB  peak MiB\n";

    QList<Layout> layouts;
    for (const QString &item : parser.value(QStringLiteral("layouts")).split(QLatin1Char(','), Qt::SkipEmptyParts))
        layouts << Layout{item.section(QLatin1Char('/'), 0, 0).toInt(), item.section(QLatin1Char('/'), 1).toInt()};

    std::unique_ptr<calc::Application> maker = calc::Application::create();
    const QList<int> sizes = numbers(parser.value(QStringLiteral("n")));
    const int largest = *std::max_element(sizes.cbegin(), sizes.cend());
    for (const QString &extension : parser.value(QStringLiteral("formats")).split(QLatin1Char(','))) {
        Corpus corpus;
        if (folder.isEmpty()) {
            corpus.files = makeCorpus(*maker, dir.filePath(QStringLiteral("corpus")), extension, largest);
            corpus.sheetNames = ownSheetNames();
        } else {
            corpus = folderCorpus(*maker, folder, extension);
        }
        for (const int n : sizes) {
            if (corpus.files.size() < n) {
                out << extension << ": " << corpus.files.size() << " workbooks, fewer than " << n << "\n";
                continue;
            }
            const QStringList files = corpus.files.mid(0, n);
            double floor = 0;
            if (!parser.isSet(QStringLiteral("no-floor"))) {
                trace(QStringLiteral("floor %1").arg(n));
                const Floor measured = floorOf(files);
                floor = measured.seconds / n;
                out << qSetFieldWidth(8) << Qt::left << extension << "floor" << qSetFieldWidth(15) << ""
                    << qSetFieldWidth(5) << n << qSetFieldWidth(27) << "" << qSetFieldWidth(15)
                    << QString::number(floor * 1000, 'f', 0) << qSetFieldWidth(7) << "" << qSetFieldWidth(30) << ""
                    << qSetFieldWidth(0) << QString::number(measured.engineMiB, 'f', 0) << "\n";
            }
            for (const QString &mode :
                 parser.value(QStringLiteral("modes")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const bool chaining = mode == QLatin1String("all") || mode == QLatin1String("byname");
                QList<bool> pastes{false};
                if (chaining && parser.isSet(QStringLiteral("values")))
                    pastes << true;
                QList<bool> routes{true};
                if (chaining && parser.isSet(QStringLiteral("straight")))
                    routes << false;
                // Header and footer rows matter to the chaining merges only.
                const QList<Layout> modeLayouts = chaining ? layouts : QList<Layout>{Layout{}};
                for (const Layout &layout : modeLayouts) {
                    for (const bool valuesOnly : pastes) {
                        for (const bool staged : routes) {
                            trace(QStringLiteral("merge %1 %2 %3 %4")
                                      .arg(mode, layout.text())
                                      .arg(valuesOnly)
                                      .arg(staged));
                            calc::CallStats::take();
                            const MergeTiming t =
                                timeMerge(mode, files, corpus.sheetNames, valuesOnly, staged, layout, paths);
                            const double perFile = (t.total - t.startup) / n * 1000;
                            const QString route = valuesOnly  ? QStringLiteral("values")
                                                  : !chaining ? QStringLiteral("-")
                                                  : staged    ? QStringLiteral("staged")
                                                              : QStringLiteral("straight");
                            out << qSetFieldWidth(8) << Qt::left << extension << mode << qSetFieldWidth(5)
                                << (chaining ? layout.text() : QStringLiteral("-")) << qSetFieldWidth(10) << route
                                << qSetFieldWidth(5) << n << qSetFieldWidth(9) << QString::number(t.total, 'f', 2)
                                << QString::number(t.startup, 'f', 2) << QString::number(perFile, 'f', 0)
                                << qSetFieldWidth(15)
                                << (floor > 0 ? QString::number(floor * 1000, 'f', 0) : QStringLiteral("-"))
                                << qSetFieldWidth(7)
                                << (floor > 0 ? QString::number(perFile / (floor * 1000), 'f', 2) : QStringLiteral("-"))
                                << qSetFieldWidth(12) << QString::number(t.engineCpu / n * 1000, 'f', 0)
                                << qSetFieldWidth(9) << QString::number(t.ownCpu / n * 1000, 'f', 0)
                                << qSetFieldWidth(12) << QString::number(t.engineMiB, 'f', 0) << qSetFieldWidth(0)
                                << QString::number(t.engineMiB + ownPeakMiB(), 'f', 0) << "\n";
                            if (parser.isSet(QStringLiteral("growth")))
                                printGrowth(out, t, mode, layout, corpus);
                            if (parser.isSet(QStringLiteral("calls")))
                                printCalls(out, n);
                            out.flush();
                        }
                    }
                }
            }
        }
    }
    maker->quit();
    return 0;
}
