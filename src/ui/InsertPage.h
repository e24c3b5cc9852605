#pragma once

#include "MergeSettings.h"

#include <QWidget>
#include <functional>

class SheetScope;

// The insert page: the sheet scope and the start of the merge that copies
// every chosen sheet as a sheet of its own.
class InsertPage : public QWidget
{
    Q_OBJECT

public:
    using SharedSettings = std::function<MergeSettings()>;

    explicit InsertPage(SharedSettings shared, QWidget *parent = nullptr);

    // The settings of an insert-every-sheet merge as the page stands now.
    MergeSettings mergeSettings() const;

signals:
    void mergeRequested(const MergeSettings &settings);

private:
    void buildControls();

    SharedSettings m_shared;
    SheetScope *m_scope = nullptr;
};
