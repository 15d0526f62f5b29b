// The sender engine on a virtual clock: packing, parity per group, flushes, queries, repairs
// for the worst receiver, malformed loss reports, pacing and the adaptive rate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Library/LibNET/RmSenderEngine.h"

namespace rm_sender_test {

using Bytes = std::vector<uint8_t>;

struct Sent {
    bool query;
    _ADAPTIVE_FEC_PACKET header;  // data and parity
    _RM_QUERY_PACKET q;           // queries
    Bytes payload;
    double at;
};

class ScriptWorld : public IRmSenderWorld {
public:
    double now = 5000;
    bool running = true;
    std::vector<Sent> sent;

    double NowMs() override { return now; }
    int sleeps = 0;
    void SleepMs(uint32_t ms) override {
        now += ms;
        ++sleeps;
    }
    void WaitForWork(uint32_t ms) override { now += ms; }
    void OnQueueSpace(int) override {}
    bool Running() override { return running; }
    bool SendData(std::span<const uint8_t> packet) override {
        Sent s{false, {}, {}, Bytes(packet.begin() + rm::kFecHeaderSize, packet.end()), now};
        EXPECT_TRUE(rm::ReadFecHeader(packet, s.header));
        sent.push_back(s);
        return true;
    }
    bool SendQuery(std::span<const uint8_t> packet) override {
        Sent s{true, {}, {}, {}, now};
        EXPECT_TRUE(rm::ReadQuery(packet, s.q));
        sent.push_back(s);
        return true;
    }
    int CountData(int k, bool parity) const {
        int n = 0;
        for (const Sent& s : sent) n += !s.query && ((s.header.byIndexInGroup >= k) == parity);
        return n;
    }
    const Sent* LastQuery() const {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
            if (it->query) return &*it;
        }
        return nullptr;
    }
};

// Loss report bytes for the given round and entries; `declared` overrides the count field.
Bytes Report(uint32_t session, uint32_t clock, uint16_t round,
             std::vector<std::pair<uint16_t, uint8_t>> entries, int declared = -1) {
    Bytes out(12);
    CByteWriter w(out);
    w.WriteU32(session);
    w.WriteU32(clock);
    w.WriteU16(round);
    w.WriteU16(static_cast<uint16_t>(declared >= 0 ? declared : entries.size()));
    for (auto [g, m] : entries) {
        out.push_back(static_cast<uint8_t>(g));
        out.push_back(static_cast<uint8_t>(g >> 8));
        out.push_back(m);
    }
    return out;
}

struct Chunk {
    uint16_t length;
    bool first, last;
};

std::vector<Chunk> Chunks(const Bytes& payload) {
    std::vector<Chunk> out;
    size_t at = 0;
    while (at + 2 <= payload.size()) {
        const uint16_t head = static_cast<uint16_t>(payload[at] | payload[at + 1] << 8);
        out.push_back({static_cast<uint16_t>(head & rm::kChunkLengthMask),
                       (head & rm::kChunkFirstOfFrame) != 0, (head & rm::kChunkLastOfFrame) != 0});
        at += 2 + (head & rm::kChunkLengthMask);
        if (head & rm::kChunkLastInPacket) break;
    }
    return out;
}

class SenderTest : public ::testing::Test {
protected:
    void Start(uint16_t k, float factor, int adaptive = 0, uint16_t payloadSize = 1200,
               int flush = 1, float kbps = 8000) {
        RmSenderConfig config;
        config.session = 4242;
        config.kbps = kbps;
        config.windowSeconds = 2;
        config.flush = flush;
        config.repairFactor = factor;
        config.payloadSize = payloadSize;
        config.k = k;
        config.adaptiveRate = adaptive;
        ASSERT_TRUE(engine.Start(config, &world));
    }
    void Queue(size_t length, bool first = false, bool last = false) {
        Bytes data(length, 0x33);
        ASSERT_NE(engine.QueuePayload(data.data(), static_cast<uint16_t>(length), first, last, 0),
                  CRmSenderEngine::Queued::kFull);
    }
    // `count` payloads of `length`, the engine stepped after each.
    void QueueStepping(int count, size_t length) {
        for (int i = 0; i < count; ++i) {
            Queue(length);
            engine.Step();
        }
    }
    // Steps until the next query has gone out; returns it.
    const Sent& NextQuery() {
        const size_t before = world.sent.size();
        for (int i = 0; i < 100000; ++i) {
            engine.Step();
            for (size_t j = before; j < world.sent.size(); ++j) {
                if (world.sent[j].query) return world.sent[j];
            }
        }
        ADD_FAILURE() << "no query";
        return world.sent.back();
    }
    void TearDown() override { engine.Stop(); }

    ScriptWorld world;
    CRmSenderEngine engine;
};

TEST_F(SenderTest, FrameBecomesMarkedPayloadsAloneOrPackedTogether) {
    Start(16, 1.0);
    RmFrameCutter cutter(3000, 1200);
    RmFrameCutter::Piece piece;
    std::vector<RmFrameCutter::Piece> pieces;
    while (cutter.Next(piece)) pieces.push_back(piece);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].length, 1200);
    EXPECT_EQ(pieces[2].length, 600);
    EXPECT_TRUE(pieces[0].first && !pieces[0].last && !pieces[1].first && !pieces[1].last);
    EXPECT_TRUE(pieces[2].last && !pieces[2].first);

    // Alone in the queue: each its own packet.
    for (const auto& p : pieces) {
        Queue(p.length, p.first, p.last);
        engine.Step();
    }
    ASSERT_EQ(world.sent.size(), 3u);
    EXPECT_EQ(world.sent[0].payload.size(), 1202u);
    EXPECT_EQ(world.sent[2].payload.size(), 602u);
    EXPECT_TRUE(Chunks(world.sent[0].payload)[0].first);
    EXPECT_TRUE(Chunks(world.sent[2].payload)[0].last);
    // Several small ones queued together share one packet.
    Queue(100, true, false);
    Queue(200, false, false);
    Queue(300, false, true);
    engine.Step();
    ASSERT_EQ(world.sent.size(), 4u);
    const auto chunks = Chunks(world.sent[3].payload);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(world.sent[3].payload.size(), 606u);
    EXPECT_EQ(chunks[0].length, 100);
    EXPECT_TRUE(chunks[0].first && !chunks[0].last);
    EXPECT_EQ(chunks[1].length, 200);
    EXPECT_TRUE(!chunks[1].first && !chunks[1].last);
    EXPECT_EQ(chunks[2].length, 300);
    EXPECT_TRUE(chunks[2].last);
    for (uint16_t i = 0; i < 4; ++i) EXPECT_EQ(world.sent[i].header.wSequence, i);
    EXPECT_EQ(engine.QueuePayload(nullptr, 1201, 0, 0, 0), CRmSenderEngine::Queued::kTooLong);
}

// The queue holds 16 payloads unless the session asks for a share of its rate: the file cast's
// 50 ms at 800 Mbit/s is thousands of payloads, a slow session keeps 16, and a huge share is
// capped. Each queue takes exactly its depth before it reports full, and one packet sent
// frees one buffer.
TEST_F(SenderTest, TheSendQueueHoldsTheAskedShareOfTheRate) {
    struct Case {
        float kbps;
        float seconds;
        int buffers;
    };
    const Case cases[] = {{781250, 0, 16},        // not asked
                          {781250, 0.05f, 3472},  // 5,000,000 bytes of 1,440-byte payloads
                          {2048, 0.05f, 16},      // 13,107 bytes: fewer than 16 payloads
                          {781250, 60, 8192}};    // capped
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kbps << " kbit/s, " << c.seconds << " s");
        RmSenderConfig config;
        config.session = 4242;
        config.kbps = c.kbps;
        config.windowSeconds = 1;
        config.payloadSize = 1440;
        config.k = 96;
        config.queueSeconds = c.seconds;
        ASSERT_TRUE(engine.Start(config, &world));
        EXPECT_EQ(engine.QueueBuffers(), c.buffers);
        const Bytes data(1440, 0x5A);
        int queued = 0;
        while (queued <= c.buffers &&
               engine.QueuePayload(data.data(), 1440, 0, 0, 0) != CRmSenderEngine::Queued::kFull)
            ++queued;
        EXPECT_EQ(queued, c.buffers);
        engine.Step();
        EXPECT_NE(engine.QueuePayload(data.data(), 1440, 0, 0, 0), CRmSenderEngine::Queued::kFull);
        EXPECT_EQ(engine.QueuePayload(data.data(), 1440, 0, 0, 0), CRmSenderEngine::Queued::kFull);
        engine.Stop();
    }
}

TEST_F(SenderTest, ParityFollowsEachGroupByTheRepairFactor) {
    struct Case {
        float factor;
        int parity;
    } cases[] = {{1.2f, 4}, {1.0f, 0}, {1.5f, 8}};
    for (const Case& c : cases) {
        ScriptWorld local;
        CRmSenderEngine sender;
        RmSenderConfig config;
        config.session = 1;
        config.kbps = 8000;
        config.windowSeconds = 1;
        config.repairFactor = c.factor;
        config.payloadSize = 100;
        config.k = 16;
        ASSERT_TRUE(sender.Start(config, &local));
        const Bytes data(100, 1);
        for (int i = 0; i < 32; ++i) {
            sender.QueuePayload(data.data(), 100, 0, 0, 0);
            sender.Step();
        }
        EXPECT_EQ(local.CountData(16, false), 32) << c.factor;
        EXPECT_EQ(local.CountData(16, true), 2 * c.parity) << c.factor;
        sender.Stop();
    }
}

TEST_F(SenderTest, IdleGroupIsCompletedWithFlushPackets) {
    Start(4, 1.25);
    Queue(10);
    engine.Step();
    for (int i = 0; i < 50 && world.sent.size() < 5; ++i) engine.Step();
    ASSERT_EQ(world.sent.size(), 5u);  // data, three flushes, one parity
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(world.sent[i].payload, (Bytes{0x00, 0x80})) << i;
        EXPECT_GE(world.sent[i].at - world.sent[i - 1].at, 125) << i;  // 500 / k ms apart
    }
    EXPECT_EQ(world.sent[4].header.byIndexInGroup, 4);
    EXPECT_EQ(engine.FlushPackets(), 3u);
    // Complete: no further flushes.
    for (int i = 0; i < 20; ++i) engine.Step();
    EXPECT_EQ(world.CountData(4, false), 4);
}

TEST_F(SenderTest, QueriesNameTheNewestGroupAndRoundsLastTwoSecondsUnmeasured) {
    Start(4, 1.0, 0, 1200, 0);
    QueueStepping(4, 10);
    const Sent& first = NextQuery();
    EXPECT_EQ(first.q.dwSessionId, 4242u);
    EXPECT_EQ(first.q.wRound, 1);
    EXPECT_EQ(first.q.wNewestGroup, 1);  // group 0 holds all k: its successor
    EXPECT_NEAR(first.at - 5000, 2000, 1);
    const double at = first.at;
    const Sent& second = NextQuery();
    EXPECT_EQ(second.q.wRound, 2);
    EXPECT_NEAR(second.at - at, 2000, 1);
}

// The first query's round starts with no round trip known; its first report measures one, and
// a receiver whose repairs were lost again is asked anew after twice that, not 2 s later.
TEST_F(SenderTest, TheFirstMeasuredRoundTripEndsItsRound) {
    Start(16, 1.2, 0, 100, 0);
    QueueStepping(16, 100);
    const Sent first = NextQuery();
    world.now += 30;
    engine.OnLossReport(Report(4242, first.q.dwClock, first.q.wRound, {{0, 3}}), world.now);
    const Sent second = NextQuery();
    EXPECT_EQ(second.q.wRound, 2);
    EXPECT_NEAR(second.at - first.at, 60, 5) << "twice the measured 30 ms";
    EXPECT_EQ(engine.RoundTimeoutMs(), 60u);
}

// A caller with nothing more to send has the receivers asked right after its last packet (and
// that group's parity) leaves, whether it said so before or after that; a round no one answers
// then is asked again after 250 ms, not 2 s, until more data comes.
TEST_F(SenderTest, QueryWhenSentAsksAsSoonAsThePayloadsAreOut) {
    for (const bool stepFirst : {false, true}) {
        SCOPED_TRACE(stepFirst ? "asked after they left" : "asked while queued");
        world = ScriptWorld{};
        Start(4, 1.25, 0, 1200, 0);
        for (int i = 0; i < 4; ++i) {
            Queue(1200);
            if (stepFirst) engine.Step();
        }
        engine.QueryWhenSent();
        const Sent first = NextQuery();
        ASSERT_EQ(world.CountData(4, false), 4);
        ASSERT_EQ(world.CountData(4, true), 1);
        ASSERT_FALSE(world.sent[4].query);
        EXPECT_LT(first.at - world.sent[4].at, 5) << "not at the round's end, 2 s on";
        EXPECT_EQ(first.q.wNewestGroup, 1);
        const Sent second = NextQuery();
        EXPECT_NEAR(second.at - first.at, 250, 1) << "unanswered";
        Queue(1200);
        const Sent third = NextQuery();  // ends the round under way
        EXPECT_NEAR(NextQuery().at - third.at, 2000, 1) << "data came again";
        engine.Stop();
    }
}

TEST_F(SenderTest, RepairsServeTheWorstReceiverOncePerRound) {
    Start(16, 1.2, 0, 100, 0);
    QueueStepping(16, 100);
    const Sent query = NextQuery();
    const size_t before = world.sent.size();
    engine.OnLossReport(Report(4242, query.q.dwClock, query.q.wRound, {{0, 3}}), world.now);
    engine.Step();
    EXPECT_EQ(world.sent.size() - before, 4u);  // (int)(1.2 * 3 + 0.9)
    engine.OnLossReport(Report(4242, query.q.dwClock, query.q.wRound, {{0, 5}}), world.now);
    engine.Step();
    EXPECT_EQ(world.sent.size() - before, 6u);  // 6 for the worst receiver: 2 more
    engine.OnLossReport(Report(4242, query.q.dwClock, query.q.wRound, {{0, 2}}), world.now);
    engine.Step();
    EXPECT_EQ(world.sent.size() - before, 6u + 0u) << "a smaller ask in the same round";
    // Repairs are parity rows not sent before.
    for (size_t i = before; i < world.sent.size(); ++i) {
        EXPECT_EQ(world.sent[i].header.byIndexInGroup, 16 + 4 + (i - before));
    }
    // A report for an older round samples the round trip but repairs nothing.
    NextQuery();
    engine.OnLossReport(Report(4242, query.q.dwClock, query.q.wRound, {{0, 9}}), world.now);
    engine.Step();
    EXPECT_EQ(engine.Dropped(CRmSenderEngine::Drop::kOldRound), 1u);
    EXPECT_EQ(world.CountData(16, true), 4 + 6);
}

TEST_F(SenderTest, MalformedOrForeignReportsAreDropped) {
    Start(16, 1.2, 0, 100, 0);
    QueueStepping(16, 100);
    const Sent query = NextQuery();
    const uint16_t round = query.q.wRound;
    Bytes seventeen = Report(4242, 0, round, {{0, 1}, {0, 1}});
    seventeen.resize(17);
    struct Case {
        const char* name;
        Bytes report;
        CRmSenderEngine::Drop reason;
    } cases[] = {
        {"n = 477", Report(4242, 0, round, std::vector<std::pair<uint16_t, uint8_t>>(477, {0, 1})),
         CRmSenderEngine::Drop::kMalformedReport},
        {"n = 2, 17 bytes", seventeen, CRmSenderEngine::Drop::kMalformedReport},
        {"count beyond the bytes", Report(4242, 0, round, {{0, 1}}, 2),
         CRmSenderEngine::Drop::kMalformedReport},
        {"head only", Bytes(11, 0), CRmSenderEngine::Drop::kMalformedReport},
        {"other session", Report(4243, 0, round, {{0, 1}}), CRmSenderEngine::Drop::kForeignReport},
    };
    for (const Case& c : cases) {
        const uint64_t dropped = engine.Dropped(c.reason);
        engine.OnLossReport(c.report, world.now);
        EXPECT_EQ(engine.Dropped(c.reason), dropped + 1) << c.name;
    }
    engine.Step();
    EXPECT_EQ(world.CountData(16, true), 4);  // only the group's own parity
}

// A report claiming more missing packets than a group holds is held to k: one bogus datagram
// must not buy 476 groups x 255 repairs.
TEST_F(SenderTest, ClaimsBeyondTheGroupSizeAreHeldToK) {
    Start(4, 1.0, 0, 100, 0);
    QueueStepping(4, 100);
    const Sent query = NextQuery();
    const size_t before = world.sent.size();
    engine.OnLossReport(Report(4242, query.q.dwClock, query.q.wRound, {{0, 255}}), world.now);
    engine.Step();
    EXPECT_EQ(world.sent.size() - before, 4u);
}

TEST_F(SenderTest, PacingSpacesPacketsAtTheConfiguredRate) {
    Start(16, 1.0, 0, 1000, 0, 1000);  // 1,000 kbit/s: a 1,013-byte packet takes 7.9 ms
    const double start = world.now;
    QueueStepping(100, 1000);
    const double expected = 99 * 1013 * 8 * 1000.0 / (1000 * 1024);
    EXPECT_NEAR(world.sent.back().at - start, expected, 2.0);
}

// Time the sender lost between packets (its thread waited for a core) is owed back up to
// 2 ms of the rate: held up 5 ms before every 20th packet (1.6 ms of the rate), it falls
// behind and never pauses; back from 100 ms idle it still sends no more than 2 ms ahead.
TEST_F(SenderTest, PacingOwesLostTimeBackUpToAShortBurst) {
    Start(16, 1.0, 0, 1000, 0, 100000);  // a 1,013-byte packet takes 0.079 ms
    const double packetMs = 1013 * 8 * 1000.0 / (100000 * 1024.0);
    for (int i = 0; i < 200; ++i) {
        if (i % 20 == 0) world.now += 5;
        Queue(1000);
        engine.Step();
    }
    EXPECT_EQ(world.sleeps, 0);

    world.now += 100;
    const double back = world.now;
    QueueStepping(200, 1000);
    EXPECT_GT(world.sleeps, 0);
    // The burst, and at most 2 ms of debt that a pause of whole milliseconds leaves unslept.
    EXPECT_GE(world.sent.back().at - back, 199 * packetMs - 2 - 2);
    EXPECT_LE(world.sent.back().at - back, 199 * packetMs);
}

TEST(RateControl, RepairShareLowersTheRateAndRoundsRaiseIt) {
    struct Case {
        uint32_t repairs;
        double factor;
    } cases[] = {{100, 1.075 - 0.5 * 100 / 512.0}, {60, 1.0}, {450, 1.075 - 0.4}};
    for (const Case& c : cases) {
        CRmRateControl rate;
        rate.Start(1000);
        for (int i = 0; i < 512; ++i) rate.CountPacketSent();
        rate.Decrease(c.repairs);
        EXPECT_NEAR(rate.Rate(), 1000 * c.factor, 1e-6) << c.repairs;
    }
    CRmRateControl rate;
    rate.Start(100);
    EXPECT_EQ(rate.Floor(), 100);
    EXPECT_EQ(rate.Ceiling(), 8192);
    rate.Increase(0xFFFFFFFF);
    EXPECT_EQ(rate.Rate(), 108);
    rate.Increase(100);
    EXPECT_NEAR(rate.Rate(), 108 + 8 * (13 - 3), 1e-9);
    for (int i = 0; i < 2000; ++i) rate.Increase(10);
    EXPECT_EQ(rate.Rate(), 8192);
    // Heavy loss shrinks the step, never below 2, and the rate never below the floor.
    for (int round = 0; round < 40; ++round) {
        for (int i = 0; i < 512; ++i) rate.CountPacketSent();
        rate.Decrease(512);
    }
    EXPECT_EQ(rate.Rate(), 100);
    EXPECT_EQ(rate.Step(), 2);
}

TEST_F(SenderTest, AdaptiveRateRisesOneStepPerRoundWithoutReports) {
    Start(4, 1.0, 1, 1200, 0, 200);
    std::vector<double> rates;
    for (int i = 0; i < 3; ++i) {
        NextQuery();
        rates.push_back(engine.CurrentRate());
    }
    EXPECT_EQ(rates, (std::vector<double>{208, 216, 224}));
    EXPECT_EQ(engine.RoundTimeoutMs(), 2000u);
}

}  // namespace rm_sender_test
