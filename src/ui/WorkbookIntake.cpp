/*
 * Prepares the window after rows are added to the source file list. It makes sure the work folders
 * exist, ticks every row and drops those whose path holds no .xls, opens the first remaining
 * workbook in a hidden engine to fill both sheet-name lists, then writes the row count. mmmfile
 * fixes that order. The lists change with their signals blocked, so listeners never take these
 * changes for user ticks. Whether a folder had to be created decides whether later failures come
 * back as causes or as nullopt.
 */
#include "WorkbookIntake.h"

#include "Application.h"
#include "CalcError.h"
#include "SourceFileList.h"
#include "Workbook.h"
#include "Worksheet.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>

namespace {

// The check state has to be set explicitly; with only the user-checkable flag the row would show
// no tick box.
void addUntickedRow(QListWidget *list, const QString &text)
{
    auto *row = new QListWidgetItem(text, list);
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    row->setCheckState(Qt::Unchecked);
}

// Whether a row names an Excel workbook: its text holds ".xls" or ".XLS"
// anywhere, with exact case (".xlsx" and ".XLSX" hold them too).
bool looksLikeWorkbook(const QString &path)
{
    // Rows the test rejects are removed: "a.Xls" matches neither spelling and is dropped, while
    // "b.xlsx" holds ".xls" and stays.
    return path.contains(QLatin1String(".xls")) || path.contains(QLatin1String(".XLS"));
}

} // namespace

WorkbookIntake::WorkbookIntake(const WorkPaths &paths, const Controls &controls)
    : m_paths(paths)
    , m_controls(controls)
{
}

bool WorkbookIntake::folderExists(const QString &fileName)
{
    // A dangling symlink has exists() false but isSymLink() true, so it still counts as present
    // and no folder is made over it.
    const QFileInfo info(fileName);
    return info.exists() || info.isSymLink();
}

bool WorkbookIntake::ensureWorkFolders() const
{
    const QString root = m_paths.workRoot();
    const QString temp = root + QStringLiteral("/TEMP");
    const QString out = root + QStringLiteral("/OUT");
    bool created = false;
    // A folder that cannot be made is passed over; the merges find out.
    if (!folderExists(root)) {
        created = true;
        // When the root is missing, all three are made here; the checks below then find TEMP and
        // OUT present, unless mkdir failed, in which case each is tried once more.
        QDir().mkdir(root);
        QDir().mkdir(temp);
        QDir().mkdir(out);
    }
    if (!folderExists(temp)) {
        created = true;
        QDir().mkdir(temp);
    }
    if (!folderExists(out)) {
        created = true;
        QDir().mkdir(out);
    }
    return created;
}

void WorkbookIntake::filterRows() const
{
    SourceFileList *files = m_controls.files;
    // Walks from the last row to the first, so taking a row out never shifts the rows still to be
    // visited; every row is ticked before its path is tested, including rows then removed.
    for (int row = files->count() - 1; row >= 0; --row) {
        files->setTicked(row, true);
        if (!looksLikeWorkbook(files->path(row))) {
            // Only the removal runs with the list's signals blocked; the setTicked call above does
            // not.
            const QSignalBlocker quiet(files);
            delete files->takeItem(row);
        }
    }
}

std::optional<QString> WorkbookIntake::readSheetNames(bool skipOnError) const
{
    // With skipOnError every failure yields nullopt, the same as success, so mmmfile goes on and
    // writes the count line.
    const auto fail = [skipOnError](const QString &cause) {
        return skipOnError ? std::nullopt : std::optional<QString>(cause);
    };
    if (m_controls.files->count() == 0) {
        // Starting an engine only to have nothing to open would change
        // nothing but the wait.
        return fail(QStringLiteral("列表中没有EXCEL文件。"));
    }
    std::unique_ptr<calc::Application> engine;
    try {
        // A failure here comes before the engine exists, so there is nothing to quit.
        engine = calc::Application::create();
    } catch (const calc::CalcError &) {
        return fail(QStringLiteral("无法启动表格程序。"));
    }
    const QString first = m_controls.files->path(0);
    std::optional<QString> failure;
    try {
        engine->setVisible(false);
        // Only row 0 is opened; its sheet names stand for every source. Sheets count from 1, so a
        // book of 3 sheets adds worksheet(1) to worksheet(3) to both lists in that order.
        const calc::Workbook book = engine->open(first);
        const int sheets = book.worksheetCount();
        // Without the blockers each added row would reach itemChanged listeners, such as the sum
        // page's connection from caiwu0 to its rebuild button.
        const QSignalBlocker quietNames(m_controls.sheetList);
        const QSignalBlocker quietSums(m_controls.sumSheetList);
        for (int i = 1; i <= sheets; ++i) {
            const QString name = book.worksheet(i).name();
            addUntickedRow(m_controls.sheetList, name);
            addUntickedRow(m_controls.sumSheetList, name);
        }
    } catch (const calc::CalcError &) {
        // An error part-way through leaves the names read so far in both lists.
        failure = fail(QStringLiteral("无法读取文件的工作表：%1").arg(first));
    }
    // The engine was started for this intake alone: it goes either way.
    engine->quit();
    return failure;
}

void WorkbookIntake::writeCountLine() const
{
    // Counts the rows left after filtering: 5 remaining rows put 5 between the dashes.
    m_controls.countLine->setText(QStringLiteral("共选择-%1-文件").arg(m_controls.files->count()));
}

std::optional<QString> WorkbookIntake::mmmfile()
{
    {
        // The sum list is emptied before the folders are checked and the name list just after, so
        // an intake that stops early leaves neither list showing the previous workbook's names.
        const QSignalBlocker quiet(m_controls.sumSheetList);
        m_controls.sumSheetList->clear();
    }
    // True only when some folder had to be made; then an empty list or an engine failure still
    // lets the count line be written.
    const bool skipOnError = ensureWorkFolders();
    {
        const QSignalBlocker quiet(m_controls.sheetList);
        m_controls.sheetList->clear();
    }
    filterRows();
    // A returned cause ends the intake before writeCountLine, so the count line keeps its earlier
    // text.
    if (auto failure = readSheetNames(skipOnError))
        return failure;
    writeCountLine();
    return std::nullopt;
}
