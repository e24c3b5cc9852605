/*
 * Fills the position list, connects both options' toggled signals to one enabling step, and reads
 * ticks back as row index plus one.
 */
#include "SheetScope.h"

#include "PageControls.h"

SheetScope::SheetScope(QRadioButton *all, QRadioButton *some, QListWidget *positions, QObject *parent)
    : QObject(parent)
    , m_all(all)
    , m_some(some)
    , m_positions(positions)
{
    for (int n = 1; n <= positionCount; ++n)
        pagecontrols::untickedRow(QStringLiteral("第-%1-工作表").arg(n), m_positions);
    // Only the option that becomes chosen acts; the one cleared with it
    // does nothing.
    for (QRadioButton *option : {m_all, m_some}) {
        connect(option, &QRadioButton::toggled, this, [this](bool chosen) {
            if (chosen)
                applyEnabling();
        });
    }
    // applyEnabling is also called directly, because setChecked emits no toggled signal when the
    // option was already checked.
    m_all->setChecked(true);
    applyEnabling();
}

bool SheetScope::allSheets() const
{
    return m_all->isChecked();
}

QSet<int> SheetScope::sheetPositions() const
{
    QSet<int> positions;
    for (int m = 0; m < m_positions->count(); ++m) {
        // Row 0 maps to position 1; ticks are read whether or not the list is enabled.
        if (m_positions->item(m)->checkState() == Qt::Checked)
            positions.insert(m + 1);
    }
    return positions;
}

void SheetScope::applyEnabling()
{
    m_positions->setEnabled(m_some->isChecked());
}
