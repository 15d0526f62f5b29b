// Convergence: a recorded two-drawer session fed to canvases in different arrival orders
// leaves pixel-identical fixed layers, also when packets are lost and sent again from the
// lost packet number on (the answer to a lost-packet request).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "tests/LibShGraphics/ManagerFixture.h"

namespace wbsession {
namespace {

// Each drawer's packets in sending order; graph ids and finish numbers as the server gave them.
struct Session {
    std::vector<Packet> a, b;
    uint32_t finishCount = 0;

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
        return all;
    }
    static void append(std::vector<Packet>& to, const std::vector<Packet>& from) {
        to.insert(to.end(), from.begin(), from.end());
    }
};

class GraphConvergenceTest : public ManagerFixture {
protected:
    // Feeds the packets, redrawing every few as a canvas does, and returns the fixed layer.
    fnd::Data Run(const std::vector<Packet>& arrival) {
        Fresh();
        for (size_t i = 0; i < arrival.size(); ++i) {
            Feed(arrival[i]);
            if (i % 5 == 4) Draw();
        }
        Draw();
        EXPECT_EQ(manager().GetFinishNo(), session.finishCount);
        EXPECT_TRUE(manager().IsAllItemsFinished());
        return gfx::imageData(gfx::imageFromLayer(fixed.get()).get(),
                              PixelFormat::RGBA8888Premultiplied);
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
};

TEST_F(GraphConvergenceTest, ShuffledArrivalsGiveIdenticalFixedLayers) {
    const fnd::Data reference = Run(session.All());
    Fresh();
    ASSERT_NE(reference, gfx::imageData(gfx::imageFromLayer(fixed.get()).get(),
                                        PixelFormat::RGBA8888Premultiplied));
    for (const unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        std::vector<Packet> arrival = session.All();
        std::shuffle(arrival.begin(), arrival.end(), rng);
        EXPECT_TRUE(Run(arrival) == reference);
    }
}

TEST_F(GraphConvergenceTest, LostPacketsSentAgainGiveIdenticalFixedLayers) {
    const fnd::Data reference = Run(session.All());
    struct Row {
        unsigned seed;
        std::vector<uint32_t> lostA, lostB;  // packet numbers lost on the first delivery
    };
    const Row rows[] = {
        {5, {1}, {2}},            // a point of each drawer's first shape
        {6, {3, 7}, {0}},         // a finish packet, a point; a begin
        {7, {12}, {5, 6, 7, 8}},  // the last packet; a run across two shapes
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.seed);
        std::mt19937 rng(row.seed);
        auto firstDelivery = [](const std::vector<Packet>& sent,
                                const std::vector<uint32_t>& lost) {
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
        std::vector<Packet> arrival = firstDelivery(session.a, row.lostA);
        const auto rest = firstDelivery(session.b, row.lostB);
        arrival.insert(arrival.end(), rest.begin(), rest.end());
        std::shuffle(arrival.begin(), arrival.end(), rng);
        const auto again =
            Interleave(resent(session.a, row.lostA), resent(session.b, row.lostB), rng);
        arrival.insert(arrival.end(), again.begin(), again.end());
        EXPECT_TRUE(Run(arrival) == reference);
    }
}

}  // namespace
}  // namespace wbsession
