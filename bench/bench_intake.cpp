// How soon the sheet lists of the by-name pages are filled after files are
// added on the file page, with a spare engine ready, with one still
// starting, and with no spare at all.
//
//   bench_intake [--runs N] [--files N]
//
// Needs an X display for the engine (DISPLAY); the window itself runs
// offscreen.

#include "Application.h"
#include "EnginePool.h"
#include "FileDialogs.h"
#include "Form1.h"
#include "ScriptedMessageService.h"
#include "ShellService.h"
#include "WorkbookFactory.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

namespace {

// This replaces the file dialog: openFiles returns whatever answer holds at the time, and the
// folder dialog returns nothing.
class AnsweringDialogs : public FileDialogs
{
public:
    QStringList openFiles(QWidget *, const QString &) override { return answer; }
    QString existingFolder(QWidget *, const QString &) override { return {}; }
    QStringList answer;
};

class SilentShell : public ShellService
{
public:
    // This reports success without opening anything.
    bool open(const QString &) override { return true; }
};

struct Timing
{
    double listsMs = 0; // the last sheet name is in caiwu0
    double doneMs = 0;  // the command has returned (the engine has quit)
};

struct Summary
{
    QList<double> lists;
    QList<double> done;
};

// It sorts a copy of the list. An empty list gives 0, and an even count averages the middle two:
// {1, 3, 4, 10} gives 3.5.
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : (v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2);
}

void print(const char *label, const Summary &s)
{
    auto minmax = [](const QList<double> &v) { return std::minmax_element(v.begin(), v.end()); };
    const auto [lmin, lmax] = minmax(s.lists);
    const auto [dmin, dmax] = minmax(s.done);
    std::printf("%-22s sheet lists filled: median %7.1f ms (min %7.1f, max %7.1f)   command done: median %7.1f ms "
                "(min %7.1f, max %7.1f)\n",
                label, median(s.lists), *lmin, *lmax, median(s.done), *dmin, *dmax);
}

// The command behind Command10 runs inside click(), so doneMs is read only after it has returned.
// listsMs is overwritten on every row inserted into caiwu0, so it keeps the time of the last one.
Timing addFiles(Form1 &form, AnsweringDialogs &dialogs, const QStringList &answer)
{
    auto *caiwu0 = form.findChild<QListWidget *>(QStringLiteral("caiwu0"));
    auto *command10 = form.findChild<QPushButton *>(QStringLiteral("Command10"));
    dialogs.answer = answer;
    QElapsedTimer clock;
    Timing t;
    // The connection is undone after the click, so later calls cannot write into this call's
    // Timing.
    const auto connection = QObject::connect(caiwu0->model(), &QAbstractItemModel::rowsInserted, caiwu0,
                                             [&] { t.listsMs = clock.nsecsElapsed() / 1e6; });
    clock.start();
    command10->click();
    t.doneMs = clock.nsecsElapsed() / 1e6;
    QObject::disconnect(connection);
    // An empty list is only reported, and the timing is still returned.
    if (caiwu0->count() == 0)
        std::fprintf(stderr, "the sheet lists stayed empty\n");
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    // The window runs offscreen unless the caller has chosen a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // This reads the argument after a flag. A flag that is missing or comes last gives the
    // fallback, and a value that is not a number gives 0.
    auto option = [&args](const char *name, int fallback) {
        const qsizetype i = args.indexOf(QLatin1String(name));
        return i >= 0 && i + 1 < args.size() ? args.at(i + 1).toInt() : fallback;
    };
    const int runs = option("--runs", 10);
    const int files = option("--files", 20);

    QTemporaryDir home;
    const QString data = home.filePath(QStringLiteral("data"));
    QDir().mkpath(data);
    // The dialog's answer is the folder followed by the bare file names.
    QStringList answer{data};
    {
        // One engine writes f000.xls, and the other files are copies of it: 20 files give f000.xls
        // to f019.xls.
        auto engine = startTestEngine();
        WorkbookFactory factory(*engine);
        calc::CellGrid cells;
        for (int r = 0; r < 500; ++r)
            cells.append({QStringLiteral("行%1").arg(r), double(r), double(r) * 1.5});
        const QList<FixtureSheet> sheets{{QStringLiteral("资产负债表"), cells},
                                         {QStringLiteral("利润表"), cells},
                                         {QStringLiteral("现金流量表"), cells}};
        const QString first = factory.write(data + QStringLiteral("/f000.xls"), sheets);
        for (int i = 0; i < files; ++i) {
            // The number is padded to three digits: 7 becomes f007.xls.
            const QString name = QStringLiteral("f%1.xls").arg(i, 3, 10, QLatin1Char('0'));
            if (i > 0)
                QFile::copy(first, data + QLatin1Char('/') + name);
            answer.append(name);
        }
        quitTestEngine(engine);
    }

    ScriptedMessageService messages;
    SilentShell shell;
    AnsweringDialogs dialogs;
    Form1::Services services;
    services.paths = WorkPaths(home.filePath(QStringLiteral("MTQHB")), home.path());
    services.messages = &messages;
    services.shell = &shell;
    services.dialogs = &dialogs;
    // This does nothing, so the form cannot end the bench.
    services.endProgram = [] {};
    Form1 form(services);
    // The first addition also creates the work folders, so it is run once before any timing.
    addFiles(form, dialogs, answer); // creates the work folders; not counted

    Summary ready, starting, none;
    calc::EnginePool::start();
    for (int i = 0; i < runs; ++i) {
        // Every run in this series waits up to 60 s for a spare engine. If none comes, the bench
        // stops with exit code 1.
        if (!calc::EnginePool::waitForSpare(60000)) {
            std::fprintf(stderr, "no spare engine came up\n");
            return 1;
        }
        const Timing t = addFiles(form, dialogs, answer);
        ready.lists << t.listsMs;
        ready.done << t.doneMs;
    }
    for (int i = 0; i < runs; ++i) {
        // Restarting the pool right before the click means the spare is still starting when the
        // files come in.
        calc::EnginePool::stop();
        calc::EnginePool::start(); // the user adds files as the program comes up
        const Timing t = addFiles(form, dialogs, answer);
        starting.lists << t.listsMs;
        starting.done << t.doneMs;
    }
    // With the pool stopped, each command has to start its engine itself.
    calc::EnginePool::stop();
    for (int i = 0; i < runs; ++i) {
        const Timing t = addFiles(form, dialogs, answer);
        none.lists << t.listsMs;
        none.done << t.doneMs;
    }

    std::printf("%d runs, %d files added each time, first workbook: 3 sheets x 500 rows (.xls)\n", runs, files);
    print("spare ready", ready);
    print("spare still starting", starting);
    print("no spare", none);
    return 0;
}
