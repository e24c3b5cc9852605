#include "DoubleClickTickList.h"

#include <QMouseEvent>

DoubleClickTickList::DoubleClickTickList(QWidget *parent)
    : QListWidget(parent)
{
    // The view reports a double click only on the row that the press before
    // it took; one that lands elsewhere is a first press there instead. The
    // release that ends a double click is no click to the view: over the
    // tick box it changes nothing.
    connect(this, &QListWidget::itemDoubleClicked, this, &DoubleClickTickList::toggleTick);
}

void DoubleClickTickList::mouseReleaseEvent(QMouseEvent *event)
{
    const QPersistentModelIndex row = indexAt(event->position().toPoint());
    const QVariant tickBefore = row.data(Qt::CheckStateRole);
    QListWidget::mouseReleaseEvent(event);
    const bool ticked = row.isValid() && row.data(Qt::CheckStateRole) != tickBefore;
    m_tickedByRelease = ticked ? row : QPersistentModelIndex();
}

void DoubleClickTickList::toggleTick(QListWidgetItem *row)
{
    // A double click on the tick box begins with a click there, which has
    // changed the tick already: that change is the double click's one.
    if (indexFromItem(row) == m_tickedByRelease)
        return;
    row->setCheckState(row->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}
