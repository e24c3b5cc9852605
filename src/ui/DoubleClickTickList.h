#pragma once

#include <QListWidget>
#include <QPersistentModelIndex>

// A check-box list whose rows a double click ticks and unticks as well.
// One double click changes a row's tick once, wherever on the row it
// lands, so what a tick change sets off runs once for it.
class DoubleClickTickList : public QListWidget
{
    Q_OBJECT

public:
    explicit DoubleClickTickList(QWidget *parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void toggleTick(QListWidgetItem *row);

    // The row whose tick the last release changed: a click on its box.
    QPersistentModelIndex m_tickedByRelease;
};
