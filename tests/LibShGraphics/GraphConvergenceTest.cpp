// Convergence: a recorded session fed to canvases in different arrival orders leaves
// pixel-identical fixed layers, also when packets are lost and sent again from the lost packet
// number on (the answer to a lost-packet request). Two sessions: opaque strokes of two
// drawers; and one that reads and rewrites the picture (a fill after overlapping strokes, a
// region cut, an eraser, a highlighter, a background colour) with shapes of the canvas's own,
// which that canvas commits on their echoes while another canvas rebuilds them from packets.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "tests/LibShGraphics/ManagerFixture.h"

namespace wbsession {
namespace {

inline constexpr uint32_t kObserver = 0x0400C80A;  // 10.200.0.4, draws nothing
inline constexpr int kRegionCut = 44, kHighlighter = 32, kBrush = 50, kEraser = 52;

// A shape the canvas's own user drew (the teacher's): made and finished locally, and handed
// to the manager before the echo of its packets comes back.
struct OwnShape {
    int type;
    uint32_t color;
    int width;
    std::vector<wb::WbPoint> points;
    uint32_t graphNo;
};

// Each drawer's packets in sending order; graph ids and finish numbers as the server gave them.
struct Session {
    std::vector<Packet> a, b, own;  // own: the echoes of the teacher's packets
    std::vector<OwnShape> ownShapes;
    uint32_t finishCount = 0;

    static Session PictureRewrites() {
        Session s(0);
        Drawer da(kStudentA), db(kStudentB), dt(kTeacher);
        uint32_t id = 1;
        auto next = [&] { return Ids{id++, s.finishCount++}; };
        auto own = [&](int type, uint32_t color, int width, std::vector<wb::WbPoint> points) {
            append(s.own, dt.Stroke(next(), type, color, width, points));
            s.ownShapes.push_back({type, color, width, std::move(points), dt.LastGraphNo()});
        };
        append(s.a, da.Stroke(next(), kPencil, kRedWord, 14,
                              {{5, 20}, {30, 40}, {50, 50}, {70, 60}, {95, 80}}));
        append(s.b, db.Stroke(next(), kLine, kBlueWord, 12, {{0, 80}, {50, 50}, {100, 20}}));
        own(kPencil, kGreenWord, 10, {{50, 0}, {48, 40}, {52, 70}, {50, 100}});
        // The fill reads the picture the three strokes left.
        append(s.a, da.Stroke(next(), kFloodFill, 0x00FFFF, 1, {{10, 90}, {10, 90}}));
        append(s.b, db.Stroke(next(), kRegionCut, kRedWord, 1, {{60, 60}, {75, 75}, {90, 90}}));
        append(s.a, da.Stroke(next(), kEraser, kRedWord, 10, {{5, 50}, {40, 45}, {95, 50}}));
        own(kHighlighter, kBlueWord, 16, {{10, 10}, {50, 30}, {90, 10}});
        s.b.push_back(db.BackgroundColor(next(), 0x808080));
        append(s.a, da.Stroke(next(), kPencil, 0xFF00FF, 6, {{20, 95}, {50, 70}, {80, 95}}));
        own(kBrush, kRedWord, 8, {{10, 60}, {50, 62}, {90, 60}});
        append(s.b, db.Stroke(next(), kPencil, kGreenWord, 9, {{30, 5}, {60, 30}, {90, 5}}));
        return s;
    }

    explicit Session(int) {}
    Session() {
        Drawer da(kStudentA), db(kStudentB);
        uint32_t id = 1;
        auto next = [&] { return Ids{id++, finishCount++}; };
        append(a, da.Stroke(next(), kPencil, kRedWord, 10, {{5, 5}, {40, 50}, {70, 60}, {95, 95}}));
        append(b, db.Stroke(next(), kLine, kBlueWord, 8, {{0, 50}, {50, 52}, {100, 50}}));
        append(a, da.Stroke(next(), kPencil, kGreenWord, 14, {{50, 0}, {52, 40}, {50, 100}}));
        b.push_back(db.BackgroundColor(next(), 0x808080));
        append(b, db.Stroke(next(), kPencil, kRedWord, 6, {{95, 5}, {60, 40}, {30, 70}, {5, 95}}));
        append(a, da.Stroke(next(), kLine, kBlueWord, 12, {{20, 80}, {50, 60}, {80, 20}}));
        append(b, db.Stroke(next(), kPencil, 0x00FFFF, 9, {{10, 30}, {50, 48}, {90, 30}}));
        append(a, da.Stroke(next(), kPencil, 0xFF00FF, 5, {{30, 10}, {48, 50}, {30, 90}}));
    }
    std::vector<Packet> All() const {
        std::vector<Packet> all = a;
        all.insert(all.end(), b.begin(), b.end());
        all.insert(all.end(), own.begin(), own.end());
        return all;
    }
    static void append(std::vector<Packet>& to, const std::vector<Packet>& from) {
        to.insert(to.end(), from.begin(), from.end());
    }
};

// The canvas's part in a background colour: the back layer takes the colour and the fixed
// layer is composed again from the back and fore layers.
struct PaintingDelegate : RecordingDelegate {
    void SetBkColorByPacket(std::span<const uint8_t> payload) override {
        RecordingDelegate::SetBkColorByPacket(payload);
        if (payload.size() < 4 || !back || !fore || !fixed) return;
        const uint32_t word = payload[0] | payload[1] << 8 | payload[2] << 16;
        const fnd::Ref<UIColor> color = UIColor::colorWithRedGreenBlueAlpha(
            (word & 0xFF) / 255.0, ((word >> 8) & 0xFF) / 255.0, ((word >> 16) & 0xFF) / 255.0, 1);
        const CGRect all{{0, 0}, size};
        back->getContext()->setFillColorWithColor(color.get());
        back->getContext()->fillRect(all);
        fixed->getContext()->drawLayerInRect(all, back);
        fixed->getContext()->drawLayerInRect(all, fore);
    }
    CGLayer *back = nullptr, *fore = nullptr, *fixed = nullptr;
    CGSize size;
};

class GraphConvergenceTest : public ManagerFixture {
protected:
    // Feeds the packets to a canvas of the member at `local`, redrawing every few as a canvas
    // does, and returns the fixed layer. The teacher's canvas holds its own shapes from the
    // start, as they were drawn before any echo came back.
    fnd::Data Run(const Session& s, const std::vector<Packet>& arrival, uint32_t local = kTeacher) {
        Fresh();
        back->getContext()->setFillColorWithColor(UIColor::whiteColor().get());
        back->getContext()->fillRect({{0, 0}, {kSide, kSide}});
        painter = PaintingDelegate();
        painter.back = back.get();
        painter.fore = fore.get();
        painter.fixed = fixed.get();
        painter.size = {kSide, kSide};
        manager().SetDelegate(&painter);
        manager().SetLocalInterFace(local);
        if (local == kTeacher)
            for (const OwnShape& own : s.ownShapes)
                manager().InsertSelfGraph2GraphList(DrawnHere(own), own.type, own.graphNo, false);
        for (size_t i = 0; i < arrival.size(); ++i) {
            Feed(arrival[i]);
            if (i % 5 == 4) Draw();
        }
        Draw();
        EXPECT_EQ(manager().GetFinishNo(), s.finishCount);
        EXPECT_TRUE(manager().IsAllItemsFinished());
        return gfx::imageData(gfx::imageFromLayer(fixed.get()).get(),
                              PixelFormat::RGBA8888Premultiplied);
    }

    // The own shape as the canvas made it: the tool's shape fed the touches.
    std::unique_ptr<ShGraph> DrawnHere(const OwnShape& own) {
        std::unique_ptr<ShGraph> shape = shapes.makeForTool(own.type, kSide, kSide);
        EXPECT_NE(shape, nullptr);
        shape->setWidth(own.width);
        shape->setColor(UIColor::colorWithRedGreenBlueAlpha((own.color & 0xFF) / 255.0,
                                                            ((own.color >> 8) & 0xFF) / 255.0,
                                                            ((own.color >> 16) & 0xFF) / 255.0, 1));
        shape->setOwnerIP(kTeacher);
        shape->setDrawerIP(kTeacher);
        for (size_t i = 0; i < own.points.size(); ++i) {
            const int action = i == 0                       ? kShTouchDown
                               : i + 1 == own.points.size() ? kShTouchUp
                                                            : kShTouchMove;
            CGRect clip = CGRectZero;
            shape->addPointPointClipRectFrom(
                action, {CGFloat(own.points[i].x), CGFloat(own.points[i].y)}, &clip, kShFromLocal);
        }
        EXPECT_TRUE(shape->isFinished());
        return shape;
    }

    // Both drawers' lists merged at random, each keeping its own order.
    static std::vector<Packet> Interleave(std::vector<Packet> x, std::vector<Packet> y,
                                          std::mt19937& rng) {
        std::vector<Packet> out;
        size_t i = 0, j = 0;
        while (i < x.size() || j < y.size()) {
            const bool fromX = j == y.size() || (i < x.size() && rng() % 2 == 0);
            out.push_back(fromX ? x[i++] : y[j++]);
        }
        return out;
    }

    Session session;
    Session rewrites = Session::PictureRewrites();
    PaintingDelegate painter;
};

TEST_F(GraphConvergenceTest, ShuffledArrivalsGiveIdenticalFixedLayers) {
    for (const Session* s : {&session, &rewrites}) {
        SCOPED_TRACE(s == &session ? "opaque strokes" : "picture rewrites");
        const fnd::Data reference = Run(*s, s->All(), kObserver);
        Fresh();
        ASSERT_NE(reference, gfx::imageData(gfx::imageFromLayer(fixed.get()).get(),
                                            PixelFormat::RGBA8888Premultiplied));
        for (const unsigned seed : {1u, 2u, 3u, 4u}) {
            for (const uint32_t local : {kObserver, kTeacher}) {
                SCOPED_TRACE(std::to_string(seed) + (local == kTeacher ? " teacher" : " observer"));
                std::mt19937 rng(seed);
                std::vector<Packet> arrival = s->All();
                std::shuffle(arrival.begin(), arrival.end(), rng);
                EXPECT_TRUE(Run(*s, arrival, local) == reference);
            }
        }
    }
}

TEST_F(GraphConvergenceTest, LostPacketsSentAgainGiveIdenticalFixedLayers) {
    struct Row {
        unsigned seed;
        std::vector<uint32_t> lostA, lostB;  // packet numbers lost on the first delivery
    };
    const Row rows[] = {
        {5, {1}, {2}},            // a point of each drawer's first shape
        {6, {3, 7}, {0}},         // a finish packet, a point; a begin
        {7, {12}, {5, 6, 7, 8}},  // the last packet; a run across two shapes
    };
    auto firstDelivery = [](const std::vector<Packet>& sent, const std::vector<uint32_t>& lost) {
        std::vector<Packet> out;
        for (const Packet& p : sent)
            if (std::find(lost.begin(), lost.end(), HeaderOf(p).nPacketNo) == lost.end())
                out.push_back(p);
        return out;
    };
    // From the first lost number on, everything again, in the sender's order.
    auto resent = [](const std::vector<Packet>& sent, const std::vector<uint32_t>& lost) {
        const uint32_t from = *std::min_element(lost.begin(), lost.end());
        std::vector<Packet> out;
        for (const Packet& p : sent)
            if (HeaderOf(p).nPacketNo >= from) out.push_back(p);
        return out;
    };
    for (const Session* s : {&session, &rewrites}) {
        SCOPED_TRACE(s == &session ? "opaque strokes" : "picture rewrites");
        const fnd::Data reference = Run(*s, s->All(), kObserver);
        for (const Row& row : rows) {
            for (const uint32_t local : {kObserver, kTeacher}) {
                SCOPED_TRACE(std::to_string(row.seed) +
                             (local == kTeacher ? " teacher" : " observer"));
                std::mt19937 rng(row.seed);
                std::vector<Packet> arrival = firstDelivery(s->a, row.lostA);
                const auto rest = firstDelivery(s->b, row.lostB);
                arrival.insert(arrival.end(), rest.begin(), rest.end());
                arrival.insert(arrival.end(), s->own.begin(), s->own.end());
                std::shuffle(arrival.begin(), arrival.end(), rng);
                const auto again =
                    Interleave(resent(s->a, row.lostA), resent(s->b, row.lostB), rng);
                arrival.insert(arrival.end(), again.begin(), again.end());
                EXPECT_TRUE(Run(*s, arrival, local) == reference);
            }
        }
    }
}

}  // namespace
}  // namespace wbsession
