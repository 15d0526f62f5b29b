// QZVideoDecoder: decodes an H.264 stream, given as parameter sets and whole access units in
// Annex B form, with libavcodec's software decoder, and reports each decoded picture (planar
// YUV 4:2:0) to its delegate. The platform's hardware decompression engine (decoder type 0)
// has no counterpart here: a type-0 decoder configures nothing and reports every access unit
// as failed with 65535. Owned by the screen source (or a viewer); no lock of its own:
// setSpsDataSPSLengthPpsDataPpsLength and setFrameLength come from one thread at a time, and
// the delegate is called on that thread before setFrameLength returns.
#pragma once

#include <cstdint>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
class QZVideoDecoder;

class QZVideoDecoderDelegate {
public:
    // The decoder's own frame, overwritten by the next decode; the delegate may move its data
    // out (av_frame_move_ref).
    virtual void QZVideoDecoderDecoderSucceedWithAVFrame(QZVideoDecoder* decoder,
                                                         AVFrame* frame) = 0;
    virtual void QZVideoDecoderDecoderFailed(QZVideoDecoder* decoder, int32_t status) = 0;

protected:
    virtual ~QZVideoDecoderDelegate() = default;
};

class QZVideoDecoder {
public:
    static constexpr int64_t kDecoderTypeHardware = 0;  // not available on this platform
    static constexpr int64_t kDecoderTypeFFmpeg = 1;
    static constexpr int32_t kStatusNoFormat = 0xFFFF;  // type 0: nothing to decode with
    // Parameter sets far beyond any real SPS or PPS are refused.
    static constexpr int kMaxParameterSet = 64 * 1024;

    explicit QZVideoDecoder(int64_t decoderType);
    ~QZVideoDecoder();
    QZVideoDecoder(const QZVideoDecoder&) = delete;
    QZVideoDecoder& operator=(const QZVideoDecoder&) = delete;

    void setDelegate(QZVideoDecoderDelegate* delegate) { m_delegate = delegate; }
    int64_t decoderType() const { return m_decoderType; }

    // Lengths include the start codes. Rebuilds the decoder only when the sets differ from
    // the stored ones.
    void setSpsDataSPSLengthPpsDataPpsLength(const uint8_t* sps, int spsLength, const uint8_t* pps,
                                             int ppsLength);
    void setFrameLength(const uint8_t* bytes, int length);

    // How many times the engine was (re)built; for tests and diagnostics.
    uint64_t configurations() const { return m_configurations; }

private:
    void Configure();
    void CloseCodec();

    const int64_t m_decoderType;
    QZVideoDecoderDelegate* m_delegate = nullptr;  // not owned
    std::vector<uint8_t> m_sps;
    std::vector<uint8_t> m_pps;
    AVCodecContext* m_context = nullptr;
    AVFrame* m_picture = nullptr;
    AVPacket* m_packet = nullptr;
    uint64_t m_configurations = 0;
};
