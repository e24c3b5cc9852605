#include "WorkbookFactory.h"

#include "CalcError.h"
#include "Worksheet.h"

#include <csignal>
#include <exception>
#include <vector>

calc::Workbook WorkbookFactory::build(const QList<FixtureSheet> &sheets) const
{
    calc::Workbook book = m_app.add();
    calc::Worksheet previous;
    for (const FixtureSheet &spec : sheets) {
        calc::Worksheet sheet = previous.isNull() ? book.worksheet(1) : book.addAfter(previous);
        if (!spec.name.isEmpty() && sheet.name() != spec.name)
            sheet.setName(spec.name);
        fill(sheet, spec);
        previous = sheet;
    }
    book.worksheet(1).activate();
    return book;
}

QString WorkbookFactory::write(const QString &path, const QList<FixtureSheet> &sheets) const
{
    calc::Workbook book = build(sheets);
    try {
        book.saveCopyAs(path);
    } catch (const calc::CalcError &) {
        book.close(false);
        throw;
    }
    book.close(false);
    return path;
}

void WorkbookFactory::fill(const calc::Worksheet &sheet, const FixtureSheet &spec)
{
    for (int r = 0; r < spec.cells.size(); ++r) {
        const QList<QVariant> &row = spec.cells[r];
        for (int c = 0; c < row.size(); ++c) {
            const QVariant &value = row[c];
            if (!value.isValid())
                continue;
            const calc::Range cell = sheet.cell(r + 1, c + 1);
            const bool formula = value.typeId() == QMetaType::QString && value.toString().startsWith(QLatin1Char('='));
            if (formula)
                cell.setFormula(value.toString());
            else
                cell.setValue(value);
        }
    }
    for (auto it = spec.numberFormats.cbegin(); it != spec.numberFormats.cend(); ++it)
        sheet.range(it.key()).setNumberFormat(it.value());
}

namespace {

std::vector<qint64> &enginePids()
{
    static std::vector<qint64> pids;
    return pids;
}

// An engine outlives its program on purpose (the user keeps working in it);
// a test that dies on an exception must not leave its engine behind.
[[noreturn]] void killEnginesAndAbort()
{
    for (qint64 pid : enginePids()) {
        ::kill(-pid_t(pid), SIGKILL);
        ::kill(pid_t(pid), SIGKILL);
    }
    std::abort();
}

} // namespace

std::unique_ptr<calc::Application> startTestEngine()
{
    auto app = calc::Application::create();
    enginePids().push_back(app->processId());
    static const auto previous = std::set_terminate(killEnginesAndAbort);
    Q_UNUSED(previous);
    return app;
}

void closeAllWorkbooks(calc::Application &app)
{
    for (calc::Workbook &book : app.workbooks()) {
        try {
            book.close(false);
        } catch (const calc::CalcError &) {
        }
    }
}

void quitTestEngine(std::unique_ptr<calc::Application> &app)
{
    if (!app)
        return;
    closeAllWorkbooks(*app);
    std::erase(enginePids(), app->processId());
    app->quit();
    app.reset();
}
