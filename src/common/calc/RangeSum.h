#pragma once

#include "Worksheet.h"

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
    explicit RangeSum(Worksheet target);

    // Adds the source's values onto what the sheet holds (formulas on the
    // sheet are kept), and takes the source's number formats for its cells.
    void add(const Range &source);
    // Writes the sums and number formats; a later add starts from what the
    // sheet then holds.
    void write();

private:
    std::shared_ptr<RangeSumData> d;
};

} // namespace calc
