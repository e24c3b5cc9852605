#include "CopyBuffer.h"

#include "LayerData.h"

namespace calc {

void CopyBuffer::clear()
{
    CopyBufferData &data = CopyBufferData::instance();
    data.transferable.clear();
    data.sheet.reset();
    data.rect = {};
}

bool CopyBuffer::isEmpty()
{
    return !CopyBufferData::instance().transferable.is() && !CopyBufferData::instance().sheet;
}

} // namespace calc
