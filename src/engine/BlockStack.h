#pragma once

#include "CellAddress.h"
#include "Worksheet.h"

#include <QList>

// The blocks a chaining merge stacks onto one target sheet, each landing as
// if it had been pasted onto the target at once.
//
// A pasted block whose formulas continue those of the rows above it joins
// their formula group, and the engine then re-registers the whole joined
// group: pasting straight onto a growing sheet costs in proportion to the
// rows already there. So blocks go onto helper sheets of the same workbook
// first, at the very rows they take on the target, in runs that stay small:
// a run is copied onto the run below it once it is about as large, and the
// oldest runs onto the target. Each row is copied a few times, but no paste
// joins a group much larger than itself. Where a block would land on rows
// the target or a run already holds, everything staged goes onto the target
// first and the block is pasted there. A block whose top row holds no
// formula joins no group above it and goes onto the target at once.
class BlockStack
{
public:
    // `staged` false pastes every block onto the target at once.
    BlockStack(calc::Worksheet target, bool staged);

    const calc::Worksheet &target() const { return m_target; }

    // The row below the target's last used row (row 2 on an empty target),
    // counted as if every block were on it already.
    int pasteRow();
    // Pastes the copy buffer, a block of `block`'s size, at column A of
    // `row`; row 1 is where a first block goes. `joins`: the block's top
    // row holds a formula that may continue a group above it. `edgesFilled`:
    // its top and bottom rows hold content, so they are the first and last
    // rows it fills. False when the paste failed.
    bool paste(int row, const calc::CellRect &block, bool joins, bool edgesFilled = false);
    // Every staged block onto the target, the helper sheets removed, the
    // target active with the last block selected as a paste leaves it.
    void finish();

private:
    // Rows first to last of one width, in the order they were pasted.
    struct Run
    {
        int first = 0;
        int last = 0;
        int width = 0;
    };
    // The content rows of a sheet, first and last; 0 and 0 when it holds
    // nothing.
    struct Rows
    {
        int first = 0;
        int last = 0;
        bool isEmpty() const { return first == 0; }
        void unite(const Rows &other);
    };
    struct Level
    {
        calc::Worksheet sheet;
        QList<Run> runs;
        Rows content;
        int span() const { return runs.isEmpty() ? 0 : runs.last().last - runs.first().first + 1; }
    };

    static Rows contentRows(const calc::Worksheet &sheet);
    static void addRun(QList<Run> &runs, const Run &run);
    Rows stackedRows() const;
    static bool pasteOnto(calc::Worksheet sheet, int row);
    // The content rows of `sheet` after a paste: `before` and the pasted
    // rows where a paste below `before` succeeded with its edge rows filled,
    // else as the engine tells them.
    static Rows rowsAfterPaste(const calc::Worksheet &sheet, const Rows &before, const Rows &pasted, bool known);
    Level &openLevel();
    bool pasteOntoTarget(int row, bool edgesFilled);
    // Copies the top level onto the one below it, or onto the target.
    void mergeTop();
    void mergeAll();
    void collapse();

    calc::Worksheet m_target;
    bool m_staged;
    Rows m_targetRows;
    bool m_targetRowsKnown = false;
    QList<Level> m_levels; // the first holds the oldest rows
    int m_open = 0;        // levels in use, from the first
    calc::CellRect m_lastBlock{1, 1, 1, 1};
    bool m_pasted = false;
};
