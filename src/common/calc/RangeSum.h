#pragma once

#include "Worksheet.h"

#include <QList>
#include <memory>

namespace calc {

class Range;
struct RangeSumData;

// Blocks added onto a sheet from its cell A1 on, cell by cell, leaving what
// one paste special of values and number formats with Add per block would
// leave. The sums are kept here and written once, so the sheet is read and
// written once however many blocks are added.
class RangeSum
{
public:
    // `summed`: every sheet the merge sums into, `target` among them.
    RangeSum(Worksheet target, const QList<Worksheet> &summed);

    // Adds the source's values onto what the sheet holds, and takes the
    // source's number formats for its cells. A formula on the sheet that
    // reads summed cells is kept as it is; one that reads none gets the
    // values added to its result when the sums are written.
    void add(const Range &source);
    // Writes the sums and number formats; a later add starts from what the
    // sheet then holds.
    void write();

private:
    std::shared_ptr<RangeSumData> d;
};

} // namespace calc
