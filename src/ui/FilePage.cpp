/*
 * Builds the file page and fills its source list in three ways: the open-files dialog, a folder
 * scan and a drop onto the list. Each way ends by ticking every row and running mmmfile, which
 * builds a fresh WorkbookIntake over this list, the chain-by-name source list, caiwu0 and the
 * count line. Only the folder choice shows the failure text that mmmfile may return. The move
 * buttons keep the list's signals quiet and update the count line by hand, and clearing empties
 * this list together with the chain-by-name lists.
 */
#include "FilePage.h"

#include "FileDialogs.h"
#include "FileSearch.h"
#include "MessageService.h"
#include "OutputFolderFrame.h"
#include "SourceFileList.h"
#include "Twips.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

const QString fileFilter = QStringLiteral("EXCEL文件（*.xlsx,;*.xls;*.XLSX;*.XLS) (*.xlsx *.xls *.XLSX *.XLS)");

// A dropped row stands for a folder unless it ends in a dot and a
// three-letter extension.
bool looksLikeFolder(const QString &row)
{
    // For example, "book.csv" has a dot fourth from the end and counts as a file, while "reports"
    // and any row shorter than four characters count as folders.
    return row.size() < 4 || row.at(row.size() - 4) != QLatin1Char('.');
}

// Keeps the hourglass up for as long as it lives.
class BusyPointer
{
public:
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
};

} // namespace

FilePage::FilePage(const Services &services, const SheetLists &lists, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_lists(lists)
{
    buildControls();
}

void FilePage::buildControls()
{
    m_frame5 = new QGroupBox(QStringLiteral("选择文件"), this);
    m_frame5->setObjectName(QStringLiteral("Frame5"));
    m_frame5->setGeometry(twips::rect(600, 240, 9735, 6375));

    auto button = [this](const char *name, const QString &text, QRect place, void (FilePage::*handler)()) {
        auto *b = new QPushButton(text, m_frame5);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(place);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    button("Command10", QStringLiteral("选择文件"), twips::rect(120, 360, 1695, 615), &FilePage::chooseFiles);
    button("Command11", QStringLiteral("选择目录"), twips::rect(1800, 360, 1815, 615), &FilePage::chooseFolder);
    button("up", QStringLiteral("上移"), twips::rect(3600, 360, 1695, 615), &FilePage::moveUp);
    button("down", QStringLiteral("下移"), twips::rect(5280, 360, 1815, 615), &FilePage::moveDown);
    button("Command12", QStringLiteral("清空"), twips::rect(7080, 360, 2535, 615), &FilePage::clearLists);

    // The output folder frame lies under the list, which covers it; only
    // the keyboard reaches its options.
    OutputFolderFrame::Services output;
    output.defaultFolder = m_services.paths.outFolder();
    // m_list1 is still null here; these lambdas read it only when they run.
    output.firstSource = [this] { return m_list1->path(0); };
    output.hasSources = [this] { return m_list1->count() > 0; };
    output.messages = m_services.messages;
    output.shell = m_services.shell;
    output.dialogs = m_services.dialogs;
    m_frame8 = new OutputFolderFrame(output, m_frame5);
    m_frame8->setGeometry(twips::rect(3600, 2520, 2535, 1815));

    m_list1 = new SourceFileList(m_frame5);
    m_list1->setObjectName(QStringLiteral("List1"));
    m_list1->setGeometry(twips::rect(120, 960, 9495, 4755));
    QFont listFont(QStringLiteral("Noto Serif CJK SC"));
    listFont.setPointSizeF(9.75);
    m_list1->setFont(listFont);
    connect(m_list1, &SourceFileList::userClicked, this, &FilePage::showTickedCount);
    connect(m_list1, &SourceFileList::pathsDropped, this, &FilePage::takeDrop);

    m_text3 = new QLineEdit(m_frame5);
    m_text3->setObjectName(QStringLiteral("Text3"));
    m_text3->setGeometry(twips::rect(120, 5760, 9495, 495));
    QPalette face = m_text3->palette();
    // The edit field takes the button face colour instead of the usual input background.
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    m_text3->setPalette(face);
}

std::optional<QString> FilePage::mmmfile()
{
    WorkbookIntake intake(m_services.paths, {m_list1, m_lists.List2, m_lists.caiwu0, m_text3});
    return intake.mmmfile();
}

void FilePage::chooseFiles()
{
    {
        // The old rows go without sending any of the list's signals; a cancelled dialog leaves the
        // list empty, and the intake still runs.
        const QSignalBlocker quiet(m_list1);
        m_list1->clear();
    }
    m_list1->appendRows(m_services.dialogs->openFiles(window(), fileFilter));
    m_list1->tickAll();
    mmmfile(); // a failed intake has said what it could; nothing to add here
}

void FilePage::chooseFolder()
{
    // Not const: FindFilesAPI adds a trailing slash to it when it lacks one.
    QString folder = m_services.dialogs->existingFolder(window(), QString());
    if (folder.isEmpty()) {
        m_services.messages->plain(QStringLiteral("请选择目录"));
        return;
    }
    QStringList found;
    {
        // The hourglass covers only the first scan; it is restored before the csv scan starts.
        const BusyPointer busy;
        // Under FileSearch's short-form rule "*.xls" also finds .xlsx files; csv matches are
        // appended after all of these.
        FindFilesAPI(folder, QStringLiteral("*.xls"), found);
    }
    FindFilesAPI(folder, QStringLiteral("*.csv"), found);
    m_list1->appendRows(found);
    m_list1->setHorizontalExtent(m_list1->widestTextWidth() + 10);
    m_list1->tickAll();
    if (const auto failure = mmmfile())
        m_services.messages->plain(*failure);
}

void FilePage::takeDrop(const QStringList &paths)
{
    m_list1->appendRows(paths);
    // Rows that the scans append are not visited again.
    for (int row = m_list1->count() - 1; row >= 0; --row) {
        // FindFilesAPI needs a string it can change and may add a slash to it; the row itself
        // stays as it was.
        QString copy = m_list1->path(row);
        if (!looksLikeFolder(copy))
            continue;
        QStringList found;
        FindFilesAPI(copy, QStringLiteral("*.xls"), found);
        m_list1->appendRows(found);
    }
    m_list1->tickAll();
    mmmfile();
}

void FilePage::clearLists()
{
    for (QListWidget *list : {static_cast<QListWidget *>(m_list1), m_lists.List2, m_lists.sheetchoose,
                              m_lists.biaotoulist, m_lists.biaoweilist}) {
        // Blocked so that clearing the chain-by-name lists sets off nothing through their
        // connections, such as that page's rebuild.
        const QSignalBlocker quiet(list);
        list->clear();
    }
}

void FilePage::moveUp()
{
    moveCurrentRow(-1);
}

void FilePage::moveDown()
{
    moveCurrentRow(+1);
}

void FilePage::moveCurrentRow(int step)
{
    const int from = m_list1->currentRow();
    const int to = from + step;
    // For example, with three rows and row 2 current, moving down gives 3, which is past the end,
    // so nothing moves; with no current row, from is -1.
    if (from < 0 || to < 0 || to >= m_list1->count())
        return;
    {
        const QSignalBlocker quiet(m_list1);
        const QString text = m_list1->path(from);
        delete m_list1->takeItem(from);
        m_list1->insertRow(to, text);
        // The row is made anew, so it comes back ticked whatever its tick was before.
        m_list1->setTicked(to, true);
        m_list1->setCurrentRow(to);
    }
    showTickedCount(); // making the row current is a click on the list
}

void FilePage::showTickedCount()
{
    m_text3->setText(QStringLiteral("共选择-%1-文件").arg(m_list1->tickedCount()));
}
