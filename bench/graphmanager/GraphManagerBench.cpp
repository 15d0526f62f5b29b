// The graph manager on a 1024×768 page: packets taken per second while two drawers' strokes
// are committed, then the cost of a redraw with 5 strokes in progress after 0 and after
// 2,000 committed strokes. Committed strokes are drawn once into the layers and freed, so the
// two redraw figures should match (the anchor is the redraw of the empty page).
#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "Library/LibShGraphics/GraphManager.h"
#include "Library/LibWhiteboard/WhiteboardGraphicsPackets.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 1024, kHeight = 768;
constexpr int kPointsPerStroke = 24;
constexpr uint32_t kDrawers[] = {0x0200C80A, 0x0300C80A};

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// One stroke's packets: begin, moves, and the lift carrying the finish number.
std::vector<std::vector<uint8_t>> Stroke(std::mt19937& rng, uint32_t graphID, uint32_t finishNo,
                                         uint32_t& packetNo, bool finish) {
    std::uniform_int_distribution<int32_t> x(0, kWidth), y(0, kHeight), step(-12, 12);
    wb::ORVSB_PACKET h;
    h.dwKind = wb::PT_GRAPH;
    h.dwCanvasId = 1;
    h.dwIpAddress = kDrawers[graphID % 2];
    h.nGraphID = graphID;
    h.nGraphNo = graphID;
    h.bNumbered = 1;
    wb::WbPoint p{x(rng), y(rng)};
    std::vector<std::vector<uint8_t>> out;
    wb::WbBegin begin;
    begin.graphType = 17;
    begin.action = 1;
    begin.width = 1 + graphID % 8;
    begin.color = rng() & 0xFFFFFF;
    begin.point = p;
    h.nPacketNo = packetNo++;
    out.push_back(wb::MakeBegin(h, begin));
    for (uint32_t i = 1; i < kPointsPerStroke; ++i) {
        p = {p.x + step(rng), p.y + step(rng)};
        const bool last = finish && i + 1 == kPointsPerStroke;
        h.nPacketNo = packetNo++;
        h.nPacketOrder = i;
        h.bFinish = last;
        h.nFinishNo = last ? finishNo : 0;
        out.push_back(wb::MakeMiddle(h, {p, last ? 2u : 5u}));
    }
    return out;
}

struct Page {
    Page() {
        for (auto* layer : {&back, &fore, &fixed})
            *layer = CGLayer::createWithContext(nullptr, {kWidth, kHeight});
        current = CGBitmapContextCreate(nullptr, kWidth, kHeight, 8, 0, gfx::kPaintFormat);
    }
    void Draw(CGraphManager& m) {
        m.DrawGraphics(fixed->getContext(), fore->getContext(), back->getContext(), current.get(),
                       fixed.get(), fore.get(), back.get(), {{0, 0}, {kWidth, kHeight}});
    }
    fnd::Ref<CGLayer> back, fore, fixed;
    fnd::Ref<CGContext> current;
};

// Milliseconds per redraw with 5 strokes in progress after `committed` strokes.
double RedrawMs(int committed, double seconds, double* packetsPerSecond) {
    const ShGraphFactory shapes = ShGraphFactory::withBuiltInShapes();
    CGraphManager manager(shapes);
    manager.SetCanvasSize({kWidth, kHeight});
    manager.SetLocalInterFace(0x0100C80A);
    Page page;
    std::mt19937 rng(11);
    uint32_t packetNo = 0, graphID = 1;
    size_t packets = 0;
    const auto start = Clock::now();
    for (int i = 0; i < committed; ++i, ++graphID) {
        for (const auto& p : Stroke(rng, graphID, graphID - 1, packetNo, true)) {
            manager.PutFrame(p);
            ++packets;
        }
        if (i % 20 == 19) page.Draw(manager);  // the canvas redraws as packets come
    }
    page.Draw(manager);
    if (packetsPerSecond) *packetsPerSecond = packets / SecondsSince(start);
    for (int i = 0; i < 5; ++i, ++graphID)
        for (const auto& p : Stroke(rng, graphID, 0, packetNo, false)) manager.PutFrame(p);
    page.Draw(manager);  // warm-up
    const auto timed = Clock::now();
    int frames = 0;
    while (SecondsSince(timed) < seconds) {
        page.Draw(manager);
        ++frames;
    }
    return 1000 * SecondsSince(timed) / frames;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    if (!gfx::initialize()) return 1;
    const double seconds = argc > 1 ? std::atof(argv[1]) : 2;
    double packetsPerSecond = 0;
    const double empty = RedrawMs(0, seconds, nullptr);
    const double after = RedrawMs(2000, seconds, &packetsPerSecond);
    std::printf("commit of 2000 strokes of %d points: %.0f packets/s taken and drawn\n",
                kPointsPerStroke, packetsPerSecond);
    std::printf(
        "redraw with 5 strokes in progress: %.3f ms on an empty page, %.3f ms after 2000 "
        "committed strokes, ratio %.2f (goal about 1)\n",
        empty, after, after / empty);
    return 0;
}
