#include "SumByNamePage.h"

#include "DoubleClickTickList.h"
#include "PageControls.h"

using namespace pagecontrols;

SumByNamePage::SumByNamePage(SharedSettings shared, QWidget *parent)
    : MergePage(std::move(shared), parent)
{
    buildControls();
}

void SumByNamePage::buildControls()
{
    label(this, "Label14", QStringLiteral("提示：双击可以选择要合并的表"), twips::rect(720, 120, 2655, 255));
    m_caiwu0 = named(new DoubleClickTickList(this), "caiwu0", twips::rect(690, 390, 4065, 5880));
    // The rebuild's own button lies under "<<"; a tick change sets it off.
    QPushButton *add = button(this, "Command26", QStringLiteral(">"), twips::rect(4800, 840, 855, 495));
    QPushButton *addAll = button(this, "Command25", QStringLiteral(">>"), twips::rect(4800, 360, 855, 495));
    QPushButton *delAll = button(this, "Command33", QStringLiteral("<<"), twips::rect(4800, 840, 855, 495));
    m_caiwu1 = named(new QListWidget(this), "caiwu1", twips::rect(5820, 390, 4605, 5100));
    QPushButton *start = button(this, "Command24", QStringLiteral("开始合并"), twips::rect(5640, 5640, 4815, 735));

    connect(add, &QPushButton::clicked, this, &SumByNamePage::rebuild);
    // The intake refills the list with its signals blocked: only the
    // user's tick changes, by the box or by a double click on the row,
    // arrive here, after the tick has changed.
    connect(m_caiwu0, &QListWidget::itemChanged, add, &QPushButton::click);
    connect(addAll, &QPushButton::clicked, this, &SumByNamePage::takeAll);
    connect(delAll, &QPushButton::clicked, this, &SumByNamePage::emptyChosen);
    connect(start, &QPushButton::clicked, this, [this] { emit mergeRequested(mergeSettings()); });
}

MergeSettings SumByNamePage::mergeSettings() const
{
    MergeSettings settings = sharedSettings();
    settings.targetSheetNames = rowTexts(m_caiwu0);
    settings.sheetNames = rowTexts(m_caiwu1);
    return settings;
}

void SumByNamePage::rebuild()
{
    m_caiwu1->clear();
    for (int i = 0; i < m_caiwu0->count(); ++i) {
        if (m_caiwu0->item(i)->checkState() == Qt::Checked)
            m_caiwu1->addItem(m_caiwu0->item(i)->text());
    }
}

void SumByNamePage::takeAll()
{
    m_caiwu1->clear();
    m_caiwu1->addItems(rowTexts(m_caiwu0));
    // Each row selected in turn, so the last one ends selected.
    for (int i = 0; i < m_caiwu1->count(); ++i)
        m_caiwu1->setCurrentRow(i);
}

void SumByNamePage::emptyChosen()
{
    m_caiwu1->clear();
}
