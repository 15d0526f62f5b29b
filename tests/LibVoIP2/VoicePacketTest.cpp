// The media packet header and the RTP assembler: the wire layout, frame assembly across the
// sequence wrap, and every way a packet is dropped.
#include <gtest/gtest.h>

#include <vector>

#include "Library/LibVoIP2/Modules/TransportModules.h"
#include "Library/LibVoIP2/RTPAssembler.h"
#include "Library/LibVoIP2/VoIPPacketHeader.h"

using namespace VoIP2;

namespace {

// stream 0x01020304, timestamp 0x0A0B0C0D, type 10, sequence 0xFFFF, first|last|key, "hi"
constexpr uint8_t kGoldenPacket[] = {0x04, 0x03, 0x02, 0x01,  // stream id
                                     0x0D, 0x0C, 0x0B, 0x0A,  // timestamp
                                     0x0A, 0x00,              // stream type
                                     0xFF, 0xFF,              // sequence
                                     0x07,                    // flags
                                     'h',  'i'};

constexpr uint8_t kMiddle = 0, kFirst = kVoIPFlagFirst, kLast = kVoIPFlagLast,
                  kWhole = kVoIPFlagFirst | kVoIPFlagLast;

std::vector<uint8_t> Packet(uint16_t seq, uint8_t flags, std::vector<uint8_t> payload,
                            uint32_t stream = 9, uint16_t type = kVoiceStreamType,
                            uint32_t timestamp = 100) {
    std::vector<uint8_t> out(kVoIPPacketHeaderSize + payload.size());
    tagVOIPPACKETHEADER header{stream, timestamp, type, seq, flags};
    EXPECT_EQ(out.size(), WriteVoIPPacket(header, payload, out));
    return out;
}

struct Frame {
    std::vector<uint8_t> bytes;
    uint32_t timestamp;
    int key;
};

class RecordingAssembler : public CRTPAssembler {
public:
    void OnFrame(const uint8_t* frame, int length, uint32_t timestamp, int key) override {
        frames.push_back({{frame, frame + length}, timestamp, key});
    }
    void Feed(const std::vector<uint8_t>& packet) {
        ProcessPacket(packet.data(), static_cast<int>(packet.size()));
    }
    std::vector<Frame> frames;
};

}  // namespace

TEST(VoIPPacketHeader, ReadsAndWritesTheGoldenPacket) {
    tagVOIPPACKETHEADER header;
    std::span<const uint8_t> payload;
    ASSERT_TRUE(ReadVoIPPacketHeader(kGoldenPacket, header, payload));
    EXPECT_EQ(header.streamId, 0x01020304u);
    EXPECT_EQ(header.timestamp, 0x0A0B0C0Du);
    EXPECT_EQ(header.streamType, 10);
    EXPECT_EQ(header.sequence, 0xFFFF);
    EXPECT_EQ(header.flags, 7);
    EXPECT_EQ(std::vector<uint8_t>(payload.begin(), payload.end()),
              (std::vector<uint8_t>{'h', 'i'}));
    const auto written = Packet(0xFFFF, 7, {'h', 'i'}, 0x01020304, 10, 0x0A0B0C0D);
    EXPECT_EQ(written, std::vector<uint8_t>(std::begin(kGoldenPacket), std::end(kGoldenPacket)));
}

TEST(VoIPPacketHeader, RefusesPacketsShorterThanTheHeader) {
    tagVOIPPACKETHEADER header;
    std::span<const uint8_t> payload;
    EXPECT_FALSE(ReadVoIPPacketHeader(std::span(kGoldenPacket, 12), header, payload));
    EXPECT_TRUE(ReadVoIPPacketHeader(std::span(kGoldenPacket, 13), header, payload));
    EXPECT_TRUE(payload.empty());
    uint8_t small[14];
    EXPECT_EQ(0u, WriteVoIPPacket(header, std::span(kGoldenPacket, 2), small));
}

TEST(RTPAssembler, JoinsAFrameAcrossTheSequenceWrap) {
    RecordingAssembler assembler;
    ASSERT_TRUE(assembler.Create(kVoiceStreamType, 9, 64));
    assembler.Feed(Packet(65535, kFirst, {1, 2}));
    assembler.Feed(Packet(0, kMiddle, {3}));
    assembler.Feed(Packet(1, kLast | kVoIPFlagKey, {4, 5}, 9, 10, 777));
    ASSERT_EQ(assembler.frames.size(), 1u);
    EXPECT_EQ(assembler.frames[0].bytes, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(assembler.frames[0].timestamp, 777u);
    EXPECT_EQ(assembler.frames[0].key, 1);
}

TEST(RTPAssembler, DropsAndKeepsAsTheSequenceSays) {
    RecordingAssembler assembler;
    ASSERT_TRUE(assembler.Create(kVoiceStreamType, 9, 8));
    // 5 first, 7 last: the gap drops the frame and packet 7 with it; 8 starts afresh.
    assembler.Feed(Packet(5, kFirst, {1}));
    assembler.Feed(Packet(7, kLast, {2}));
    assembler.Feed(Packet(8, kWhole, {3}));
    // A first-piece flag inside an open, in-sequence frame is just appended.
    assembler.Feed(Packet(9, kFirst, {4}));
    assembler.Feed(Packet(10, kFirst, {5}));
    // Another stream or type leaves the open frame alone.
    assembler.Feed(Packet(11, kWhole, {6}, 8));
    assembler.Feed(Packet(11, kWhole, {6}, 9, 11));
    assembler.Feed(Packet(11, kLast, {7}));
    // A last piece with nothing open is ignored.
    assembler.Feed(Packet(12, kLast, {8}));
    ASSERT_EQ(assembler.frames.size(), 2u);
    EXPECT_EQ(assembler.frames[0].bytes, (std::vector<uint8_t>{3}));
    EXPECT_EQ(assembler.frames[1].bytes, (std::vector<uint8_t>{4, 5, 7}));
    const auto& stats = assembler.Stats();
    EXPECT_EQ(stats.outOfSequence, 1u);
    EXPECT_EQ(stats.otherStream, 2u);
    EXPECT_EQ(stats.noFirstPiece, 1u);
}

TEST(RTPAssembler, ShortPacketsAndOversizedPiecesDiscardTheOpenFrame) {
    RecordingAssembler assembler;
    ASSERT_TRUE(assembler.Create(kVoiceStreamType, 9, 4));
    assembler.Feed(Packet(1, kFirst, {1, 2}));
    assembler.Feed(std::vector<uint8_t>(12, 0));  // shorter than the header
    assembler.Feed(Packet(2, kLast, {3}));        // nothing open any more
    assembler.Feed(Packet(3, kFirst, {1, 2, 3}));
    assembler.Feed(Packet(4, kLast, {4, 5}));         // would make 5 bytes of 4
    assembler.Feed(Packet(5, kWhole, {1, 2, 3, 4}));  // exactly full is fine
    ASSERT_EQ(assembler.frames.size(), 1u);
    EXPECT_EQ(assembler.frames[0].bytes.size(), 4u);
    EXPECT_EQ(assembler.Stats().shortPackets, 1u);
    EXPECT_EQ(assembler.Stats().oversized, 1u);
    assembler.ProcessPacket(nullptr, 40);
    EXPECT_EQ(assembler.Stats().shortPackets, 2u);
}

namespace {
class InfoSink : public IVoIPSink {
public:
    void PutFrame(const uint8_t* frame, int32_t length, const uint8_t* info,
                  int32_t infoLength) override {
        frames.emplace_back(frame, frame + length);
        infos.emplace_back(info, info + infoLength);
    }
    std::vector<std::vector<uint8_t>> frames, infos;
};
}  // namespace

TEST(RTPAssemblerModule, PushesFramesWithTheChosenInformation) {
    InfoSink sink;
    IRTPAssemblerModule* audio = nullptr;
    IRTPAssemblerModule* keyed = nullptr;
    ASSERT_EQ(0, IRTPAssemblerModule::Create(kVoiceStreamType, 9, 16, 0, &audio));
    ASSERT_EQ(0, IRTPAssemblerModule::Create(kVoiceStreamType, 9, 16, 1, &keyed));
    const auto packet = Packet(3, kWhole | kVoIPFlagKey, {1, 2}, 9, 10, 0x44);
    audio->GetSink()->PutFrame(packet.data(), static_cast<int32_t>(packet.size()), nullptr, 0);
    audio->SetSink(&sink);
    keyed->SetSink(&sink);
    audio->GetSink()->PutFrame(packet.data(), static_cast<int32_t>(packet.size()), nullptr, 0);
    keyed->GetSink()->PutFrame(packet.data(), static_cast<int32_t>(packet.size()), nullptr, 0);
    ASSERT_EQ(sink.frames.size(), 2u);
    EXPECT_EQ(sink.infos[0], (std::vector<uint8_t>{0x44, 0, 0, 0}));
    EXPECT_EQ(sink.infos[1], (std::vector<uint8_t>{1, 0, 0, 0, 0x44, 0, 0, 0}));
    audio->Destroy();
    keyed->Destroy();
}
