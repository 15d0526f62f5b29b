// The teacher's whiteboard server on a virtual network with a recording reliable multicast:
// who may start sharing, what the network is built from, the teacher's packets numbered and
// bundled with graph ids and finish numbers, their echoes, drawing alone, and the stop.
#include "ServerTestKit.h"

using namespace wbserver_test;

namespace {

using ServerLifeCycleTest = ServerTest;

TEST_F(ServerLifeCycleTest, SharingNeedsALoggedInMemberAndACreatedServer) {
    WBServerMainWork bare(WhiteboardServerWorld{});
    EXPECT_EQ(bare.StartWhiteBoard(&kLoggedIn, 1), 0);

    const uint32_t strangers[] = {kLoggedOut, 0x0900000A};
    EXPECT_EQ(server->StartWhiteBoard(strangers, 2), 0);
    EXPECT_TRUE(core.codes.empty());
    EXPECT_TRUE(sender.joined.empty()) << "no network built";
    EXPECT_FALSE(server->IsStarted());
}

TEST_F(ServerLifeCycleTest, SharesNumberedBundlesAndStopsWithANewStamp) {
    const uint32_t picked[] = {kLoggedOut, kLoggedIn};
    ASSERT_EQ(server->StartWhiteBoard(picked, 2), 1);
    EXPECT_EQ(core.codes, std::vector<uint32_t>{IWhiteBoardServerCallback::kNotifyStart});
    EXPECT_EQ(core.started, std::vector<uint32_t>{kLoggedIn});
    EXPECT_EQ(sender.joined, "10.0.0.1 225.2.1.52:5153 2048 1440/16");
    ASSERT_NE(server->getWhitebaordTransaction(), nullptr);
    EXPECT_EQ(server->getWhitebaordTransaction()->GetState(), 1u);

    for (int graph = 0; graph < 2; ++graph) {
        server->SendWhiteBoardData(Canvas(DATA_BEGIN, kNotFinish));
        server->SendWhiteBoardData(Canvas(DATA_MIDDLE, kFinish));
    }
    server->SendQueue().SendQueued();
    const uint32_t stamp = server->SessionStamp();
    server->StopWhiteBoard();  // joins the send thread: frames may be read now
    EXPECT_NE(server->SessionStamp(), stamp);
    EXPECT_EQ(core.codes.back(), IWhiteBoardServerCallback::kNotifyStop);
    EXPECT_TRUE(sender.left && sender.released);
    EXPECT_FALSE(server->IsStarted());

    std::vector<ORVSB_PACKET> sent;
    for (const auto& f : sender.frames) {
        WbBundleView view;
        ASSERT_EQ(ParseBundle(f, view), BundleCheck::Ok);
        EXPECT_EQ(view.header.sessionStamp, stamp);
        for (auto p : view.packets) sent.push_back(HeaderOf({p.begin(), p.end()}));
    }
    ASSERT_EQ(sent.size(), 4u);
    for (uint32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sent[i].dwIpAddress, teacher.address);
        EXPECT_EQ(sent[i].nPacketNo, i);
        EXPECT_EQ(sent[i].nGraphID, i / 2);
        EXPECT_EQ(sent[i].nPacketOrder, i % 2);
    }
    EXPECT_EQ(sent[1].nFinishNo, 0u);
    EXPECT_EQ(sent[3].nFinishNo, 1u);

    // The group hands every bundle back, however the send thread split the packets, and the
    // own finished ones reach the class board one echo delay later.
    for (const auto& f : sender.frames) server->OnFrame(f.data(), int(f.size()), 0);
    runUntilIdle();
    ASSERT_EQ(selfPackets.size(), 4u) << "each own graphics packet, as it was numbered";
    EXPECT_EQ(selfPackets[3], sent[3]);
    EXPECT_TRUE(frames.empty()) << "held for the echo delay";
    advance(CWhiteboardReceiveQueue::kOwnEchoDelay);
    ASSERT_EQ(frames.size(), 2u) << "the two finished packets";
    EXPECT_EQ(frames[0], sent[1]);
    EXPECT_EQ(frames[1], sent[3]);
}

TEST_F(ServerLifeCycleTest, DrawingAloneDeliversFinishedGraphsAtOnceAndRestartsTheCounters) {
    server->SendWhiteBoardData(Canvas(DATA_BEGIN, kNotFinish));
    server->SendWhiteBoardData(Canvas(DATA_MIDDLE, kNotFinish));
    server->SendWhiteBoardData(Canvas(DATA_MIDDLE, kFinish));
    server->SendWhiteBoardData(Canvas(DATA_BEGIN, kNotFinish));
    runUntilIdle();
    ASSERT_EQ(selfPackets.size(), 3u);
    EXPECT_EQ(selfPackets[1].nPacketNo, 1u);
    EXPECT_EQ(selfPackets[1].nPacketOrder, 1u);
    EXPECT_EQ(selfPackets[1].bNumbered, 0);
    EXPECT_EQ(selfPackets[2].nPacketNo, 0u) << "counters restart after a finished graph";
    EXPECT_EQ(selfPackets[2].nGraphID, 1u);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].nFinishNo, 0u);
    EXPECT_EQ(frames[0].dwIpAddress, teacher.address);
}

}  // namespace
