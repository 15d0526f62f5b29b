// The two ways frames travel through a media-module graph, and the frame information records
// that accompany them. A sink is pushed frames by its upstream stage (PutFrame runs on the
// producer's thread); a source is pulled by its consumer (GetFrame runs on the consumer's thread).
// Sinks and sources are held as plain pointers: whoever builds a graph keeps its stages alive.
#pragma once

#include <cstdint>
#include <cstring>

namespace VoIP2 {

// Push side of a stage. info may be null with infoLength 0 (no information); otherwise
// infoLength tells which record of those below it carries.
class IVoIPSink {
public:
    virtual void PutFrame(const uint8_t* frame, int32_t length, const uint8_t* info,
                          int32_t infoLength) = 0;

protected:
    virtual ~IVoIPSink() = default;
};

// Pull side of a stage: writes the next frame into the caller's buffer and its byte count into
// *length; *infoLength, when infoLength is given, receives 0 in every source of this library.
class IVoIPSource {
public:
    virtual void GetFrame(uint8_t* frame, int32_t* length, uint8_t* info, int32_t* infoLength) = 0;

protected:
    virtual ~IVoIPSource() = default;
};

// Frame information records, host byte order. Their sizes are the infoLength that tells them
// apart, so each is pinned below.

// Handed by the feeder of the demultiplexer; both values go to OnNewStream.
struct RTP_FRAME_INFO {
    uint32_t value32;
    uint16_t value16;
};

// An assembled (or renderer-fed H.264) frame: the video decoder waits for the first keyFrame.
struct KEYED_FRAME_INFO {
    int32_t keyFrame;  // non-zero: a key frame
    uint32_t timestamp;
};

// An assembled audio frame; the jitter buffer reads the timestamp as the frame's sequence.
struct AUDIO_FRAME_INFO {
    uint32_t timestamp;
};

struct VOIP_RECT {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// A picture between the video modules.
struct VIDEO_FRAME_INFO {
    int32_t stride;   // bytes per row
    int32_t topDown;  // 1: first row at the lowest address; 0: bottom-up
    VOIP_RECT rectUpdate;
};

static_assert(sizeof(RTP_FRAME_INFO) == 8);
static_assert(sizeof(KEYED_FRAME_INFO) == 8);
static_assert(sizeof(AUDIO_FRAME_INFO) == 4);
static_assert(sizeof(VIDEO_FRAME_INFO) == 24);

// The bytes of a record to pass as PutFrame's info.
template <class Info>
const uint8_t* InfoBytes(const Info& info) {
    return reinterpret_cast<const uint8_t*>(&info);
}

// Copies the record out of PutFrame's info when the length says it is one of these.
template <class Info>
bool ReadFrameInfo(const uint8_t* info, int32_t infoLength, Info& out) {
    if (info == nullptr || infoLength != static_cast<int32_t>(sizeof(Info))) return false;
    std::memcpy(&out, info, sizeof(Info));
    return true;
}

// Four-character codes (pixel formats, compressed formats) as the 32-bit little-endian value of
// their letters: MakeFourCC("I420").
constexpr uint32_t MakeFourCC(const char (&code)[5]) {
    return static_cast<uint32_t>(static_cast<uint8_t>(code[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(code[3])) << 24;
}

}  // namespace VoIP2
