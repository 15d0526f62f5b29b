// Random packet sequences into a graph manager on a page-sized canvas: packets built with the
// codec from fuzzed header fields and payloads (so most pass the envelope check and reach the
// shapes), every graph type a receiver builds and some it does not, widths and coordinates
// over the whole 32-bit range, raw byte runs, redraws and restarts of the finish sequence. No
// crash, no leak, and no allocation beyond the memory bound set at start; graph ids and packet
// orders come from small ranges so the run stays quick.
#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "Library/LibShGraphics/GraphManager.h"
#include "Library/LibShGraphics/ShGraphFactory.h"
#include "Library/LibWhiteboard/WhiteboardGraphicsPackets.h"

namespace {

// The whiteboard page.
constexpr int kWidth = 1024, kHeight = 768;

class Reader {
public:
    explicit Reader(std::span<const uint8_t> data) : m_data(data) {}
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
    // Mostly on the page; now and then anywhere in the 32-bit range.
    int32_t coord() {
        const uint8_t pick = byte();
        if (pick < 224) return static_cast<int32_t>(word() % (kWidth + 64)) - 32;
        return static_cast<int32_t>(word());
    }
    // Mostly a drawing width; now and then any 32-bit value, -1 included.
    int32_t width() {
        const uint8_t pick = byte();
        if (pick < 192) return static_cast<int8_t>(byte());
        return static_cast<int32_t>(word());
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

const uint32_t kTypes[] = {1, 2, 3, 4, 5, 7, 8, 10, 11, 12, 13, 14, 18, 20};
// Every type in the table (some a receiver never builds), and unlisted ones.
std::vector<int> GraphTypes() {
    std::vector<int> types;
    for (int type = 0; type < 64; ++type)
        if (ShGraphFactory::info(type)) types.push_back(type);
    for (int type : {1, 58, 99, -1}) types.push_back(type);
    return types;
}
const std::vector<int> kGraphTypes = GraphTypes();
const uint32_t kAddresses[] = {0x0100C80A, 0x0200C80A, 0x0300C80A};  // the first is the canvas's

std::vector<uint8_t> BuildPacket(Reader& in) {
    wb::ORVSB_PACKET h;
    h.dwKind = wb::PT_GRAPH;
    h.dwCanvasId = 1;
    h.dwIpAddress = kAddresses[in.byte() % 3];
    h.nGraphID = in.byte() % 16;
    h.nGraphNo = in.byte() % 16;
    h.nPacketOrder = in.byte() % 64;
    const uint8_t flags = in.byte();
    h.bFinish = flags & 1;
    h.nFinishNo = (flags >> 1) % 32;
    h.bNumbered = 1;
    const uint32_t type = kTypes[in.byte() % std::size(kTypes)];
    wb::WbPoint p{in.coord(), in.coord()};
    switch (type) {
        case wb::DATA_BEGIN: {
            wb::WbBegin b;
            b.graphType = static_cast<uint32_t>(kGraphTypes[in.byte() % kGraphTypes.size()]);
            b.action = in.byte() % 6;
            b.width = in.width();
            b.color = in.byte() * 0x010203u;
            b.point = p;
            return wb::MakeBegin(h, b);
        }
        case wb::DATA_MIDDLE:
            return wb::MakeMiddle(h, {p, static_cast<uint32_t>(in.byte() % 6)});
        case wb::ORVSB_SETCLR_PACKET:
            return wb::MakeSetColor(h, in.byte() * 0x010101u);
        case wb::ORVSB_SETWIDTH_PACKET:
            return wb::MakeSetWidth(h, in.width());
        case wb::ORVSB_FINISH_PACKET:
            return wb::MakeFinish(h);
        case wb::DATA_DELETE:
            return wb::MakeDelete(h);
        case wb::ORVSB_FILLTEXT_PACKET:
            return wb::MakeFillText(h, in.bytes(in.byte()));
        case wb::ORVSB_INSERTPIC_PACKET_OLD:
        case wb::ORVSB_INSERTPIC_PACKET: {
            h.dwType = type;
            const auto data = in.bytes(in.byte());
            const uint32_t declared = (in.byte() & 1) ? static_cast<uint32_t>(data.size())
                                                      : static_cast<uint32_t>(in.byte()) << 16;
            return wb::MakeInsertPicture(
                h, {p, {static_cast<uint32_t>(data.size()), declared, data}, {}});
        }
        case wb::ORVSB_SETBKPIC_PACKET: {
            const auto data = in.bytes(in.byte());
            const auto n = static_cast<uint32_t>(data.size());
            return wb::MakeBackgroundPicture(h, {1, {n, n, data}});
        }
        case wb::ORVSB_SETBKCLR_PACKET:
            return wb::MakeBackgroundColor(h, {in.byte() * 0x010101u, 255});
        case wb::ORVSB_EXPAND_EDIT_RECT:
            return wb::MakeExpandRect(h, {p.x, p.y, in.coord(), in.coord()});
        case wb::ORVSB_COMPRESS_MIDDLE_PACKET: {
            wb::WbPointBurst burst;
            for (auto& q : burst.points) q = {in.coord(), in.coord()};
            return wb::MakePointBurst(h, burst);
        }
        default: {  // flood-fill bitmap
            const auto data = in.bytes(in.byte());
            const auto n = static_cast<uint32_t>(data.size());
            return wb::MakeFloodFillBitmap(h, {n, (in.byte() & 1) ? n : n + 1, data});
        }
    }
}

struct Canvas {
    Canvas() {
        for (auto* layer : {&back, &fore, &fixed})
            *layer = CGLayer::createWithContext(nullptr, {kWidth, kHeight});
    }
    void Draw(CGraphManager& m) {
        m.DrawGraphics(fixed->getContext(), fore->getContext(), back->getContext(),
                       fore->getContext(), fixed.get(), fore.get(), back.get(),
                       {{0, 0}, {kWidth, kHeight}});
    }
    fnd::Ref<CGLayer> back, fore, fixed;
};

}  // namespace

// The memory bound: no single allocation beyond a few canvases, and the whole run well within
// what a console can spare for its whiteboard. The flags are added after the caller's.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<char*> args;
    static char mallocLimit[] = "-malloc_limit_mb=64";
    static char rssLimit[] = "-rss_limit_mb=1024";
    args.assign(*argv, *argv + *argc);
    args.push_back(mallocLimit);
    args.push_back(rssLimit);
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size()) - 1;
    *argv = args.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QGuiApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "graph_manager_fuzzer";
        static char* argv[] = {name, nullptr};
        auto* a = new QGuiApplication(argc, argv);
        gfx::initialize();
        return a;
    }();
    (void)app;
    static const ShGraphFactory shapes = ShGraphFactory::withBuiltInShapes();
    static Canvas canvas;

    CGraphManager manager(shapes);
    manager.SetCanvasSize({kWidth, kHeight});
    manager.SetLocalInterFace(kAddresses[0]);
    Reader in({data, size});
    for (int step = 0; step < 256 && !in.empty(); ++step) {
        const uint8_t op = in.byte();
        if (op < 200) {
            manager.PutFrame(BuildPacket(in));
        } else if (op < 220) {
            manager.PutFrame(in.bytes(in.byte()));
        } else if (op < 240) {
            canvas.Draw(manager);
        } else if (op < 248) {
            manager.SetFinishNo(in.byte() % 32);
        } else {
            (void)manager.GetFeedBackPacketArray();
            manager.DiscardFinishedItems();
        }
        manager.ResetUpdateRect();
        if (manager.GetInProgressCount() > CGraphManager::kMaxGraphsInProgress) abort();
    }
    canvas.Draw(manager);
    return 0;
}
