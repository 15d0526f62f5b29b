// The group encoder and decoder together: numbering, parity on demand, in-order hand-up,
// rebuilding, window flushes, 16-bit wrap, horizon mode and refused packets.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Library/LibNET/FecGroupDecoder.h"
#include "Library/LibNET/FecGroupEncoder.h"
#include "tests/LibNET/rm/GfOracle.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Drop = CFECGroupDecoder::Drop;

struct Event {
    enum Kind { kSession, kDecoded, kLost, kPacketLost } kind;
    uint16_t group;
    int index;    // index in group, or the missing count of kPacketLost
    Bytes bytes;  // decoded payload area

    std::string Describe() const {
        static const char* names[] = {"session", "decoded", "lost", "packet-lost"};
        return std::string(names[kind]) + " " + std::to_string(group) + "/" + std::to_string(index);
    }
};

class RecordingDecoder : public CFECGroupDecoder {
public:
    std::vector<Event> events;

    std::vector<std::string> Trace(bool withPacketLost = false) const {
        std::vector<std::string> out;
        for (const Event& e : events) {
            if (e.kind != Event::kPacketLost || withPacketLost) out.push_back(e.Describe());
        }
        return out;
    }

protected:
    void OnNewSession(uint32_t session) override {
        events.push_back({Event::kSession, 0, static_cast<int>(session), {}});
    }
    void OnPacketLost(uint16_t group, int missing) override {
        events.push_back({Event::kPacketLost, group, missing, {}});
    }
    void OnPayloadDecoded(uint16_t group, uint8_t index, std::span<const uint8_t> p) override {
        events.push_back({Event::kDecoded, group, index, Bytes(p.begin(), p.end())});
    }
    void OnPayloadLost(uint16_t group, uint8_t index) override {
        events.push_back({Event::kLost, group, index, {}});
    }
};

Bytes Payload(size_t length, uint8_t seed) {
    Bytes out(length);
    for (size_t i = 0; i < length; ++i) out[i] = static_cast<uint8_t>(seed * 31 + i * 7 + 1);
    return out;
}

Bytes Copy(std::span<const uint8_t> packet) { return Bytes(packet.begin(), packet.end()); }

// Packet of any layout, for refusals and wrap tests.
Bytes Packet(uint32_t session, uint16_t group, uint16_t oldest, uint8_t index, Bytes payload) {
    Bytes out(rm::kFecHeaderSize);
    _ADAPTIVE_FEC_PACKET header{session, 0, group, oldest, index};
    rm::WriteFecHeader(out, header);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

constexpr int kPayloadSpace = 64;

class FecGroupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(encoder.Create(0x1234, 8, 4, kPayloadSpace, 0));
        ASSERT_TRUE(decoder.Create(8, 4, kPayloadSpace));
    }
    // Places payloads of the given lengths; returns their data packets.
    std::vector<Bytes> Place(const std::vector<size_t>& lengths, uint8_t seed = 0) {
        std::vector<Bytes> packets;
        for (size_t i = 0; i < lengths.size(); ++i) {
            const Bytes p = Payload(lengths[i], static_cast<uint8_t>(seed + i));
            packets.push_back(
                Copy(encoder.EncodePayloadPacket(p.data(), static_cast<int>(p.size()), 0)));
        }
        return packets;
    }
    Bytes Parity(uint16_t group, uint8_t index) {
        std::span<uint8_t> packet;
        EXPECT_TRUE(encoder.EncodeFECPacket(group, index, packet));
        return Copy(packet);
    }

    CFECGroupEncoder encoder;
    RecordingDecoder decoder;
};

TEST_F(FecGroupTest, ParityOverUnequalPayloadsRebuildsAnyOneLoss) {
    const std::vector<size_t> lengths = {10, 30, 20, 5};
    const auto data = Place(lengths);
    const Bytes parity = Parity(0, 4);
    ASSERT_EQ(parity.size(), 41u);  // header + the longest payload

    // Byte-identical to the oracle over the zero-padded payloads.
    std::vector<Bytes> padded;
    for (size_t i = 0; i < 4; ++i) {
        Bytes p = Payload(lengths[i], static_cast<uint8_t>(i));
        p.resize(30, 0);
        padded.push_back(p);
    }
    EXPECT_EQ(Bytes(parity.begin() + 11, parity.end()), oracle::Parity(padded, 0, 30));

    for (int lost = 0; lost < 4; ++lost) {
        RecordingDecoder fresh;
        ASSERT_TRUE(fresh.Create(8, 4, kPayloadSpace));
        for (int i = 0; i < 4; ++i) {
            if (i != lost) {
                ASSERT_TRUE(fresh.DecodePacket(data[i]));
            }
        }
        ASSERT_TRUE(fresh.DecodePacket(parity));
        ASSERT_EQ(fresh.Trace(),
                  (std::vector<std::string>{"session 0/4660", "decoded 0/0", "decoded 0/1",
                                            "decoded 0/2", "decoded 0/3"}));
        Bytes expected = padded[lost];
        expected.resize(kPayloadSpace, 0);
        EXPECT_EQ(fresh.events[1 + lost].bytes, expected) << "lost " << lost;
    }
}

TEST_F(FecGroupTest, TwoLossesRebuiltFromTwoParityRows) {
    const auto data = Place({12, 40, 7, 33});
    ASSERT_TRUE(decoder.DecodePacket(data[0]));
    ASSERT_TRUE(decoder.DecodePacket(data[2]));
    ASSERT_TRUE(decoder.DecodePacket(Parity(0, 6)));
    ASSERT_TRUE(decoder.DecodePacket(Parity(0, 4)));
    ASSERT_EQ(decoder.Trace().size(), 5u);
    for (int i = 0; i < 4; ++i) {
        const Bytes& got = decoder.events[1 + i].bytes;
        const Bytes want = Bytes(data[i].begin() + 11, data[i].end());
        EXPECT_TRUE(std::equal(want.begin(), want.end(), got.begin())) << "index " << i;
    }
}

TEST_F(FecGroupTest, DataIsHandedUpInIndexOrder) {
    const auto data = Place({3, 3, 3, 3});
    ASSERT_TRUE(decoder.DecodePacket(data[2]));
    EXPECT_EQ(decoder.Trace().size(), 1u);  // index 2 waits for 0 and 1
    ASSERT_TRUE(decoder.DecodePacket(data[0]));
    ASSERT_TRUE(decoder.DecodePacket(data[1]));
    EXPECT_EQ(decoder.Trace(), (std::vector<std::string>{"session 0/4660", "decoded 0/0",
                                                         "decoded 0/1", "decoded 0/2"}));
}

TEST_F(FecGroupTest, JumpPastTheWindowGivesUpEveryHeldGroup) {
    auto first = Place({4, 4, 4, 4});
    ASSERT_TRUE(decoder.DecodePacket(first[1]));  // group 0: index 0 lost, 1 waits
    // A packet 8 (the window) groups ahead.
    ASSERT_TRUE(decoder.DecodePacket(Packet(0x1234, 8, 0, 0, Payload(4, 9))));
    const auto trace = decoder.Trace(true);
    std::vector<std::string> expected = {"session 0/4660", "lost 0/0", "decoded 0/1", "lost 0/2",
                                         "lost 0/3"};
    for (int g = 1; g <= 7; ++g) expected.push_back("packet-lost " + std::to_string(g) + "/4");
    EXPECT_EQ(trace, expected);  // group 8 waits behind the empty groups 1..7
    EXPECT_EQ(decoder.HeldGroups(), 8);
}

TEST_F(FecGroupTest, ParityRowsRunOutAfter128ThenRandomPacketsServe) {
    Place({5, 5, 5, 5});
    std::span<uint8_t> packet;
    for (int i = 0; i < 128; ++i) ASSERT_TRUE(encoder.EncodeFECPacket(0, packet)) << i;
    EXPECT_FALSE(encoder.EncodeFECPacket(0, packet));
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(encoder.GetRandomPacket(0, packet));
        _ADAPTIVE_FEC_PACKET header;
        ASSERT_TRUE(rm::ReadFecHeader(packet, header));
        EXPECT_LT(header.byIndexInGroup, 4 + 128);
        EXPECT_EQ(header.wGroup, 0);
    }
}

TEST_F(FecGroupTest, IncompleteGroupsGiveNoParityAndNoRandomPackets) {
    Place({5, 5});
    std::span<uint8_t> packet;
    EXPECT_FALSE(encoder.EncodeFECPacket(0, packet));
    EXPECT_FALSE(encoder.EncodeFECPacket(0, 4, packet));
    EXPECT_FALSE(encoder.GetRandomPacket(0, packet));
}

TEST_F(FecGroupTest, EncoderGroupsWrapAtSixteenBits) {
    CFECGroupEncoder small;
    ASSERT_TRUE(small.Create(1, 4, 1, 8, 0));
    const uint8_t byte = 0x5A;
    std::span<uint8_t> packet;
    for (int i = 0; i < 65538; ++i) packet = small.EncodePayloadPacket(&byte, 1, 0);
    EXPECT_EQ(small.CurrentGroup(), 1);  // 65,538 groups of one: 0 .. 65535, 0, 1
    EXPECT_NE(small.GetGroup(65535), nullptr);
    EXPECT_NE(small.GetGroup(65534), nullptr);
    EXPECT_EQ(small.GetGroup(65533), nullptr);  // left the 4-group window
    EXPECT_EQ(small.GetGroup(2), nullptr);      // not yet begun
    EXPECT_TRUE(small.EncodeFECPacket(65535, packet));
}

TEST(FecGroupWrap, DecoderWindowCrossesTheWrap) {
    RecordingDecoder decoder;
    ASSERT_TRUE(decoder.Create(4, 2, 16));
    // The session starts at the sender's oldest repairable group 65534.
    ASSERT_TRUE(decoder.DecodePacket(Packet(9, 65535, 65534, 0, {1})));
    ASSERT_TRUE(decoder.DecodePacket(Packet(9, 65534, 65534, 0, {2})));
    ASSERT_TRUE(decoder.DecodePacket(Packet(9, 65534, 65534, 1, {3})));
    ASSERT_TRUE(decoder.DecodePacket(Packet(9, 0, 65534, 1, {4})));
    ASSERT_TRUE(decoder.DecodePacket(Packet(9, 65535, 65534, 1, {5})));
    ASSERT_TRUE(decoder.DecodePacket(Packet(9, 0, 65534, 0, {6})));
    EXPECT_EQ(decoder.Trace(),
              (std::vector<std::string>{"session 0/9", "decoded 65534/0", "decoded 65534/1",
                                        "decoded 65535/0", "decoded 65535/1", "decoded 0/0",
                                        "decoded 0/1"}));
    EXPECT_EQ(decoder.NewestGroup(), 1);
    EXPECT_FALSE(decoder.DecodePacket(Packet(9, 65535, 65534, 0, {7})));  // already handed up
    EXPECT_EQ(decoder.Dropped(Drop::kTooOld), 1u);
}

TEST_F(FecGroupTest, HorizonHoldsTheOldestRepairableGroupUntilItLeavesTheWindow) {
    CFECGroupEncoder horizon;
    ASSERT_TRUE(horizon.Create(1, 3, 1, 8, 1));
    const uint8_t byte = 1;
    auto oldest = [&](int newHorizon) {
        _ADAPTIVE_FEC_PACKET header;
        rm::ReadFecHeader(horizon.EncodePayloadPacket(&byte, 1, newHorizon), header);
        return header.wOldestRepairableGroup;
    };
    EXPECT_EQ(oldest(0), 0);  // group 0
    EXPECT_EQ(oldest(1), 1);  // group 1 sets the horizon
    EXPECT_EQ(oldest(0), 1);  // group 2
    EXPECT_EQ(oldest(0), 1);  // group 3: window 1..3
    EXPECT_EQ(oldest(0), 4);  // group 4: group 1 has left the window
}

// The faults: a parity index past k + 127 would make a 1/0 coefficient and rebuild garbage;
// a datagram shorter than the header has nothing to read. Both are refused and counted,
// and the window is untouched.
TEST_F(FecGroupTest, OutOfRangeIndicesAndShortDatagramsAreRefused) {
    const auto data = Place({8, 8, 8, 8});
    ASSERT_TRUE(decoder.DecodePacket(data[0]));
    struct Case {
        const char* name;
        Bytes datagram;
        Drop reason;
    } cases[] = {
        {"empty", {}, Drop::kShortHeader},
        {"ten bytes", Bytes(10, 0), Drop::kShortHeader},
        {"index k + 128", Packet(0x1234, 0, 0, 4 + 128, Payload(8, 1)), Drop::kIndexOutOfRange},
        {"index 255", Packet(0x1234, 0, 0, 255, Payload(8, 1)), Drop::kIndexOutOfRange},
        {"other session, bad index", Packet(77, 0, 0, 200, {}), Drop::kIndexOutOfRange},
        {"duplicate data", data[0], Drop::kDuplicate},
    };
    for (const Case& c : cases) {
        const uint64_t before = decoder.Dropped(c.reason);
        EXPECT_FALSE(decoder.DecodePacket(c.datagram)) << c.name;
        EXPECT_EQ(decoder.Dropped(c.reason), before + 1) << c.name;
    }
    // The real packets still complete the group correctly.
    ASSERT_TRUE(decoder.DecodePacket(data[1]));
    ASSERT_TRUE(decoder.DecodePacket(data[3]));
    ASSERT_TRUE(decoder.DecodePacket(Parity(0, 4 + 127)));
    ASSERT_EQ(decoder.Trace().size(), 5u);
    EXPECT_EQ(decoder.Session(), 0x1234u);
    const Bytes want(data[2].begin() + 11, data[2].end());
    EXPECT_TRUE(std::equal(want.begin(), want.end(), decoder.events[3].bytes.begin()));
    // A complete group takes nothing more.
    EXPECT_FALSE(decoder.DecodePacket(Parity(0, 5)));
}

TEST_F(FecGroupTest, AnotherSessionRestartsTheWindow) {
    const auto data = Place({2, 2, 2, 2});
    ASSERT_TRUE(decoder.DecodePacket(data[0]));
    ASSERT_TRUE(decoder.DecodePacket(Packet(0x9999, 40, 38, 0, {1, 2})));
    EXPECT_EQ(decoder.Session(), 0x9999u);
    EXPECT_EQ(decoder.NewestGroup(), 40);
    EXPECT_EQ(decoder.HeldGroups(), 3);  // 38, 39, 40
    EXPECT_EQ(decoder.GetNumPacketsLostInGroup(38), 4);
    EXPECT_EQ(decoder.GetNumPacketsLostInGroup(40), 3);
    EXPECT_EQ(decoder.GetNumPacketsLostInGroup(41), 0);
    EXPECT_EQ(decoder.Trace(),
              (std::vector<std::string>{"session 0/4660", "decoded 0/0", "session 0/39321"}));
}

// Payload memory follows the groups waiting on a loss, not the window: a wide window that
// streams complete groups keeps one group's worth, grows only while a loss holds groups
// back, and reuses that memory afterwards.
TEST(FecGroupMemory, PayloadMemoryFollowsHeldGroupsNotTheWindow) {
    CFECGroupEncoder encoder;
    RecordingDecoder decoder;
    ASSERT_TRUE(encoder.Create(7, 1000, 4, kPayloadSpace, 0));
    ASSERT_TRUE(decoder.Create(1000, 4, kPayloadSpace));
    uint16_t group = 0;
    auto sendGroup = [&](bool loseFirst) {
        for (int i = 0; i < 4; ++i) {
            const Bytes p = Payload(10, static_cast<uint8_t>(group + i));
            const Bytes packet = Copy(encoder.EncodePayloadPacket(p.data(), 10, 0));
            if (!(loseFirst && i == 0)) decoder.DecodePacket(packet);
        }
        return group++;
    };
    for (int g = 0; g < 50; ++g) sendGroup(false);
    EXPECT_EQ(decoder.PayloadBuffers(), 1);

    const uint16_t lossy = sendGroup(true);
    for (int g = 0; g < 20; ++g) sendGroup(false);
    EXPECT_EQ(decoder.HeldGroups(), 21);
    EXPECT_EQ(decoder.PayloadBuffers(), 21);

    std::span<uint8_t> fec;
    ASSERT_TRUE(encoder.EncodeFECPacket(lossy, fec));
    ASSERT_TRUE(decoder.DecodePacket(fec));
    for (int g = 0; g < 50; ++g) sendGroup(false);
    EXPECT_EQ(decoder.PayloadBuffers(), 21);
    EXPECT_EQ(decoder.Trace().size(), 1u + 121 * 4);  // every payload, rebuilt one included
}

// Random loss over many groups, rebuilt from parity where enough arrived: every payload is
// either delivered with its exact bytes or reported lost, once, in order.
TEST(FecGroupRandom, EveryPayloadIsDeliveredOrReportedOnceInOrder) {
    std::mt19937 rng(3);
    for (int k : {1, 16, 96}) {
        CFECGroupEncoder encoder;
        RecordingDecoder decoder;
        const int space = 200;
        ASSERT_TRUE(encoder.Create(5, 6, k, space, 0));
        ASSERT_TRUE(decoder.Create(6, k, space));
        std::vector<Bytes> sent;
        const int groups = 40;
        for (int g = 0; g < groups; ++g) {
            std::vector<Bytes> packets;
            for (int i = 0; i < k; ++i) {
                Bytes p = Payload(1 + rng() % space, static_cast<uint8_t>(rng()));
                sent.push_back(p);
                packets.push_back(
                    Copy(encoder.EncodePayloadPacket(p.data(), static_cast<int>(p.size()), 0)));
            }
            for (int r = 0; r < 4; ++r) {
                std::span<uint8_t> fec;
                ASSERT_TRUE(encoder.EncodeFECPacket(static_cast<uint16_t>(g), fec));
                packets.push_back(Copy(fec));
            }
            std::shuffle(packets.begin(), packets.end(), rng);
            for (const Bytes& packet : packets) {
                if (rng() % 100 >= 12) decoder.DecodePacket(packet);
            }
        }
        decoder.AdvanceToGroup(
            static_cast<uint16_t>(groups + 5));  // flushes exactly the sent groups
        size_t next = 0;
        for (const Event& e : decoder.events) {
            if (e.kind != Event::kDecoded && e.kind != Event::kLost) continue;
            ASSERT_EQ(static_cast<size_t>(e.group) * k + e.index, next) << "k " << k;
            if (e.kind == Event::kDecoded) {
                ASSERT_TRUE(std::equal(sent[next].begin(), sent[next].end(), e.bytes.begin()));
            }
            ++next;
        }
        EXPECT_EQ(next, sent.size());
    }
}

}  // namespace
