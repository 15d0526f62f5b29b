// One sender and three receivers on a virtual clock with independent loss per receiver:
// every frame arrives intact and in order, repairs follow the reports, and what cannot be
// repaired is abandoned as lost, never delivered damaged.
#include <gtest/gtest.h>

#include <ostream>

#include "tests/LibNET/rm/RmVirtualNetwork.h"

namespace {

using rmtest::VirtualNetwork;

uint32_t VaryingLength(uint32_t i) { return 4 + (i * 7919u) % 9000; }

struct Profile {
    const char* name;
    uint16_t k;
    float factor;
    int horizon;
    int adaptive;
};

struct LossCase {
    double loss;
    Profile profile;
};

void PrintTo(const LossCase& c, std::ostream* out) {
    *out << c.profile.name << " k=" << c.profile.k << " factor=" << c.profile.factor
         << " loss=" << c.loss;
}

class SimulationTest : public ::testing::TestWithParam<LossCase> {};

TEST_P(SimulationTest, EveryFrameArrivesIntactAndInOrder) {
    const LossCase c = GetParam();
    VirtualNetwork net;
    for (uint64_t seed : {1, 2, 3})
        net.AddReceiver(c.loss, seed * 7 + 1000 * c.loss, VaryingLength);
    RmSenderConfig config;
    config.session = 0xC0FFEE;
    config.kbps = 20000;
    config.windowSeconds = 2;
    config.flush = 1;
    config.horizonMode = c.profile.horizon;
    config.repairFactor = c.profile.factor;
    config.payloadSize = 1400;
    config.k = c.profile.k;
    config.adaptiveRate = c.profile.adaptive;
    ASSERT_TRUE(net.sender.Start(config, &net));
    for (auto& r : net.receivers) ASSERT_TRUE(r->engine.Start(20000, 2, 1400, c.profile.k));

    const uint32_t frames = 400;
    net.SendFrames(frames, VaryingLength, 1400);
    for (auto& r : net.receivers) {
        EXPECT_EQ(r->checker.framesDelivered, frames);
        EXPECT_EQ(r->checker.damaged, 0u);
        EXPECT_EQ(r->checker.outOfOrder, 0u);
        EXPECT_EQ(r->checker.skipped, 0u);
        EXPECT_EQ(r->checker.incomplete, 0u);
        EXPECT_EQ(r->checker.sessions, 1u);
        EXPECT_EQ(r->losses.payloadsLost, 0u);
        if (c.loss == 0) {
            EXPECT_EQ(r->reportsSent, 0u);
        } else if (c.profile.factor == 1.0f || c.loss >= 0.2) {
            EXPECT_GT(r->reportsSent, 0u);  // no proactive parity, or more loss than it covers
        }
    }
    if (c.loss == 0) {
        EXPECT_EQ(net.reports, 0u);
    }
    net.sender.Stop();
}

constexpr Profile kScreen{"screen", 16, 1.2f, 1, 0};
constexpr Profile kFileCast{"filecast", 96, 1.0f, 1, 1};

INSTANTIATE_TEST_SUITE_P(LossPerReceiver, SimulationTest,
                         ::testing::Values(LossCase{0, kScreen}, LossCase{0.01, kScreen},
                                           LossCase{0.05, kScreen}, LossCase{0.20, kScreen},
                                           LossCase{0, kFileCast}, LossCase{0.01, kFileCast},
                                           LossCase{0.05, kFileCast}, LossCase{0.20, kFileCast}),
                         [](const auto& info) {
                             return std::string(info.param.profile.name) + "_" +
                                    std::to_string(static_cast<int>(info.param.loss * 100)) + "pct";
                         });

// Repairs never reach a receiver whose reports are all lost: what parity cannot cover is
// abandoned when its group leaves the window, reported as lost, and the frames around it
// are dropped or delivered whole.
TEST(SimulationAbandon, UnrepairableLossIsReportedAndNeverDeliveredDamaged) {
    VirtualNetwork net;
    auto& deaf = net.AddReceiver(0.2, 99, VaryingLength);
    deaf.reportsLost = true;
    auto& fine = net.AddReceiver(0.0, 5, VaryingLength);
    RmSenderConfig config;
    config.session = 7;
    config.kbps = 20000;
    config.windowSeconds = 1;
    config.flush = 1;
    config.repairFactor = 1.2f;
    config.payloadSize = 1400;
    config.k = 16;
    ASSERT_TRUE(net.sender.Start(config, &net));
    for (auto& r : net.receivers) ASSERT_TRUE(r->engine.Start(20000, 1, 1400, 16));
    const uint32_t frames = 600;
    net.SendFrames(frames, VaryingLength, 1400, 30000);
    EXPECT_EQ(fine.checker.framesDelivered, frames);
    EXPECT_EQ(fine.checker.damaged, 0u);
    EXPECT_GT(deaf.losses.payloadsLost, 0u);
    EXPECT_EQ(deaf.checker.damaged, 0u) << "a frame with a lost payload was delivered";
    EXPECT_EQ(deaf.checker.outOfOrder, 0u);
    EXPECT_GT(deaf.checker.skipped, 0u);
    EXPECT_EQ(deaf.checker.framesDelivered + deaf.checker.skipped, deaf.checker.nextIndex);
    EXPECT_GT(deaf.checker.framesDelivered, frames / 10);
    net.sender.Stop();
}

// 70,000 one-packet groups: group and sequence numbers wrap, with loss and repairs.
TEST(SimulationWrap, GroupAndSequenceNumbersWrapUnderLoss) {
    VirtualNetwork net;
    auto fixed = [](uint32_t) { return 100u; };
    net.AddReceiver(0.05, 11, fixed);
    RmSenderConfig config;
    config.session = 3;
    // Until a round trip is measured, rounds last 2 s; a lost first report costs 4 s, so the
    // window holds 8 s (20,480 groups).
    config.kbps = 2000;
    config.windowSeconds = 8;
    config.flush = 1;
    config.repairFactor = 1.0f;
    config.payloadSize = 100;
    config.k = 1;
    ASSERT_TRUE(net.sender.Start(config, &net));
    ASSERT_TRUE(net.receivers[0]->engine.Start(2000, 8, 100, 1));
    // One frame per packet: queue and send each alone.
    std::vector<uint8_t> frame;
    const uint32_t frames = 70000;
    for (uint32_t i = 0; i < frames; ++i) {
        rmtest::FillFrame(i, frame, 100);
        while (net.sender.QueuePayload(frame.data(), 100, 1, 1, 0) ==
               CRmSenderEngine::Queued::kFull) {
            net.sender.Step();
        }
        net.sender.Step();
    }
    for (int i = 0; i < 1000000 && !net.AllDelivered(frames); ++i) net.sender.Step();
    const auto& r = *net.receivers[0];
    EXPECT_EQ(r.checker.framesDelivered, frames);
    EXPECT_EQ(r.checker.damaged, 0u);
    EXPECT_EQ(r.losses.payloadsLost, 0u);
    EXPECT_GT(net.sender.PacketsSent(), 65536u);
    net.sender.Stop();
}

}  // namespace
