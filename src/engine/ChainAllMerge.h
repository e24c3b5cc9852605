#pragma once

#include "BlockStack.h"
#include "MergeMode.h"

#include <QList>
#include <optional>

namespace calc {
class Workbook;
class Worksheet;
} // namespace calc
struct MergeSettings;

// Stacks the rows of every sheet, or of the sheets at the chosen positions,
// of every source workbook into the merged workbook's first sheet, whatever
// the sheets are called: header rows once at the top, footer rows once at
// the bottom.
class ChainAllMerge : public MergeMode
{
public:
    Frame frame() const override;
    // Every sheet of the merged workbook emptied.
    void prepare(MergeContext &context) override;
    // One block per taken sheet, in sheet order.
    void copy(MergeContext &context) override;
    // "合并表", then Sheet2, Sheet3 ... for the others.
    void finish(MergeContext &context) override;

    // Positions of the sheets taken from a workbook with `sheetCount`
    // sheets: every one, or the chosen ones up to 31 that it has.
    static QList<int> takenPositions(const MergeSettings &settings, int sheetCount);

    // Off: every block is pasted onto the target sheet at once, the slower
    // route that stacking on helper sheets must match.
    void setStaged(bool staged) { m_staged = staged; }

private:
    static calc::Worksheet targetSheet(const MergeContext &context);
    static void nameSheets(calc::Workbook &merged);

    bool m_staged = true;
    std::optional<BlockStack> m_stack;
};
