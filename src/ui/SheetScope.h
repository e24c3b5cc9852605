#pragma once

#include <QObject>
#include <QSet>

class QListWidget;
class QRadioButton;

// The sheet scope of a page: every sheet, or only the sheets at the ticked
// positions of a 31-row position list that is enabled only while the
// partial option is chosen. The ticks stay while the list is disabled.
class SheetScope : public QObject
{
    Q_OBJECT

public:
    SheetScope(QRadioButton *all, QRadioButton *some, QListWidget *positions, QObject *parent);

    bool allSheets() const;
    // Ticked positions, from 1.
    QSet<int> sheetPositions() const;

    static constexpr int positionCount = 31;

private:
    void applyEnabling();

    QRadioButton *m_all;
    QRadioButton *m_some;
    QListWidget *m_positions;
};
