// Page contents into a drawing canvas, drawn offscreen: stored page files (".wbf") read and
// their pictures decoded, canvas files, background pictures in any mode, background colours
// and raw packets, with redraws between. Pictures come from the input as they are, or as the
// wire stores them, with declared lengths from the input. No crash, no leak, no page beyond
// 1440 × 900 and no allocation beyond the memory bound.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "Library/LibWhiteboard/Compress.h"
#include "Library/LibWhiteboard/WhiteboardOptionPackets.h"
#include "Library/LibWhiteboard/WhiteboardPageFile.h"
#include "View/Whiteboard/PagePictures.h"
#include "View/Whiteboard/SbCanvas.h"
#include "tests/Whiteboard/FuzzOffscreen.h"

namespace {

class Input {
public:
    explicit Input(std::span<const uint8_t> data) : m_data(data) {}
    bool empty() const { return m_data.empty(); }
    uint8_t byte() {
        if (m_data.empty()) return 0;
        const uint8_t b = m_data[0];
        m_data = m_data.subspan(1);
        return b;
    }
    uint32_t word() {
        uint32_t w = 0;
        for (int i = 0; i < 4; ++i) w = (w << 8) | byte();
        return w;
    }
    std::span<const uint8_t> bytes(size_t n) {
        n = std::min(n, m_data.size());
        const auto out = m_data.first(n);
        m_data = m_data.subspan(n);
        return out;
    }

private:
    std::span<const uint8_t> m_data;
};

// A picture for the wire: raw (its own length declared, or another), or stored as the sender
// stores it.
wb::WbPicture FuzzedPicture(Input& in, std::vector<uint8_t>& keep) {
    const uint8_t how = in.byte();
    const auto data = in.bytes(size_t(in.byte()) << (how & 7));
    if (how & 0x80) return wb::StorePicture(data, keep);
    keep.assign(data.begin(), data.end());
    const auto n = static_cast<uint32_t>(keep.size());
    return {n, (how & 0x40) ? in.word() : n, keep};
}

wb::ORVSB_PACKET Header() {
    wb::ORVSB_PACKET h;
    h.dwKind = wb::PT_OPTION;
    h.dwCanvasId = 1;
    h.dwIpAddress = 0x0200C80A;
    h.bNumbered = 1;
    return h;
}

void Render(SbCanvas* canvas) {
    const CGSize s = canvas->bounds().size;
    auto out =
        CGBitmapContextCreate(nullptr, size_t(s.width), size_t(s.height), 8, 0, gfx::kPaintFormat);
    UIGraphicsPushContext(out.get());
    canvas->drawRect(canvas->bounds());
    UIGraphicsPopContext();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static char mallocLimit[] = "-malloc_limit_mb=128";
    wbfuzz::AddMallocLimit(argc, argv, mallocLimit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static char name[] = "canvas_pages_fuzzer";
    wbfuzz::StartOffscreenApplication(name);

    auto canvas = fnd::make<SbCanvas>();
    canvas->initWithFrame(CGRectMake(0, 0, 320, 240));
    canvas->layoutSubviews();
    Input in({data, size});
    for (int step = 0; step < 16 && !in.empty(); ++step) {
        std::vector<uint8_t> keepA, keepB;
        switch (in.byte() % 6) {
            case 0: {  // a stored page file
                const auto file = in.bytes(in.word() % 65536);
                wb::PageFilePictures pictures;
                if (wb::ReadPageFile(file, pictures) == wb::PageFileCheck::Ok) {
                    wbcanvas::DecodePicture(pictures.background, wbcanvas::kPagePictureLimit);
                    wbcanvas::DecodePicture(pictures.foreground, wbcanvas::kPagePictureLimit);
                }
                break;
            }
            case 1: {
                wb::WbCanvasFile file;
                file.commandNo = in.word();
                file.finishNo = in.byte();
                file.background = FuzzedPicture(in, keepA);
                file.foreground = FuzzedPicture(in, keepB);
                canvas->putFrameFrameSize(wb::MakeCanvasFile(Header(), file));
                break;
            }
            case 2: {
                const uint32_t mode = in.byte() % 6;
                canvas->putFrameFrameSize(
                    wb::MakeBackgroundPicture(Header(), {mode, FuzzedPicture(in, keepA)}));
                break;
            }
            case 3:
                canvas->putFrameFrameSize(wb::MakeBackgroundColor(Header(), {in.word(), 255}));
                break;
            case 4:
                canvas->putFrameFrameSize(in.bytes(in.byte()));
                break;
            default:
                canvas->flushDraw();
                Render(canvas.get());
                break;
        }
        const wbcanvas::PageSize page = canvas->pageSize();
        if (page.width > wbcanvas::kMaxWidth || page.height > wbcanvas::kMaxHeight) abort();
    }
    Render(canvas.get());
    return 0;
}
