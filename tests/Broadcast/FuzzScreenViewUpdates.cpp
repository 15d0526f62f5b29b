// The student screen view's update path: each input is a run of renderer reports, each a tag
// byte, a 16-bit length and that many event bytes, parsed by the event's parameter class and
// composed into one frame buffer through the calls the view makes. Tag 0 announces a size, 1 is a
// raw update (rectangle, byte count, pixels), 2 a decoded H.264 frame. Announcements above 1024
// pixels a side are only tried beyond the cap, so that an input stays fast.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "Library/LibOcNetworkDataModel/SessionParams.h"
#include "View/Broadcast/ScreenFrameBuffer.h"

namespace {
constexpr CGFloat kFastSide = 1024;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ScreenFrameBuffer frame;
    while (size >= 3) {
        const uint8_t tag = data[0];
        const size_t length = std::min<size_t>(data[1] | data[2] << 8, size - 3);
        const uint8_t* event = data + 3;
        const auto count = static_cast<uint32_t>(length);
        switch (tag % 3) {
            case 0: {
                auto area = fnd::make<Rectangle>();
                area->initWithBufferSize(event, count);
                const CGSize side = area->rect().size;
                if ((side.width <= kFastSide && side.height <= kFastSide) ||
                    side.width > ScreenFrameBuffer::kMaxSide ||
                    side.height > ScreenFrameBuffer::kMaxSide)
                    frame.announce(*area);
                break;
            }
            case 1: {
                auto params = fnd::make<RenderParams>();
                params->initWithBufferSize(event, count);
                frame.update(*params);
                break;
            }
            default: {
                auto params = fnd::make<H264RenderParams>();
                params->initWithBufferSize(event, count);
                frame.replace(*params);
                break;
            }
        }
        if (fnd::Ref<CGImage> picture = frame.picture())
            (void)picture->bytes()[picture->bytesPerRow() * picture->height() - 1];
        data += 3 + length;
        size -= 3 + length;
    }
    return 0;
}
