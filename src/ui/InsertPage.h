#pragma once

#include "MergePage.h"

class SheetScope;

// The insert page: the sheet scope and the start of the merge that copies
// every chosen sheet as a sheet of its own.
class InsertPage : public MergePage
{
    Q_OBJECT

public:
    explicit InsertPage(SharedSettings shared, QWidget *parent = nullptr);

    // The settings of an insert-every-sheet merge as the page stands now.
    MergeSettings mergeSettings() const;

private:
    void buildControls();

    SheetScope *m_scope = nullptr;
};
