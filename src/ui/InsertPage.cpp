/*
 * Builds the insert page's controls at twip places, and turns a click on the start button into a
 * merge request that carries the shared settings plus this page's sheet scope.
 */
#include "InsertPage.h"

#include "PageControls.h"
#include "SheetScope.h"

using namespace pagecontrols;

InsertPage::InsertPage(SharedSettings shared, QWidget *parent)
    : MergePage(std::move(shared), parent)
{
    buildControls();
}

void InsertPage::buildControls()
{
    // An empty frame behind everything else of the page.
    named(new QGroupBox(this), "Frame18", twips::rect(450, 150, 9735, 6255));
    QListWidget *positions = checkList(this, "charulist", twips::rect(570, 390, 4935, 5880));
    QGroupBox *frame17 = frame(this, "Frame17", QStringLiteral("选择工作表"), twips::rect(5610, 360, 4455, 4935));
    QRadioButton *all = option(frame17, "quanbu0", QStringLiteral("全部工作表"), twips::rect(240, 480, 1575, 255));
    QRadioButton *some = option(frame17, "bufen0", QStringLiteral("部分工作表"), twips::rect(240, 1080, 1695, 255));
    QPushButton *start = button(this, "Command18", QStringLiteral("开始合并"), twips::rect(5640, 5400, 4335, 855));

    // Made after the list exists, because it fills the list with its position rows and checks the
    // all-sheets option.
    m_scope = new SheetScope(all, some, positions, this);
    connect(start, &QPushButton::clicked, this, [this] { emit mergeRequested(mergeSettings()); });
}

MergeSettings InsertPage::mergeSettings() const
{
    // The page's scope overrides only the two sheet fields; every other field comes from the
    // shared callback at the moment of the call.
    MergeSettings settings = sharedSettings();
    settings.allSheets = m_scope->allSheets();
    settings.sheetPositions = m_scope->sheetPositions();
    return settings;
}
