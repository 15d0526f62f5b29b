// CMPEG4DecoderModule: the video decoder module. Decodes on the feeding thread outside any lock,
// then pushes the I420 picture downstream under its own lock. Opening and closing decoders is
// serialised process-wide by m_csDecoder.
#include <atomic>
#include <cstring>
#include <memory>
#include <new>

#include "Library/LibVoIP2/ColorSpace.h"
#include "Library/LibVoIP2/MPEG4Decoder.h"
#include "Library/LibVoIP2/Modules/VideoModules.h"

namespace VoIP2 {

namespace {

class CMPEG4DecoderModule final : public IMPEG4DecoderModule, public IVoIPSink {
public:
    CMPEG4DecoderModule(int32_t& result, int32_t width, int32_t height, uint32_t fourcc,
                        const uint8_t* setup, int32_t setupLength) {
        CVoIPAutoLock serialised(DecoderLock());
        // I420 needs even sides: an odd size gets one more column or row, left black.
        if (width > 0 && width < kMaxPictureDimension) width += width & 1;
        if (height > 0 && height < kMaxPictureDimension) height += height & 1;
        m_outputSize = ColorSpaceGetBitmapSizeByDim(fourcc::kI420, width, height);
        if (m_outputSize == 0) {
            result = kVoIPRefused;
            return;
        }
        m_output.reset(new (std::nothrow) uint8_t[static_cast<size_t>(m_outputSize)]);
        if (!m_output) {
            result = kVoIPNoMemory;
            return;
        }
        // Black until the first picture, so a smaller picture never shows stale memory.
        const size_t lumaBytes = static_cast<size_t>(width) * static_cast<size_t>(height);
        std::memset(m_output.get(), 16, lumaBytes);
        std::memset(m_output.get() + lumaBytes, 128, static_cast<size_t>(m_outputSize) - lumaBytes);
        if (!m_decoder.Create(width, height, fourcc, setup, setupLength)) {
            result = kVoIPRefused;
            return;
        }
        m_stride = ColorSpaceGetMinStride(fourcc::kI420, width);
        m_info = VIDEO_FRAME_INFO{m_stride, 1, {0, 0, width, height}};
        result = kVoIPOk;
    }

    void Destroy() override { delete this; }
    uint32_t GetColorSpace() override { return fourcc::kI420; }
    int32_t GetFrameSize() override { return m_outputSize; }
    IVoIPSink* GetSink() override { return this; }
    void SetSink(IVoIPSink* downstream) override { m_link.Set(downstream); }
    VideoDecoderDrops GetDrops() override {
        return {m_beforeKeyFrame.load(std::memory_order_relaxed),
                m_undecodable.load(std::memory_order_relaxed)};
    }

    void PutFrame(const uint8_t* frame, int32_t length, const uint8_t* info,
                  int32_t infoLength) override {
        if (!m_keyFrameSeen) {
            KEYED_FRAME_INFO keyed{};
            if (ReadFrameInfo(info, infoLength, keyed)) {
                if (keyed.keyFrame == 0) {  // a delta frame before any key frame
                    m_beforeKeyFrame.fetch_add(1, std::memory_order_relaxed);
                    return;
                }
                m_keyFrameSeen = true;
            }
        }
        if (!m_decoder.DecodeFrame(frame, length, m_output.get(), m_stride)) {
            m_undecodable.fetch_add(1, std::memory_order_relaxed);
            return;
        }
        m_link.Push(m_output.get(), m_outputSize, InfoBytes(m_info), sizeof m_info);
    }

private:
    ~CMPEG4DecoderModule() override {
        CVoIPAutoLock serialised(DecoderLock());
        m_decoder.Destroy();
        m_output.reset();
    }

    // m_csDecoder: one lock for every decoder module of the process.
    static CVoIPCritSec& DecoderLock() {
        static CVoIPCritSec m_csDecoder;
        return m_csDecoder;
    }

    CVoIPCritSec m_lock;  // guards the downstream link
    CDownstreamLink m_link{m_lock};
    CMPEG4Decoder m_decoder;
    std::unique_ptr<uint8_t[]> m_output;
    int32_t m_outputSize = 0;
    int32_t m_stride = 0;
    VIDEO_FRAME_INFO m_info{};
    bool m_keyFrameSeen = false;  // touched only on the feeding thread
    std::atomic<uint64_t> m_beforeKeyFrame{0};
    std::atomic<uint64_t> m_undecodable{0};
};

}  // namespace

int32_t IMPEG4DecoderModule::Create(int32_t width, int32_t height, uint32_t fourcc,
                                    const uint8_t* setup, int32_t setupLength,
                                    IVideoDecoderModule** out) {
    if (out == nullptr) return kVoIPMissingArgument;
    IMPEG4DecoderModule* module = nullptr;
    const int32_t result =
        CreateModule<CMPEG4DecoderModule>(&module, width, height, fourcc, setup, setupLength);
    *out = module;
    return result;
}

}  // namespace VoIP2
