// Decodes VideoSampleBuffers (H.264 with an avcC format description) into packed pictures for
// display, with libavcodec's software decoder. A new format description reopens the decoder.
// Bad or truncated input is refused (false) and counted; the next key frame recovers.
// Threads: one owner thread; not locked.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Media/VideoSampleBuffer.h"

namespace media {

struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width × height × 4, red first, opaque
};

class VideoSampleDecoder {
public:
    // A format description far beyond any real avcC record is refused.
    static constexpr size_t kMaxFormatDescription = 64 * 1024;

    VideoSampleDecoder();
    ~VideoSampleDecoder();
    VideoSampleDecoder(const VideoSampleDecoder&) = delete;
    VideoSampleDecoder& operator=(const VideoSampleDecoder&) = delete;

    // True when the sample gave a picture (then `picture` holds it).
    bool Decode(const VideoSampleBuffer& sample, DecodedPicture& picture);
    uint64_t refused() const { return m_refused; }

private:
    struct Codec;
    bool Open(const std::vector<uint8_t>& formatDescription);
    bool Refuse();

    std::unique_ptr<Codec> m_codec;
    std::vector<uint8_t> m_format;
    uint64_t m_refused = 0;
};

}  // namespace media
