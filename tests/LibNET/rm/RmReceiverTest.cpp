// The receiver engine (chunk walk, queries and loss reports, sender filter, sequence counts)
// and the frame assembler on top of it, fed hand-made datagrams.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Library/LibNET/RmFrameAssembler.h"
#include "Library/LibNET/RmReceiverEngine.h"

namespace rm_receiver_test {

using Bytes = std::vector<uint8_t>;
using Drop = CRmReceiverEngine::Drop;

enum Mark : uint16_t { kNone = 0, kFirst = rm::kChunkFirstOfFrame, kLast = rm::kChunkLastOfFrame };

struct Chunk {
    std::string text;
    uint16_t marks;
};

// A data packet of packed chunks, the last one marked last-in-packet.
Bytes DataPacket(uint32_t session, uint16_t sequence, uint16_t group, uint8_t index,
                 const std::vector<Chunk>& chunks, uint16_t oldest = 0) {
    Bytes out(rm::kFecHeaderSize);
    rm::WriteFecHeader(out, {session, sequence, group, oldest, index});
    for (size_t i = 0; i < chunks.size(); ++i) {
        uint16_t head = static_cast<uint16_t>(chunks[i].text.size()) | chunks[i].marks;
        if (i + 1 == chunks.size()) head |= rm::kChunkLastInPacket;
        out.push_back(static_cast<uint8_t>(head));
        out.push_back(static_cast<uint8_t>(head >> 8));
        out.insert(out.end(), chunks[i].text.begin(), chunks[i].text.end());
    }
    return out;
}

Bytes Query(uint32_t session, uint32_t clock, uint16_t round, uint16_t newest) {
    Bytes out(rm::kQuerySize);
    rm::WriteQuery(out, {session, clock, round, newest});
    return out;
}

class Recorder : public IReliableMulticastReceiver::ICallback, public IFrameAssembler::ICallback {
public:
    std::vector<std::string> log;

    void OnNewSession(uint32_t session, uint32_t context) override {
        log.push_back("session " + std::to_string(session) + " ctx " + std::to_string(context));
    }
    void OnPayload(const void* data, uint16_t length, uint32_t, int first, int last) override {
        log.push_back(std::string(first ? "[" : "") +
                      std::string(static_cast<const char*>(data), length) + (last ? "]" : ""));
    }
    void OnPayloadLost(uint16_t group, uint8_t index, uint32_t) override {
        log.push_back("lost " + std::to_string(group) + "/" + std::to_string(index));
    }
    void OnFrame(const void* data, int length, uint32_t) override {
        log.push_back("frame " + std::string(static_cast<const char*>(data), length));
    }
    void OnIncompleteFrame(const void* data, int length, uint32_t) override {
        log.push_back("incomplete " + std::string(static_cast<const char*>(data), length));
    }
};

constexpr uint32_t kSession = 77;
constexpr uint32_t kSender = 0x0100000A;  // 10.0.0.1 in network order

class ReceiverTest : public ::testing::Test {
protected:
    void SetUp() override {
        // 64 kbit/s for 2 s in 100-byte payloads, k = 4: ceil(ceil(16384 / 100) / 4) = 41.
        ASSERT_TRUE(engine.Start(64, 2, 100, 4));
        ASSERT_EQ(engine.WindowGroups(), 41);
    }
    void Feed(const Bytes& datagram, uint32_t ip = kSender, uint16_t port = 5000) {
        engine.OnDataPacket(datagram, ip, port);
    }
    size_t Ask(const Bytes& query, Bytes& report, uint32_t ip = kSender) {
        report.assign(1440, 0);
        const size_t n = engine.OnQueryPacket(query, ip, 5000, report);
        report.resize(n);
        return n;
    }

    Recorder recorder;
    CRmReceiverEngine engine{&recorder, 9};
};

TEST_F(ReceiverTest, ChunksOfAPacketAreDeliveredWithTheirMarks) {
    Feed(DataPacket(kSession, 0, 0, 0,
                    {{"ab", kFirst}, {"cd", kNone}, {"ef", kLast}, {"g", kFirst}}));
    EXPECT_EQ(recorder.log,
              (std::vector<std::string>{"session 77 ctx 9", "[ab", "cd", "ef]", "[g"}));
}

TEST_F(ReceiverTest, ChunkRunningPastThePayloadIsReportedAsALoss) {
    Bytes packet = DataPacket(kSession, 0, 0, 0, {{"ab", kFirst}, {"cd", kNone}});
    packet[rm::kFecHeaderSize + 4] = 0xFF;  // second head: length 8191 > what is left
    packet[rm::kFecHeaderSize + 5] = 0x1F;
    Feed(packet);
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"session 77 ctx 9", "[ab", "lost 0/0"}));
    EXPECT_EQ(engine.Dropped(Drop::kBadChunk), 1u);
}

TEST_F(ReceiverTest, QueryIsAnsweredWithTheGroupsStillMissingPackets) {
    // Groups N-2 = 0 and N = 2 held, missing 1 and 3; the query names N + 1 = 3.
    Feed(DataPacket(kSession, 0, 0, 1, {{"x", kNone}}));
    Feed(DataPacket(kSession, 1, 0, 2, {{"x", kNone}}));
    Feed(DataPacket(kSession, 2, 0, 3, {{"x", kNone}}));
    for (uint8_t i = 0; i < 4; ++i) Feed(DataPacket(kSession, 3 + i, 1, i, {{"y", kNone}}));
    Feed(DataPacket(kSession, 8, 2, 0, {{"z", kNone}}));
    Bytes report;
    ASSERT_EQ(Ask(Query(kSession, 123456, 5, 3), report), 12u + 2 * 3);
    _RM_NAK_PACKET nak;
    ASSERT_TRUE(rm::ReadNak(report, nak));
    EXPECT_EQ(nak.dwSessionId, kSession);
    EXPECT_EQ(nak.dwClock, 123456u);
    EXPECT_EQ(nak.wRound, 5);
    ASSERT_EQ(nak.wCount, 2);
    EXPECT_EQ(nak.entries[0].group, 0);
    EXPECT_EQ(nak.entries[0].missing, 1);
    EXPECT_EQ(nak.entries[1].group, 2);
    EXPECT_EQ(nak.entries[1].missing, 3);
}

TEST_F(ReceiverTest, NoReportWithoutLossesAndNoneForStrangeQueries) {
    for (uint8_t i = 0; i < 4; ++i) Feed(DataPacket(kSession, i, 0, i, {{"a", kNone}}));
    Bytes report;
    EXPECT_EQ(Ask(Query(kSession, 1, 1, 1), report), 0u);
    struct Case {
        const char* name;
        Bytes query;
        Drop reason;
    } cases[] = {
        {"other session", Query(kSession + 1, 1, 1, 1), Drop::kForeignQuery},
        {"short", Bytes(11, 0), Drop::kBadQuery},
        {"long", Bytes(13, 0), Drop::kBadQuery},
    };
    for (const Case& c : cases) {
        const uint64_t before = engine.Dropped(c.reason);
        EXPECT_EQ(Ask(c.query, report), 0u) << c.name;
        EXPECT_EQ(engine.Dropped(c.reason), before + 1) << c.name;
    }
}

TEST_F(ReceiverTest, ReportIsCappedAt476Entries) {
    CRmReceiverEngine wide(&recorder, 0);
    ASSERT_TRUE(wide.Start(2000, 10, 100, 1));  // 25,600 groups of one packet
    wide.OnDataPacket(DataPacket(kSession, 0, 0, 0, {{"a", kNone}}), kSender, 5000);
    Bytes report(1440);
    const size_t n = wide.OnQueryPacket(Query(kSession, 0, 1, 1000), kSender, 5000, report);
    EXPECT_EQ(n, 12u + 3 * 476);
}

TEST_F(ReceiverTest, SenderFilterDropsOtherSourcesUncounted) {
    engine.SetSenderFilter(kSender, 0);
    Feed(DataPacket(kSession, 0, 0, 0, {{"no", kNone}}), 0x0200000A);
    EXPECT_TRUE(recorder.log.empty());
    EXPECT_EQ(engine.PacketsCounted(), 0u);
    EXPECT_EQ(engine.Dropped(Drop::kFiltered), 1u);
    Feed(DataPacket(kSession, 0, 0, 0, {{"ok", kNone}}), kSender, 4000);
    EXPECT_EQ(engine.PacketsCounted(), 1u);
}

TEST_F(ReceiverTest, SequenceNumbersCountPacketsAndLosses) {
    for (uint16_t s : {10, 11, 14, 12})
        Feed(DataPacket(kSession, s, 0, static_cast<uint8_t>(s % 4), {{"a", kNone}}));
    EXPECT_EQ(engine.PacketsCounted(), 5u);
    EXPECT_EQ(engine.PacketsLost(), 2u);
    // Across the wrap.
    CRmReceiverEngine wrap(&recorder, 0);
    ASSERT_TRUE(wrap.Start(64, 2, 100, 4));
    wrap.OnDataPacket(DataPacket(kSession, 65534, 0, 0, {{"a", kNone}}), kSender, 1);
    wrap.OnDataPacket(DataPacket(kSession, 1, 0, 1, {{"a", kNone}}), kSender, 1);
    EXPECT_EQ(wrap.PacketsCounted(), 4u);
    EXPECT_EQ(wrap.PacketsLost(), 2u);
}

class AssemblerTest : public ::testing::Test {
protected:
    void SetUp() override {
        assembler = RMCreateFrameAssembler(8, &recorder, 3);
        ASSERT_NE(assembler, nullptr);
        input = assembler->GetCallback();
    }
    void TearDown() override { assembler->Release(); }
    void Chunk(const char* text, uint16_t marks) {
        input->OnPayload(text, static_cast<uint16_t>(strlen(text)), 0, (marks & kFirst) != 0,
                         (marks & kLast) != 0);
    }

    Recorder recorder;
    IFrameAssembler* assembler = nullptr;
    IReliableMulticastReceiver::ICallback* input = nullptr;
};

TEST_F(AssemblerTest, ChunksJoinIntoFramesAndDamageIsNeverDelivered) {
    Chunk("mid", kNone);  // joined mid-frame: ignored up to the next first chunk
    Chunk("end", kLast);
    Chunk("ab", kFirst);
    Chunk("cd", kNone);
    Chunk("ef", kLast);  // one frame
    Chunk("gh", kFirst);
    Chunk("ij", kNone);
    Chunk("kl", kFirst);  // the previous frame never ended
    input->OnPayloadLost(0, 0, 0);
    Chunk("mn", kLast);  // after a loss: no frame in progress
    Chunk("12345", kFirst);
    Chunk("6789", kLast);  // 9 bytes > buffer of 8: dropped whole
    Chunk("xy", kFirst | kLast);
    EXPECT_EQ(recorder.log,
              (std::vector<std::string>{"frame abcdef", "incomplete ghij", "frame xy"}));
    input->OnNewSession(5, 0);
    EXPECT_EQ(recorder.log.back(), "session 5 ctx 3");
}

}  // namespace rm_receiver_test
