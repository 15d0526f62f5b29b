#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Library/LibDeskMonitor/ScreenChunkReassembler.h"
#include "Library/LibDeskMonitor/ScreenFrameFormatChunk.h"
#include "Library/LibDeskMonitor/ScreenSenderTCP.h"
#include "tests/LibDeskMonitor/FakeMediaServer.h"

namespace {

// Virtual time: each wait moves the clock and then runs the test's hook.
class VirtualTimer final : public IBackPressureTimer {
public:
    int64_t NowMs() override { return now; }
    void WaitMs(uint32_t ms) override {
        now += ms;
        ++waits;
        if (onWait) onWait();
    }
    void Wake() override {}

    int64_t now = 5000;
    int waits = 0;
    std::function<void()> onWait;
};

class CountingRequester final : public IFullScreenRequester {
public:
    void RequestFullScreen() override { ++requests; }
    int requests = 0;
};

class TcpSender : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(sender.Create(&server, CDesktopTCPSender::kMediaChannel), 1);
        sender.SetFullScreenRequester(&requester);
        ASSERT_EQ(sender.Run(), 1);
    }
    void Push(uint32_t length) {
        std::vector<uint8_t> record(length);
        for (uint32_t i = 0; i < length; ++i) record[i] = static_cast<uint8_t>(i * 7);
        sender.XferData(record.data(), static_cast<int>(record.size()));
    }
    screen::DeskChunkHeader Header(size_t packet) {
        return screen::ReadChunk(server.packets.at(packet).bytes)->header;
    }

    screentest::FakeMediaServer server;
    VirtualTimer timer;
    CountingRequester requester;
    CDesktopTCPSender sender{&timer};
};

TEST_F(TcpSender, CutsRecordsIntoChunksOnChannelTen) {
    Push(3000);
    ASSERT_EQ(server.packets.size(), 3u);
    const uint32_t sizes[3] = {1412, 1412, 212};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(server.packets[i].channel, 10u);
        EXPECT_EQ(server.packets[i].bytes.size(), sizes[i]);
        EXPECT_EQ(Header(i).sequence, 0u);
        EXPECT_EQ(Header(i).offset, 1400u * i);
        EXPECT_EQ(Header(i).total, 3000u);
    }
    Push(1400);
    Push(1401);
    ASSERT_EQ(server.packets.size(), 6u);
    EXPECT_EQ(Header(3).sequence, 1u);
    EXPECT_EQ(Header(4).sequence, 2u);
    EXPECT_EQ(server.packets[5].bytes.size(), 13u);
    sender.XferData(nullptr, 0);  // uses up number 3
    Push(10);
    EXPECT_EQ(Header(6).sequence, 4u);
}

TEST_F(TcpSender, ChunksRebuildTheRecordByteExact) {
    Push(screen::kMaxTcpRecord);
    CScreenChunkReassembler reassembler;
    std::span<const uint8_t> done;
    for (const auto& packet : server.packets) done = reassembler.Feed(packet.bytes);
    ASSERT_EQ(done.size(), screen::kMaxTcpRecord);
    for (uint32_t i = 0; i < done.size(); ++i) ASSERT_EQ(done[i], static_cast<uint8_t>(i * 7));
}

TEST_F(TcpSender, DropsRecordsWhenNotRunning) {
    sender.Stop();
    Push(100);
    CDesktopTCPSender idle(&timer);
    ASSERT_EQ(idle.Create(&server, 10), 1);
    idle.XferData("abc", 3);
    EXPECT_TRUE(server.packets.empty());
    EXPECT_EQ(idle.Create(nullptr, 10), 0);
}

TEST_F(TcpSender, HoldsTheProducerWhileAChannelIsOverHalfFull) {
    server.usage = 80;
    timer.onWait = [&] {
        if (timer.waits == 3) server.usage = 50;
    };
    Push(100);
    EXPECT_EQ(timer.waits, 3);
    EXPECT_EQ(server.packets.size(), 1u);
    EXPECT_EQ(requester.requests, 0);
}

// The wait used to have no bound: one stalled student held every other one.
TEST_F(TcpSender, GivesUpAfterTwoSecondsAndAsksForAFullScreen) {
    server.usage = 100;
    Push(100);
    EXPECT_EQ(timer.waits, 20);
    EXPECT_TRUE(server.packets.empty());
    EXPECT_EQ(requester.requests, 1);
    EXPECT_EQ(sender.DroppedRecords(), 1u);
    server.usage = 0;
    Push(100);
    EXPECT_EQ(Header(0).sequence, 0u);  // the dropped record used no number
}

// Stopping used to wait for the channel to drain, however long that took.
TEST_F(TcpSender, StopEndsTheWaitAtTheNextStep) {
    server.usage = 100;
    timer.onWait = [&] {
        if (timer.waits == 2) sender.Stop();
    };
    Push(100);
    EXPECT_EQ(timer.waits, 2);
    EXPECT_TRUE(server.packets.empty());
    EXPECT_EQ(requester.requests, 0);
}

}  // namespace
