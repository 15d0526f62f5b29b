// Random packet sequences into a graph manager: packets built with the codec from fuzzed
// header fields and payloads (so most pass the envelope check and reach the shapes), raw
// byte runs, redraws and restarts of the finish sequence. No crash, no leak; graph ids and
// packet orders come from small ranges so the state stays bounded.
#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "Library/LibShGraphics/GraphManager.h"
#include "Library/LibWhiteboard/WhiteboardGraphicsPackets.h"

namespace {

constexpr int kSide = 64;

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
    int32_t coord() { return static_cast<int8_t>(byte()) + kSide / 2; }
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
const int kGraphTypes[] = {2, 14, 17, 32, 45, 46, 49, 50, 52, 54, 99};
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
            b.graphType = static_cast<uint32_t>(kGraphTypes[in.byte() % std::size(kGraphTypes)]);
            b.action = in.byte() % 6;
            b.width = static_cast<int8_t>(in.byte());
            b.color = in.byte() * 0x010203u;
            b.point = p;
            return wb::MakeBegin(h, b);
        }
        case wb::DATA_MIDDLE:
            return wb::MakeMiddle(h, {p, static_cast<uint32_t>(in.byte() % 6)});
        case wb::ORVSB_SETCLR_PACKET:
            return wb::MakeSetColor(h, in.byte() * 0x010101u);
        case wb::ORVSB_SETWIDTH_PACKET:
            return wb::MakeSetWidth(h, static_cast<int8_t>(in.byte()));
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
            return wb::MakeExpandRect(h, {p.x, p.y, in.coord() * 1000000, in.coord() * -1000000});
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
            *layer = CGLayer::createWithContext(nullptr, {kSide, kSide});
    }
    void Draw(CGraphManager& m) {
        m.DrawGraphics(fixed->getContext(), fore->getContext(), back->getContext(),
                       fore->getContext(), fixed.get(), fore.get(), back.get(),
                       {{0, 0}, {kSide, kSide}});
    }
    fnd::Ref<CGLayer> back, fore, fixed;
};

}  // namespace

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
    manager.SetCanvasSize({kSide, kSide});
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
    }
    canvas.Draw(manager);
    return 0;
}
