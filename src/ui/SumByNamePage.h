#pragma once

#include "MergeSettings.h"

#include <QWidget>
#include <functional>

class QListWidget;

// The sum-by-sheet-name page: the sheet names of the first workbook, the
// names to add up (rebuilt at every tick change), and the start of the
// merge.
class SumByNamePage : public QWidget
{
    Q_OBJECT

public:
    using SharedSettings = std::function<MergeSettings()>;

    explicit SumByNamePage(SharedSettings shared, QWidget *parent = nullptr);

    QListWidget *sourceSheets() const { return m_caiwu0; }
    QListWidget *chosenSheets() const { return m_caiwu1; }

    // The settings of a sum-by-sheet-name merge as the page stands now.
    MergeSettings mergeSettings() const;

    void rebuild();
    void takeAll();
    void emptyChosen();

signals:
    void mergeRequested(const MergeSettings &settings);

private:
    void buildControls();

    SharedSettings m_shared;
    QListWidget *m_caiwu0 = nullptr;
    QListWidget *m_caiwu1 = nullptr;
};
