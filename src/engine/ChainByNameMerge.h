#pragma once

#include "BlockStack.h"
#include "MergeMode.h"
#include "TargetSheetNames.h"

#include <QMap>
#include <QString>

namespace calc {
class Worksheet;
}

// Stacks the same-named sheets of every source workbook, in list order, into
// the merged workbook's sheet of that name: the first file brings the header
// rows, the last one the footer rows.
class ChainByNameMerge : public MergeMode
{
public:
    Frame frame() const override;
    // One target sheet for every sheet name of the first listed workbook.
    void prepare(MergeContext &context) override;
    // The block of every chosen sheet the workbook has, in chosen order.
    void copy(MergeContext &context) override;
    void finish(MergeContext &context) override;

    // Off: every block is pasted onto its target sheet at once, the slower
    // route that stacking on helper sheets must match.
    void setStaged(bool staged) { m_staged = staged; }

private:
    void nameTargetSheet(MergeContext &context, int index, const QString &name);
    // The merged workbook's sheet of that name; null when there is none.
    calc::Worksheet targetSheet(const MergeContext &context, const QString &name) const;
    BlockStack &stackFor(const MergeContext &context, const QString &name);
    void finishStacks();

    bool m_staged = true;
    QMap<QString, BlockStack> m_stacks;
    QString m_lastStacked; // the name whose target got the last block
    TargetSheetNames m_targetNames;
};
