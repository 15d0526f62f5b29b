// Parameter objects of the whiteboard server: each keeps its own copy of the whole bytes as
// an opaque packet or command (the whiteboard engine reads them back) and their count.
// Built on the raising thread (WhiteboardServerPutFrame by the whiteboard server itself);
// afterwards main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Library/LibOcNetworkDataModel/EventDataClass.h"

// The shared body: an owned copy of the bytes and cbFrame.
class WhiteboardFrameParam : public EventDataClass {
public:
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;
    FND_PROPERTY(uint32_t, cbFrame, setCbFrame, 0)

protected:
    const uint8_t* frame() const { return m_frame.empty() ? nullptr : m_frame.data(); }

private:
    std::vector<uint8_t> m_frame;
};

// Whiteboard server event 0.
class WhiteboardServerAddSelfPacket : public WhiteboardFrameParam {
public:
    const uint8_t* packetBuffer() const { return frame(); }
};

// Whiteboard server event 2.
class WhiteboardServerSetParams : public WhiteboardFrameParam {
public:
    const uint8_t* cmdBuffer() const { return frame(); }
};

// Whiteboard server event 3.
class WhiteboardServerRecvCmd : public WhiteboardFrameParam {
public:
    const uint8_t* cmdBuffer() const { return frame(); }
};

// A frame to draw; the whiteboard server sets nDataType and dwAddress after construction.
class WhiteboardServerPutFrame : public WhiteboardFrameParam {
public:
    const uint8_t* packetBuffer() const { return frame(); }
    FND_PROPERTY(uint32_t, nDataType, setNDataType, 0)
    FND_PROPERTY(uint32_t, dwAddress, setDwAddress, 0)
};
