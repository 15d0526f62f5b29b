// CH264DecColorSpaceConvertorModule: the colour-space convertor module. Converts each incoming
// picture and pushes the result downstream, both under its own lock, on the feeding thread.
#include <memory>
#include <new>

#include "Library/LibVoIP2/ColorSpace.h"
#include "Library/LibVoIP2/ColorSpaceConverter.h"
#include "Library/LibVoIP2/Modules/VideoModules.h"

namespace VoIP2 {

namespace {

struct AlignedFree {
    void operator()(uint8_t* p) const { ::operator delete[](p, std::align_val_t(16)); }
};

class CH264DecColorSpaceConvertorModule final : public IH264DecColorSpaceConvertorModule,
                                                public IVoIPSink {
public:
    CH264DecColorSpaceConvertorModule(int32_t& result, int32_t width, int32_t height,
                                      uint32_t srcFourcc, uint32_t dstFourcc, int32_t dstTopDown,
                                      int32_t dstStride)
        : m_cx(width), m_cy(height), m_dstStride(dstStride), m_dstTopDown(dstTopDown) {
        result = kVoIPRefused;
        if (!m_converter.SetConvertion(srcFourcc, dstFourcc)) return;
        const int32_t minStride = ColorSpaceGetMinStride(dstFourcc, width);
        const int64_t rowBytes = int64_t{width} * ColorSpaceBytesPerPixel(dstFourcc);
        if (minStride == 0 || dstStride < rowBytes) return;
        m_outputSize = ColorSpaceGetBitmapSizeByStride(dstFourcc, dstStride, height);
        if (m_outputSize == 0) return;
        m_info = VIDEO_FRAME_INFO{dstStride, dstTopDown, {0, 0, width, height}};
        // Zeroed: an odd last column or row of a planar source is never converted.
        m_output.reset(new (std::align_val_t(16), std::nothrow)
                           uint8_t[static_cast<size_t>(m_outputSize)]());
        result = m_output ? kVoIPOk : kVoIPNoMemory;
    }

    void Destroy() override { delete this; }
    IVoIPSink* GetSink() override { return this; }
    void SetSink(IVoIPSink* downstream) override { m_link.Set(downstream); }

    void PutFrame(const uint8_t* frame, int32_t length, const uint8_t* info,
                  int32_t infoLength) override {
        CVoIPAutoLock hold(m_lock);
        if (!m_link.HasSink()) return;
        VIDEO_FRAME_INFO in{};
        if (frame == nullptr || !ReadFrameInfo(info, infoLength, in)) return;
        // The picture must start at the origin, cover this module's size and be all there.
        const VOIP_RECT& r = in.rectUpdate;
        if (r.left != 0 || r.top != 0 || r.right < m_cx || r.bottom < m_cy) return;
        const int32_t needed =
            ColorSpaceGetBitmapSizeByStride(m_converter.SourceCode(), in.stride, r.bottom);
        if (needed == 0 || length < needed) return;
        const uint32_t flags = (in.topDown == 0 ? kSourceBottomUp : 0) |
                               (m_dstTopDown == 0 ? kDestinationBottomUp : 0);
        if (!m_converter.Convert(frame, in.stride, r.right, r.bottom, 0, 0, m_output.get(),
                                 m_dstStride, m_cx, m_cy, 0, 0, m_cx, m_cy, flags)) {
            return;
        }
        m_link.Push(m_output.get(), m_outputSize, InfoBytes(m_info), sizeof m_info);
    }

private:
    ~CH264DecColorSpaceConvertorModule() override = default;

    CVoIPCritSec m_lock;  // guards the converter, the output buffer and the downstream link
    CDownstreamLink m_link{m_lock};
    CColorSpaceConverter m_converter;
    int32_t m_cx;
    int32_t m_cy;
    int32_t m_dstStride;
    int32_t m_dstTopDown;
    std::unique_ptr<uint8_t[], AlignedFree> m_output;
    int32_t m_outputSize = 0;
    VIDEO_FRAME_INFO m_info{};
};

}  // namespace

int32_t IH264DecColorSpaceConvertorModule::Create(int32_t width, int32_t height, uint32_t srcFourcc,
                                                  uint32_t dstFourcc, int32_t dstTopDown,
                                                  int32_t dstStride,
                                                  IH264DecColorSpaceConvertorModule** out) {
    return CreateModule<CH264DecColorSpaceConvertorModule>(out, width, height, srcFourcc, dstFourcc,
                                                           dstTopDown, dstStride);
}

}  // namespace VoIP2
