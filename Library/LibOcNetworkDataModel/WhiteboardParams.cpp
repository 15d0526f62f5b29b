#include "Library/LibOcNetworkDataModel/WhiteboardParams.h"

#include "Library/LibOcNetworkDataModel/ParamFields.h"

EventDataClass* WhiteboardFrameParam::initWithBufferSize(const uint8_t* bytes, uint32_t size) {
    const ParamFields fields(bytes, size);
    m_frame.assign(fields.bytes().begin(), fields.bytes().end());
    cbFrame_.setWithoutNotify(static_cast<uint32_t>(m_frame.size()));
    return this;
}
