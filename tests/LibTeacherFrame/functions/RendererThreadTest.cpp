// The renderer-callback path across threads, on the real teacher core: a renderer thread pushes
// screen updates and full frames while the main queue starts and stops demonstrations. The
// core raises the events from the renderer's thread and does its timer, monitor and sound work
// on the main queue; the renderer's callback is set and cleared under the renderer's lock.
// Built for the thread sanitizer as well.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "Library/LibTeacherFrame/TeacherMainWork.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/Foundation/testing/MainLoopTest.h"
#include "tests/LibTeacherFrame/functions/FakeMachinery.h"
#include "tests/LibTeacherFrame/session/SessionFixture.h"

namespace functions_test {
namespace {

// A renderer that runs its own thread from CreateRenderer to DestroyPassive and calls its
// callback under its lock, as the real renderer does.
class ThreadedScreen : public IScreenMedia {
public:
    static constexpr int kFullFrameEvery = 10;

    ~ThreadedScreen() override { DestroyPassive(); }
    bool SourceRunsAlways() override { return false; }
    void ForceStartSource() override {}
    void ForceStopSource() override {}
    bool CreateCapture(const CaptureSettings&) override { return true; }
    bool CreateTcpSender(uint32_t) override { return true; }
    bool CreateRmSender(const ScreenStreamSettings&) override { return true; }
    void RunBroadcast() override {}
    void StopBroadcast() override {}
    void RequestFullScreen() override {}
    bool CreateRenderer(IDesktopRendererCallback* callback) override {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_callback = callback;
            m_stop = false;
        }
        m_thread = std::thread([this] { Render(); });
        return true;
    }
    bool CreateTcpReceiver(uint32_t) override { return true; }
    bool CreateRmReceiver(const ScreenStreamSettings&) override { return true; }
    bool RunReceiver(uint32_t, uint32_t, uint16_t, uint32_t) override { return true; }
    void DestroyPassive() override {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_callback = nullptr;
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable()) m_thread.join();
    }
    // Lets the renderer push `frames` more frames (test thread).
    void Push(int frames) {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_budget += frames;
        }
        m_wake.notify_all();
    }

private:
    void Render() {
        uint8_t pixels[64] = {};
        ScreenRect screenRect{0, 0, 320, 200};
        int frame = 0;
        for (;;) {
            std::unique_lock<std::mutex> hold(m_lock);
            m_wake.wait(hold, [this] { return m_stop || m_budget > 0; });
            if (m_stop) return;
            --m_budget;
            if (m_callback == nullptr) continue;
            if (frame == 0) m_callback->SetScreenSize(&screenRect);
            m_callback->UpdateRect(sizeof pixels, pixels);
            m_callback->UpdateRectH264(sizeof pixels, pixels);
            if (++frame % kFullFrameEvery == 0) m_callback->OnFullFrameReady(&screenRect);
        }
    }

    std::mutex m_lock;  // guards m_callback, m_stop, m_budget; held while calling back
    std::condition_variable m_wake;
    IDesktopRendererCallback* m_callback = nullptr;
    bool m_stop = false;
    int m_budget = 0;
    std::thread m_thread;
};

class RendererThreadTest : public fnd::test::MainLoopTest {};

TEST_F(RendererThreadTest, FullFramesFromTheRendererThreadWhileDemonstrationsStartAndStop) {
    std::vector<SentDatagram> sent;
    CTeacherMainWork work([&sent] { return std::make_unique<RecordingGroupTransport>(sent); });
    for (int host = 1; host <= 2; ++host) {
        auto member = std::make_unique<tagMEMBERINFO>();
        member->ipAddress = session_test::Ip(host);
        member->macAddress = session_test::Mac(host);
        work.Members().Append(std::move(member));
    }
    Journal journal;
    ThreadedScreen screen;
    FakeMonitor monitor(journal);
    work.Functions().SetMachinery({&screen, &monitor, nullptr, nullptr});
    std::atomic<int> fullFrames{0};
    auto token = NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
        "broadcastFullScreenReady", nullptr, nullptr, [&](NSNotification*) { ++fullFrames; });

    constexpr int kRounds = 3;
    constexpr int kFramesPerRound = 50;
    for (int round = 0; round < kRounds; ++round) {
        work.ProcessFunction(fncode::kDemo, nullptr, 0, session_test::Ip(1));
        ASSERT_EQ(work.State().function, kFunctionDemo);
        EXPECT_TRUE(work.HasTimer(CTeacherMainWork::kTimerBroadcast));
        const int before = fullFrames.load();
        screen.Push(kFramesPerRound);
        // The count takes the previous demonstration's last full frames too, which no longer
        // release the timer: this demonstration's own do.
        ASSERT_TRUE(waitFor([&] {
            return fullFrames.load() - before >=
                       kFramesPerRound / ThreadedScreen::kFullFrameEvery &&
                   !work.HasTimer(CTeacherMainWork::kTimerBroadcast);
        }));
        runUntilIdle();
        EXPECT_FALSE(work.HasTimer(CTeacherMainWork::kTimerBroadcast));  // released on main
        advance(ClassFunctions::kSoundRestartSeconds);
        EXPECT_TRUE(journal.Has("demovoice.on"));
        screen.Push(kFramesPerRound);  // still pushing while the stop clears the callback
        work.ProcessFunction(fncode::kDemo, nullptr, 0, 0);
        ASSERT_EQ(work.State().function, kFunctionNone);
        journal.Clear();
    }
    runUntilIdle();
}

}  // namespace
}  // namespace functions_test
