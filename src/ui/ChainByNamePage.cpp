#include "ChainByNamePage.h"

#include "DoubleClickTickList.h"
#include "Form2.h"
#include "MessageService.h"
#include "PageControls.h"

#include <QEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>

using namespace pagecontrols;

namespace {

QListWidgetItem *tickedRow(const QString &text, QListWidget *list)
{
    QListWidgetItem *row = untickedRow(text, list);
    row->setCheckState(Qt::Checked);
    return row;
}

QList<int> counts(const QListWidget *list)
{
    QList<int> out;
    for (const QString &count : rowTexts(list))
        out << count.toInt();
    return out;
}

} // namespace

ChainByNamePage::ChainByNamePage(SharedSettings shared, MessageService &messages, QWidget *parent)
    : MergePage(std::move(shared), parent)
    , m_messages(messages)
{
    buildControls();
}

void ChainByNamePage::buildControls()
{
    QGroupBox *box = named(new QGroupBox(this), "Frame1", twips::rect(480, 150, 9975, 6255));
    label(box, "Label1", QStringLiteral("提示：双击可以选择要合并的表"), twips::rect(240, 240, 2655, 255));
    // The rebuild's own button lies under the source list: the list is how
    // the user sets the rebuild off.
    m_cmdAdd3 = button(box, "cmdAdd3", QStringLiteral(">"), twips::rect(600, 1440, 615, 495));
    m_cmdAddAll3 = button(box, "cmdAddAll3", QStringLiteral(">>"), twips::rect(3000, 480, 615, 495));
    m_cmddelall3 = button(box, "cmddelall3", QStringLiteral("<<"), twips::rect(3000, 960, 615, 495));
    label(box, "Label11", QStringLiteral("提示：勾选可以设置表头表尾"), twips::rect(3720, 240, 2655, 255));
    m_sheetchoose = checkList(box, "sheetchoose", twips::rect(3720, 480, 2655, 4755));
    label(box, "Label12", QStringLiteral("表头行数"), twips::rect(6360, 240, 855, 255));
    m_combo2 = rowCountPicker(box, "Combo2", twips::rect(7320, 240, 735, 315));
    m_biaotoulist = checkList(box, "biaotoulist", twips::rect(6360, 480, 1695, 4755));
    label(box, "Label13", QStringLiteral("表尾行数"), twips::rect(8160, 240, 855, 255));
    m_combo3 = rowCountPicker(box, "Combo3", twips::rect(9000, 240, 735, 315));
    m_biaoweilist = checkList(box, "biaoweilist", twips::rect(8040, 480, 1695, 4755));
    m_command2 = button(box, "Command2", QStringLiteral("全选"), twips::rect(3720, 5280, 1335, 855));
    m_command3 = button(box, "Command3", QStringLiteral("全不选"), twips::rect(5040, 5280, 1335, 855));
    m_command19 = button(box, "Command19", QStringLiteral("查看表头表尾含义"), twips::rect(6360, 5280, 1695, 855));
    m_command1 = button(box, "Command1", QStringLiteral("开始合并"), twips::rect(8040, 5280, 1695, 855));
    m_list2 = named(new DoubleClickTickList(this), "List2", twips::rect(690, 630, 2655, 5655));
    m_list2->raise();
    // The pickers reach down over the top edge of their count lists, beside
    // the rows' text: over the lists they show whole.
    m_combo2->raise();
    m_combo3->raise();

    m_combo2->setEditText(QStringLiteral("1"));
    m_combo3->setEditText(QStringLiteral("1"));

    connectSourceList();
    connectButtons();
    connectChosenLists();
}

void ChainByNamePage::connectSourceList()
{
    connect(m_cmdAdd3, &QPushButton::clicked, this, &ChainByNamePage::rebuild);
    // A click, a double click, a tick change or an arrow key on a source
    // row all rebuild the chosen lists; a double click does so through the
    // tick change it makes. The intake refills the list with its signals
    // blocked, so only the user's actions arrive here.
    connect(m_list2, &QListWidget::itemClicked, m_cmdAdd3, &QPushButton::click);
    connect(m_list2, &QListWidget::itemChanged, m_cmdAdd3, &QPushButton::click);
    connect(m_list2, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            m_cmdAdd3->click();
    });
    m_list2->installEventFilter(this);
}

void ChainByNamePage::connectButtons()
{
    connect(m_cmdAddAll3, &QPushButton::clicked, this, &ChainByNamePage::takeAll);
    connect(m_cmddelall3, &QPushButton::clicked, this, &ChainByNamePage::emptyChosen);
    connect(m_command2, &QPushButton::clicked, this, [this] { tickChosen(true); });
    connect(m_command3, &QPushButton::clicked, this, [this] { tickChosen(false); });
    connect(m_command19, &QPushButton::clicked, this, [] { Form2::showSample(); });
    connect(m_command1, &QPushButton::clicked, this, [this] { emit mergeRequested(mergeSettings()); });
}

void ChainByNamePage::connectChosenLists()
{
    // Only a pick from the drop-down writes; typed text stays in the box.
    connect(m_combo2, &QComboBox::activated, this,
            [this](int index) { writePick(m_biaotoulist, m_combo2->itemText(index)); });
    connect(m_combo3, &QComboBox::activated, this,
            [this](int index) { writePick(m_biaoweilist, m_combo3->itemText(index)); });
    // The box would also take typed text that names an item as a pick when
    // its edit field loses the focus or Enter is pressed in it (opening the
    // drop-down is enough): cut that path, so typed text never writes.
    // A turn of the mouse wheel over the box would step its item and count
    // as a pick too, writing counts or showing the message while the user
    // only scrolls past: the pickers take no wheel.
    for (QComboBox *combo : {m_combo2, m_combo3}) {
        combo->setCompleter(nullptr);
        QObject::disconnect(combo->lineEdit(), &QLineEdit::editingFinished, combo, nullptr);
        combo->setFocusPolicy(Qt::StrongFocus);
        combo->installEventFilter(this);
    }

    for (QListWidget *list : {m_sheetchoose, m_biaotoulist, m_biaoweilist})
        connect(list, &QListWidget::currentRowChanged, this, &ChainByNamePage::followRow);
}

bool ChainByNamePage::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_combo2 || watched == m_combo3) && event->type() == QEvent::Wheel)
        return true;
    if (watched == m_list2 && event->type() == QEvent::FocusIn) {
        // A list that takes the focus from the keyboard makes its first row
        // current. No row was clicked, ticked or moved to: let it do so
        // without a rebuild, which would drop the counts picked so far.
        const QSignalBlocker quiet(m_list2);
        return static_cast<QObject *>(m_list2)->event(event);
    }
    return QWidget::eventFilter(watched, event);
}

MergeSettings ChainByNamePage::mergeSettings() const
{
    MergeSettings settings = sharedSettings();
    settings.targetSheetNames = rowTexts(m_list2);
    settings.sheetNames = rowTexts(m_sheetchoose);
    settings.headerRowsPerSheet = counts(m_biaotoulist);
    settings.footerRowsPerSheet = counts(m_biaoweilist);
    return settings;
}

void ChainByNamePage::rebuild()
{
    fillChosen(true);
}

void ChainByNamePage::takeAll()
{
    fillChosen(false);
}

void ChainByNamePage::emptyChosen()
{
    for (QListWidget *list : {m_sheetchoose, m_biaotoulist, m_biaoweilist})
        list->clear();
}

void ChainByNamePage::fillChosen(bool tickedOnly)
{
    emptyChosen();
    for (int i = 0; i < m_list2->count(); ++i) {
        const QListWidgetItem *source = m_list2->item(i);
        if (tickedOnly && source->checkState() != Qt::Checked)
            continue;
        tickedRow(source->text(), m_sheetchoose);
        tickedRow(QStringLiteral("0"), m_biaotoulist);
        tickedRow(QStringLiteral("0"), m_biaoweilist);
    }
    alignRows();
}

void ChainByNamePage::alignRows()
{
    // A sheet name and a count are drawn in fonts of different heights:
    // one height for all three lists keeps row i of each side by side.
    const QList<QListWidget *> lists{m_sheetchoose, m_biaotoulist, m_biaoweilist};
    for (int i = 0; i < m_sheetchoose->count(); ++i) {
        int height = 0;
        for (QListWidget *list : lists)
            height = std::max(height, list->sizeHintForRow(i));
        for (QListWidget *list : lists)
            list->item(i)->setSizeHint(QSize(1, height));
    }
}

void ChainByNamePage::writePick(QListWidget *counts, const QString &count)
{
    bool any = false;
    for (int i = 0; i < m_sheetchoose->count(); ++i) {
        if (m_sheetchoose->item(i)->checkState() != Qt::Checked)
            continue;
        counts->item(i)->setText(count);
        any = true;
    }
    if (!any)
        m_messages.plain(QStringLiteral("请 勾选 需要设置表头的工作表"));
}

void ChainByNamePage::tickChosen(bool ticked)
{
    for (int i = 0; i < m_sheetchoose->count(); ++i)
        m_sheetchoose->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void ChainByNamePage::followRow(int row)
{
    // Setting the row a list already has does nothing, so the lists set
    // off here end at once.
    for (QListWidget *list : {m_sheetchoose, m_biaotoulist, m_biaoweilist})
        list->setCurrentRow(row);
}
