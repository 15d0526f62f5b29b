// The RTP demultiplexer module on a virtual clock: stream discovery, delivery to the chosen
// sinks, the dead-stream scan (with the 32-bit wrap) and the cap on live streams.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "Library/LibVoIP2/Modules/TransportModules.h"
#include "Library/LibVoIP2/VoIPPacketHeader.h"

using namespace VoIP2;

namespace {

std::vector<uint8_t> Packet(uint32_t stream) {
    std::vector<uint8_t> out(kVoIPPacketHeaderSize + 1);
    WriteVoIPPacket({stream, 0, kVoiceStreamType, 0, kVoIPFlagFirst | kVoIPFlagLast},
                    std::vector<uint8_t>{0x5A}, out);
    return out;
}

class CountingSink : public IVoIPSink {
public:
    void PutFrame(const uint8_t*, int32_t, const uint8_t*, int32_t) override { ++count; }
    int count = 0;
};

class Owner : public IRTPDemultiplexerModule::IStatusCallback {
public:
    IVoIPSink* OnNewStream(uint32_t id, uint32_t, uint16_t) override {
        newStreams.push_back(id);
        return declined ? nullptr : &sinks[id];
    }
    void OnDeleteStream(uint32_t id, void*) override { deleted.push_back(id); }
    std::map<uint32_t, CountingSink> sinks;
    std::vector<uint32_t> newStreams, deleted;
    bool declined = false;
};

class DemultiplexerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(0, IRTPDemultiplexerModule::Create(5000, &owner, &demux, [this] { return now; }));
    }
    void TearDown() override { demux->Destroy(); }
    void Feed(uint32_t stream) {
        const auto packet = Packet(stream);
        demux->GetSink()->PutFrame(packet.data(), static_cast<int32_t>(packet.size()), nullptr, 0);
    }

    uint32_t now = 1000;
    Owner owner;
    IRTPDemultiplexerModule* demux = nullptr;
};

}  // namespace

TEST_F(DemultiplexerTest, InterleavedStreamsReachTheirOwnSinks) {
    for (uint32_t id : {7u, 3u, 7u, 3u, 7u}) Feed(id);
    EXPECT_EQ(owner.newStreams, (std::vector<uint32_t>{7, 3}));
    // The packet that opens a stream goes nowhere: its sink applies from the next one.
    EXPECT_EQ(owner.sinks[7].count, 2);
    EXPECT_EQ(owner.sinks[3].count, 1);
}

TEST_F(DemultiplexerTest, ScanRemovesStreamsSilentForTheTimeOut) {
    now = 0xFFFFF000u;  // across the 32-bit wrap
    Feed(1);
    Feed(2);
    now += 1;
    Feed(2);
    now = 0xFFFFF000u + 4999;
    demux->ScanForDeadStreams();
    EXPECT_TRUE(owner.deleted.empty());
    now = 0xFFFFF000u + 5000;
    demux->ScanForDeadStreams();
    EXPECT_EQ(owner.deleted, (std::vector<uint32_t>{1}));
    EXPECT_EQ(nullptr, demux->GetStreamAssoc(1));
    EXPECT_NE(nullptr, demux->GetStreamAssoc(2));
    EXPECT_EQ(demux->Stats().deadStreams, 1u);
}

TEST_F(DemultiplexerTest, StreamOperationsAnswerTheModuleCodes) {
    int marker = 0;
    EXPECT_EQ(0, demux->AddStream(5, &marker));
    EXPECT_EQ(-1, demux->AddStream(5, nullptr));
    EXPECT_EQ(&marker, demux->GetStreamAssoc(5));
    EXPECT_EQ(-1, demux->SetStreamAssoc(6, &marker));
    EXPECT_EQ(0, demux->RemoveStream(5));
    EXPECT_EQ(-1, demux->RemoveStream(5));
    EXPECT_EQ(0, demux->RemoveAllStreams());
    IRTPDemultiplexerModule* none = nullptr;
    EXPECT_EQ(-2, IRTPDemultiplexerModule::Create(5000, nullptr, &none));
    EXPECT_EQ(nullptr, none);
}

TEST_F(DemultiplexerTest, DeclinedStreamsAreNotReportedWhenTheyDie) {
    owner.declined = true;
    Feed(4);
    Feed(4);
    now += 6000;
    demux->ScanForDeadStreams();
    EXPECT_TRUE(owner.deleted.empty());
    EXPECT_EQ(nullptr, demux->GetStreamAssoc(4));
}

TEST_F(DemultiplexerTest, NewStreamsBeyondTheCapAreRefusedUntilOthersDie) {
    for (uint32_t id = 0; id < CRTPDemultiplexer::kMaxStreams; ++id) Feed(id);
    Feed(1000);
    EXPECT_EQ(owner.newStreams.size(), CRTPDemultiplexer::kMaxStreams);
    EXPECT_EQ(demux->Stats().refusedStreams, 1u);
    now += 5000;  // all silent: the next newcomer's scan clears them
    Feed(1000);
    EXPECT_EQ(owner.newStreams.back(), 1000u);
    EXPECT_EQ(owner.deleted.size(), CRTPDemultiplexer::kMaxStreams);
}

TEST_F(DemultiplexerTest, ShortPacketsAreCountedAndDropped) {
    const uint8_t shortPacket[12] = {};
    demux->GetSink()->PutFrame(shortPacket, sizeof shortPacket, nullptr, 0);
    demux->GetSink()->PutFrame(nullptr, 0, nullptr, 0);
    EXPECT_TRUE(owner.newStreams.empty());
    EXPECT_EQ(demux->Stats().shortPackets, 2u);
}
