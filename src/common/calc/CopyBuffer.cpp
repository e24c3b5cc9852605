/*
 * Resets or tests the program-wide copy buffer; it counts as empty when it holds neither a
 * transferable nor a source sheet.
 */
#include "CopyBuffer.h"

#include "LayerData.h"
#include "ScratchBook.h"

namespace calc {

void CopyBuffer::clear()
{
    CopyBufferData &data = CopyBufferData::instance();
    data.transferable.clear();
    data.sheet.reset();
    data.rect = {};
    data.scratch.reset();
}

bool CopyBuffer::isEmpty()
{
    return !CopyBufferData::instance().transferable.is() && !CopyBufferData::instance().sheet;
}

} // namespace calc
