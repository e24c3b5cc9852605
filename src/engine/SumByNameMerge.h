#pragma once

#include "MergeMode.h"

class ProgressView;
#include "RangeSum.h"
#include "TargetSheetNames.h"
#include "Worksheet.h"

#include <QHash>
#include <QMap>
#include <QString>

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
    // Whether the block's cells arrived (or, added, will with the sums).
    bool pasteInFull(MergeContext &context, calc::Worksheet &source, const QString &block, const QString &name);
    bool addValues(MergeContext &context, calc::Worksheet &source, const QString &block, const QString &name);
    // The merged workbook's sheet of the chosen name, looked up once.
    calc::Worksheet targetSheet(MergeContext &context, const QString &name);
    // The target sheets of every chosen name: the sheets the sums go to.
    QList<calc::Worksheet> summedSheets(MergeContext &context);
    void writeSums(ProgressView &progress);

    // The later files' sums of each chosen name, written in the finish step.
    QMap<QString, calc::RangeSum> m_sums;
    QHash<QString, calc::Worksheet> m_targets;
    // Each file's result line by its index, and the lines of the files
    // whose values each chosen name's sums hold.
    struct FileLine
    {
        QString path;
        QStringList notCopied;
    };
    QHash<int, FileLine> m_lines;
    QHash<QString, QList<int>> m_addedBy;
    TargetSheetNames m_targetNames;
};
