// The individual-draw sender: its own numbering, sending at once without a detail thread,
// queueing and bundling with one, never losing a packet on a full queue, and a stop that
// never holds up the main queue.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "Library/LibWhiteboard/IndividualDrawPacketSender.h"
#include "Library/LibWhiteboard/WhiteboardBundle.h"
#include "Library/LibWhiteboard/WhiteboardOptionPackets.h"
#include "Platform/Foundation/testing/MainLoopTest.h"
#include "WhiteboardTestPackets.h"

using namespace wb;
using namespace wbtest;

namespace {

constexpr uint32_t kStamp = 0xABCD1234;

// Records what the sender hands out; SendIndividualDrawPackets can be held on a latch.
class SenderRecorder : public CIndividualDrawPacketSender::IIndividualDrawCallback {
public:
    struct Bundle {
        WbBundleHeader header;
        std::vector<ORVSB_PACKET> packets;
        std::thread::id thread;
    };

    void SendIndividualDrawPackets(std::span<const uint8_t> bundle, uint32_t length,
                                   uint32_t address) override {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_entered;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return !m_held; });
        WbBundleView view;
        EXPECT_EQ(ParseBundle(bundle.first(length), view), BundleCheck::Ok);
        EXPECT_EQ(address, kStudentA);
        Bundle b{view.header, {}, std::this_thread::get_id()};
        for (auto p : view.packets) {
            ORVSB_PACKET h;
            ReadHeader(p, h);
            b.packets.push_back(h);
        }
        m_bundles.push_back(b);
    }
    void PutFrameToDetailCanvas(uint32_t dataType, std::span<const uint8_t> packet, uint32_t length,
                                uint32_t) override {
        EXPECT_EQ(length, packet.size());
        shown.push_back({dataType, GetWord(packet, kOffPacketNo)});
    }
    void SendNeedLostPacketCmd(std::span<const uint8_t> command, uint32_t, uint32_t) override {
        requests.push_back(GetWord(command, 8));
    }

    void Hold() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_held = true;
    }
    void Release() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_held = false;
        m_changed.notify_all();
    }
    int Entered() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_entered;
    }
    std::vector<Bundle> Bundles() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_bundles;
    }
    std::vector<uint32_t> SentNumbers() {
        std::vector<uint32_t> out;
        for (const Bundle& b : Bundles())
            for (const auto& h : b.packets) out.push_back(h.nPacketNo);
        return out;
    }

    std::vector<std::pair<uint32_t, uint32_t>> shown;  // data type, packet number; main thread
    std::vector<uint32_t> requests;                    // main thread

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
    int m_entered = 0;
    std::vector<Bundle> m_bundles;
};

std::vector<uint32_t> Range(uint32_t from, uint32_t to) {
    std::vector<uint32_t> out;
    for (uint32_t n = from; n < to; ++n) out.push_back(n);
    return out;
}

class IndividualSenderTest : public fnd::test::MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        sender.SetCallBack(&recorder);
    }
    void TearDown() override {
        recorder.Release();
        sender.CloseSendThread();
        MainLoopTest::TearDown();
    }
    void Feed(const std::vector<uint8_t>& p) {
        sender.AddPacketToSender(p, static_cast<uint32_t>(p.size()));
    }
    void FeedPoints(uint32_t from, uint32_t to) {
        for (uint32_t n = from; n < to; ++n) Feed(Point(n));
    }

    SenderRecorder recorder;
    CIndividualDrawPacketSender sender{kStudentA, 0, kStamp};
};

TEST_F(IndividualSenderTest, WithoutDetailEachPacketGoesAtOnceAndNoCopyIsKept) {
    Feed(Begin(0));
    Feed(Point(2, kFinish));  // waits for 1
    Feed(Point(1));
    Feed(MakeThumbnail(Header(77), {4, 4, {}}));

    EXPECT_EQ(recorder.requests, (std::vector<uint32_t>{1}));
    const auto bundles = recorder.Bundles();
    ASSERT_EQ(bundles.size(), 3u);
    for (const auto& b : bundles) {
        EXPECT_EQ(b.header.kind, kBundleKindIndividual);
        EXPECT_EQ(b.header.sessionStamp, kStamp);
        EXPECT_EQ(b.header.route, kRouteTeacher);
        EXPECT_EQ(b.packets.size(), 1u);
        EXPECT_EQ(b.thread, std::this_thread::get_id());
    }
    // Own numbering: the student's first graph is 0 and its first finish number 0.
    EXPECT_EQ(bundles[2].packets[0].nGraphID, 0u);
    EXPECT_EQ(bundles[2].packets[0].nFinishNo, 0u);
    EXPECT_EQ(sender.QueuedCount(), 0u);
    // The thumbnail is shown unordered and never sent.
    const std::vector<std::pair<uint32_t, uint32_t>> shown = {{2, 0}, {2, 1}, {2, 2}, {3, 77}};
    EXPECT_EQ(recorder.shown, shown);
}

TEST_F(IndividualSenderTest, DetailThreadBundlesQueuedPacketsAndStopSendsTheRest) {
    FeedPoints(0, 3);
    ASSERT_TRUE(sender.StartDetail());
    EXPECT_FALSE(sender.StartDetail());
    EXPECT_EQ(sender.Handler().ExpectedPacketNo(), 0u);  // numbering restarts at 0
    recorder.Hold();  // keep everything queued behind the first bundle
    FeedPoints(0, 50);
    bool stopped = false;
    sender.StopDetail([&] { stopped = true; });
    runUntilIdle();
    EXPECT_FALSE(stopped);
    recorder.Release();
    ASSERT_TRUE(waitFor([&] { return stopped; }));

    EXPECT_EQ(recorder.SentNumbers(), [] {
        auto v = Range(0, 3);
        auto w = Range(0, 50);
        v.insert(v.end(), w.begin(), w.end());
        return v;
    }());
    const auto bundles = recorder.Bundles();
    EXPECT_LE(bundles.size(), 3u + 50u);
    EXPECT_NE(bundles.back().thread, std::this_thread::get_id());
    EXPECT_FALSE(sender.IsDetailAccepting());
    // After the stop, packets go out at once again.
    Feed(Point(50));
    EXPECT_EQ(recorder.SentNumbers().back(), 50u);
    EXPECT_EQ(recorder.Bundles().back().thread, std::this_thread::get_id());
}

TEST_F(IndividualSenderTest, FullQueueSendsTheBacklogAndTheNewPacketInOrder) {
    ASSERT_TRUE(sender.StartDetail());
    recorder.Hold();
    Feed(Point(0));
    ASSERT_TRUE(waitFor([&] { return recorder.Entered() == 1; }));  // the thread holds packet 0
    FeedPoints(1, CIndividualDrawPacketSender::kQueueBuffers + 1);
    EXPECT_EQ(sender.QueuedCount(),
              static_cast<size_t>(CIndividualDrawPacketSender::kQueueBuffers));
    EXPECT_EQ(sender.FullQueueFlushes(), 0u);
    // The next packet finds the queue full; it waits only for the bundle already in flight.
    std::thread releaser([&] {
        while (sender.FullQueueFlushes() == 0) std::this_thread::yield();
        recorder.Release();
    });
    Feed(Point(CIndividualDrawPacketSender::kQueueBuffers + 1));
    releaser.join();
    EXPECT_EQ(sender.FullQueueFlushes(), 1u);
    bool stopped = false;
    sender.StopDetail([&] { stopped = true; });
    ASSERT_TRUE(waitFor([&] { return stopped; }));
    EXPECT_EQ(recorder.SentNumbers(), Range(0, CIndividualDrawPacketSender::kQueueBuffers + 2));
}

TEST_F(IndividualSenderTest, StopWithoutDetailCompletesOnTheMainQueue) {
    bool stopped = false;
    sender.StopDetail([&] { stopped = true; });
    EXPECT_FALSE(stopped);
    runUntilIdle();
    EXPECT_TRUE(stopped);
}

TEST_F(IndividualSenderTest, ReopeningDuringAStopLosesNothing) {
    ASSERT_TRUE(sender.StartDetail());
    recorder.Hold();
    FeedPoints(0, 10);
    bool stopped = false;
    sender.StopDetail([&] { stopped = true; });
    ASSERT_TRUE(sender.StartDetail());  // the draining thread gives the queue to the new one
    FeedPoints(0, 5);
    recorder.Release();
    sender.StopDetail();
    ASSERT_TRUE(waitFor([&] { return stopped && !sender.IsDetailAccepting(); }));
    auto expected = Range(0, 10);
    for (uint32_t n = 0; n < 5; ++n) expected.push_back(n);
    EXPECT_EQ(recorder.SentNumbers(), expected);
}

class IndividualSenderLifetime : public fnd::test::MainLoopTest {};

TEST_F(IndividualSenderLifetime, ClosingDuringAStopNeverCallsBackAGoneOwner) {
    SenderRecorder recorder;
    auto sender = std::make_unique<CIndividualDrawPacketSender>(kStudentA, 0, kStamp);
    sender->SetCallBack(&recorder);
    ASSERT_TRUE(sender->StartDetail());
    for (uint32_t n = 0; n < 20; ++n) {
        const auto p = Point(n);
        sender->AddPacketToSender(p, static_cast<uint32_t>(p.size()));
    }
    bool stopped = false;
    sender->StopDetail([&] { stopped = true; });
    sender.reset();  // joins the detail thread
    runUntilIdle();
    EXPECT_FALSE(stopped);
}

}  // namespace
