// Times the engine operations a merge is made of: starting an engine,
// opening and closing a source workbook, and moving a block between
// workbooks. Run under an X display, as users run the engine:
//   DISPLAY=:77 build/bin/bench_calc [rounds]

#include "CalcError.h"
#include "WorkbookFactory.h"
#include "Worksheet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>

namespace {

// Every sheet is this size, so the copy-and-paste rounds below move a block of 500 rows by 10
// columns, A1 to J500.
constexpr int sheetCount = 3;
constexpr int rowCount = 500;
constexpr int columnCount = 10;

struct Timing
{
    double min = 0;
    double median = 0;
    double max = 0;
};

// Runs one round of `work` per call; `untimed` prepares the next round.
Timing measure(int rounds, const std::function<void()> &work, const std::function<void()> &untimed = {})
{
    // Milliseconds per round. main passes at least one round, so the list is never empty when it
    // is sorted and read at both ends.
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        // The preparation runs before the clock starts, so its cost is not counted in the round.
        if (untimed)
            untimed();
        QElapsedTimer clock;
        clock.start();
        work();
        // Nanoseconds to milliseconds with fractions kept: 2,500,000 ns becomes 2.5 ms.
        ms.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    // The median is the element at size/2 of the sorted list: the third of 5 rounds, and for 4
    // rounds the upper of the middle two.
    return {ms.front(), ms[ms.size() / 2], ms.back()};
}

void report(QTextStream &out, const QString &what, const Timing &t)
{
    // A negative field width pads the label on the right to 44 characters, so the medians line up
    // in one column.
    out << QStringLiteral("%1  median %2 ms  (min %3, max %4)\n")
               .arg(what, -44)
               .arg(t.median, 8, 'f', 1)
               .arg(t.min, 0, 'f', 1)
               .arg(t.max, 0, 'f', 1);
    out.flush();
}

// A source sheet as merges meet them: a header, numbers with a number
// format, a text column and a formula column.
FixtureSheet dataSheet(const QString &name)
{
    // The third member pairs the range B2:B500 with the number format 0.00.
    FixtureSheet sheet{name, {}, {{QStringLiteral("B2:B%1").arg(rowCount), QStringLiteral("0.00")}}};
    QList<QVariant> header;
    for (int c = 1; c <= columnCount; ++c)
        header << QStringLiteral("H%1").arg(c);
    sheet.cells << header;
    for (int r = 2; r <= rowCount; ++r) {
        QList<QVariant> row;
        row << QStringLiteral("item %1").arg(r);
        for (int c = 2; c < columnCount; ++c)
            row << double(r * c) / 7.0;
        row << QStringLiteral("=B%1*C%1").arg(r);
        sheet.cells << row;
    }
    return sheet;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication qapp(argc, argv);
    // A first argument that is not a number gives 0, which is raised to 1 round. With no argument,
    // 5 rounds are run.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTextStream out(stdout);
    QTemporaryDir dir;

    try {
        out << QStringLiteral("bench_calc: %1 rounds, display %2\n")
                   .arg(rounds)
                   .arg(qEnvironmentVariable("DISPLAY", QStringLiteral("none (headless)")));

        // Each round starts an engine and quits it, so the time covers both.
        report(out, QStringLiteral("engine start (Application::create)"), measure(rounds, [] {
                   auto app = calc::Application::create();
                   app->quit();
               }));

        auto app = calc::Application::create();
        WorkbookFactory factory(*app);
        QList<FixtureSheet> sheets;
        for (int s = 1; s <= sheetCount; ++s)
            sheets << dataSheet(QStringLiteral("Sheet%1").arg(s));
        QElapsedTimer build;
        build.start();
        // The same sheets are written in both formats. Each round opens the file and closes it
        // without saving.
        for (const char *suffix : {"xls", "xlsx"}) {
            const QString path = dir.filePath(QStringLiteral("source.") + QLatin1String(suffix));
            factory.write(path, sheets);
            report(out,
                   QStringLiteral("open+close %1x%2x%3 .%4")
                       .arg(sheetCount)
                       .arg(rowCount)
                       .arg(columnCount)
                       .arg(QLatin1String(suffix)),
                   measure(rounds, [&] { app->open(path).close(false); }));
        }

        calc::Workbook source = app->open(dir.filePath(QStringLiteral("source.xlsx")));
        calc::Workbook target = factory.build({{QStringLiteral("Sheet1"), {}}});
        // The block covers the whole written grid, header included.
        const calc::Range block = source.worksheet(1).range(QStringLiteral("A1:$J$%1").arg(rowCount));
        calc::Worksheet to = target.worksheet(1);
        // Clearing the target before each round makes every paste land on empty cells.
        const auto emptyTarget = [&] { to.cells().clear(); };
        report(out, QStringLiteral("copy+paste %1x%2 block").arg(rowCount).arg(columnCount),
               measure(
                   rounds,
                   [&] {
                       block.copy();
                       to.activate();
                       to.range(QStringLiteral("A1")).select();
                       to.paste();
                   },
                   emptyTarget));
        report(out, QStringLiteral("copy+paste special values+formats %1x%2").arg(rowCount).arg(columnCount),
               measure(
                   rounds,
                   [&] {
                       block.copy();
                       to.range(QStringLiteral("A1")).pasteSpecial();
                   },
                   emptyTarget));
        // There is no clearing here, so each round adds the block onto the sums left at A1 by the
        // rounds before it.
        report(out, QStringLiteral("copy+paste special add %1x%2").arg(rowCount).arg(columnCount), measure(rounds, [&] {
                   block.copy();
                   to.range(QStringLiteral("A1"))
                       .pasteSpecial(calc::PasteType::ValuesAndNumberFormats, calc::PasteOperation::Add);
               }));
        quitTestEngine(app);
    } catch (const calc::CalcError &e) {
        out << "failed: " << e.message() << "\n";
        return 1;
    }
    return 0;
}
