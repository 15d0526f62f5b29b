// QZAVEncoder: turns raw screen images into H.264 access units for the screen broadcast, with
// x264 through libavcodec (low-latency tuning, constant quality under the bit rate as a
// ceiling, no B-frames, one frame in, one access unit out). The stream's parameter sets go once
// to the params receiver as an avcC record; every access unit goes to the frame receiver as its
// NAL units (header byte first, no start code).
// Images are packed 4-byte pixels taken as blue, green, red, alpha: the screen source hands
// red first, so the stream carries red and blue swapped, and viewers swap them back.
// Owned by the capture thread that creates it. encodeFrameLengthForceKeyFrame runs on the
// caller's thread and calls the receivers there, under the encoder's lock; stop may come from
// any thread (never from inside a receiver): it waits for a delivery in progress, and no
// receiver is called after it returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "Library/LibComm/WorkCount.h"

class QZAVEncoder {
public:
    // NAL units of one access unit, valid only during the call; the time is always 0.
    using FrameReceiver = std::function<void(const std::vector<std::span<const uint8_t>>&, double)>;
    // The avcC record, valid only during the call.
    using ParamsReceiver = std::function<void(std::span<const uint8_t>)>;

    // x264's fastest preset keeps a 1080p frame within a fraction of the frame period on one core.
    static constexpr const char* kPreset = "ultrafast";
    static constexpr int kDefaultBitrateKbps = 2048;
    static constexpr int kDefaultFrameRate = 30;
    // Frames' worth of bits by which one frame may exceed the average (a key frame is coarse
    // for a frame or two and sharpens after).
    static constexpr int kRateBufferFrames = 2;
    // The bit rate is a ceiling, not a target: pictures are coded at this constant quality
    // (x264's rate factor, visually lossless) and only busy ones meet the ceiling. Filling
    // every frame to the rate would make each one take a whole frame period of the
    // sender's pace, however small the picture.
    static constexpr int kConstantQuality = 18;

    static std::unique_ptr<QZAVEncoder> encoderWithWidthHeight(int width, int height);
    QZAVEncoder(int width, int height);
    ~QZAVEncoder();
    QZAVEncoder(const QZAVEncoder&) = delete;
    QZAVEncoder& operator=(const QZAVEncoder&) = delete;

    // Before the first frame.
    void setBitrate(int kbps);
    void setFrameRate(int fps);
    void encodeWithFrameReceiverParamsReceiver(FrameReceiver frames, ParamsReceiver params);

    // image: width × height packed 4-byte pixels; a shorter buffer is refused. forceKeyFrame
    // makes this very image an IDR picture. False when the encoder cannot be opened (then
    // every image is refused) or the image is refused.
    bool encodeFrameLengthForceKeyFrame(const uint8_t* image, size_t length, bool forceKeyFrame);
    void stop();

    int width() const { return m_width; }
    int height() const { return m_height; }
    uint64_t encodeErrors() const;

private:
    struct Codec;
    bool Open();  // under m_mutex
    void DeliverPackets();

    const int m_width;
    const int m_height;
    int m_bitrate = kDefaultBitrateKbps;
    int m_frameRate = kDefaultFrameRate;

    mutable std::mutex m_mutex;  // guards everything below and the receivers' calls
    FrameReceiver m_frameReceiver;
    ParamsReceiver m_paramsReceiver;
    bool m_bNeedParams = true;
    bool m_failed = false;
    bool m_stopped = false;
    int64_t m_pts = 0;
    uint64_t m_encodeErrors = 0;
    std::unique_ptr<Codec> m_codec;
    const work::Counted m_counted{work::Part::Encoder};
};

// Helpers shared with the mirroring source and the tests.
namespace h264 {

// Splits an Annex B buffer into its NAL units (3- or 4-byte start codes dropped).
std::vector<std::span<const uint8_t>> SplitAnnexB(std::span<const uint8_t> stream);
// An avcC record (4-byte lengths) from one SPS and one PPS without start codes; empty when
// they cannot be represented.
std::vector<uint8_t> BuildAvcC(std::span<const uint8_t> sps, std::span<const uint8_t> pps);
// The avcC record of the first SPS and PPS found in an Annex B buffer; empty when either is
// missing.
std::vector<uint8_t> AvcCFromAnnexB(std::span<const uint8_t> stream);

}  // namespace h264
