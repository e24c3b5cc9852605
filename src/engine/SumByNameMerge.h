#pragma once

#include "MergeMode.h"
#include "RangeSum.h"
#include "TargetSheetNames.h"

#include <QMap>
#include <QString>

namespace calc {
class Worksheet;
}

// Adds up the same-named sheets of every source workbook, cell by cell: the
// first file of the list is pasted in full, every later file's values are
// added onto it with their number formats.
class SumByNameMerge : public MergeMode
{
public:
    Frame frame() const override;
    // One new sheet per name of the first workbook, named by position.
    void prepare(MergeContext &context) override;
    void copy(MergeContext &context) override;
    // Column widths A to Z of every sheet follow their contents; no message.
    void finish(MergeContext &context) override;

private:
    void pasteInFull(MergeContext &context, calc::Worksheet &source, const QString &block, const QString &name);
    void addValues(MergeContext &context, calc::Worksheet &source, const QString &block, const QString &name);
    void writeSums();

    // The later files' sums of each chosen name, written in the finish step.
    QMap<QString, calc::RangeSum> m_sums;
    TargetSheetNames m_targetNames;
};
