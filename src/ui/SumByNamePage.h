#pragma once

#include "MergePage.h"

class QListWidget;

// The sum-by-sheet-name page: the sheet names of the first workbook, the
// names to add up (rebuilt at every tick change), and the start of the
// merge.
class SumByNamePage : public MergePage
{
    Q_OBJECT

public:
    explicit SumByNamePage(SharedSettings shared, QWidget *parent = nullptr);

    QListWidget *sourceSheets() const { return m_caiwu0; }
    QListWidget *chosenSheets() const { return m_caiwu1; }

    // The settings of a sum-by-sheet-name merge as the page stands now.
    MergeSettings mergeSettings() const;

    void rebuild();
    void takeAll();
    void emptyChosen();

private:
    void buildControls();

    QListWidget *m_caiwu0 = nullptr;
    QListWidget *m_caiwu1 = nullptr;
};
