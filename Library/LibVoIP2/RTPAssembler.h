// CRTPAssembler: joins the pieces of one media stream (13-byte header + piece) back into whole
// frames. A lost or reordered packet discards the frame it belongs to; a piece that would not
// fit the frame buffer, or a packet shorter than the header, is dropped with its own counter
// and discards the frame in progress. Not locked: one feeding thread at a time (the module
// adds the lock for its downstream push).
#pragma once

#include <cstdint>
#include <memory>

namespace VoIP2 {

struct RTPAssemblerStats {
    uint64_t frames = 0;         // frames completed
    uint64_t shortPackets = 0;   // fewer bytes than the header
    uint64_t otherStream = 0;    // another stream id or type
    uint64_t outOfSequence = 0;  // broke an open frame (the frame is discarded too)
    uint64_t noFirstPiece = 0;   // middle or last piece while no frame was open
    uint64_t oversized = 0;      // piece would overflow the frame buffer
};

class CRTPAssembler {
public:
    CRTPAssembler() = default;
    virtual ~CRTPAssembler() = default;
    CRTPAssembler(const CRTPAssembler&) = delete;
    CRTPAssembler& operator=(const CRTPAssembler&) = delete;

    // False when the frame buffer cannot be had; empties the frame in progress.
    bool Create(uint16_t streamType, uint32_t streamId, uint32_t maxFrame);
    void ProcessPacket(const uint8_t* packet, int length);
    // Each completed frame; the buffer is lent for the call. Does nothing here.
    virtual void OnFrame(const uint8_t* frame, int length, uint32_t timestamp, int key);

    const RTPAssemblerStats& Stats() const { return m_stats; }

private:
    uint16_t m_streamType = 0;
    uint32_t m_streamId = 0;
    uint32_t m_cbMaxFrame = 0;
    std::unique_ptr<uint8_t[]> m_frame;
    uint32_t m_cbFrame = 0;
    uint16_t m_expected = 0;
    RTPAssemblerStats m_stats;
};

}  // namespace VoIP2
