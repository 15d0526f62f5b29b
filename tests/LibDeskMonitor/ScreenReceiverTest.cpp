#include <gtest/gtest.h>

#include <vector>

#include "Library/LibDeskMonitor/ScreenFrameFormatChunk.h"
#include "Library/LibDeskMonitor/ScreenReceiverRM.h"
#include "Library/LibDeskMonitor/ScreenReceiverTCP.h"

namespace {

class KeepingSink final : public CDataSink {
public:
    void XferData(const void* data, int length) override {
        const auto* bytes = static_cast<const uint8_t*>(data);
        records.emplace_back(bytes, bytes + length);
    }
    void Flush() override {}
    std::vector<std::vector<uint8_t>> records;
};

TEST(DesktopRMReceiver, CreateTakesPayloadsUpToABuffer) {
    CDesktopRMReceiver tooLarge;
    EXPECT_EQ(tooLarge.Create("10.200.0.1", "225.2.2.11", 5542, 2048, 5, 1601, 16), 0);
    CDesktopRMReceiver largest;
    EXPECT_EQ(largest.Create(nullptr, "225.2.2.11", 5542, 2048, 5, 1600, 16), 1);
    EXPECT_NE(largest.Receiver(), nullptr);
    EXPECT_EQ(largest.Create(nullptr, "225.2.2.11", 5542, 2048, 5, 1600, 16), 0);
}

// The processing thread's step: chunks in, whole records out to the sinks, drops counted.
TEST(DesktopTCPReceiver, ProcessPacketPushesWholeRecordsAndCountsDrops) {
    CDesktopTCPReceiver receiver;
    KeepingSink sink;
    receiver.RegisterDataSink(&sink);
    const std::vector<uint8_t> record(2000, 0x33);
    uint8_t packet[screen::kMaxChunkPacket];
    size_t size = screen::WriteChunk(packet, {0, 1400, 2000}, {record.data() + 1400, 600});
    receiver.ProcessPacket(packet, static_cast<unsigned>(size));
    receiver.ProcessPacket(packet, 11);  // shorter than the chunk header
    EXPECT_TRUE(sink.records.empty());
    size = screen::WriteChunk(packet, {0, 0, 2000}, {record.data(), 1400});
    receiver.ProcessPacket(packet, static_cast<unsigned>(size));
    ASSERT_EQ(sink.records.size(), 1u);
    EXPECT_EQ(sink.records[0], record);
    const auto stats = receiver.Stats();
    EXPECT_EQ(stats.records, 1u);
    EXPECT_EQ(stats.chunks.shortPacket, 1u);
}

}  // namespace
