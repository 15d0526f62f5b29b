// The mirroring receiver wrapper over a scripted component: the status machine, route
// picking, restart on an unexpected stop, and the checks on the component's input.
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include "Library/LibScreenVideo/AirplayReceiver.h"
#include "Library/LibScreenVideo/H264Decoder.h"
#include "Library/LibScreenVideo/H264Encoder.h"

namespace {

class ScriptedComponent final : public IMirroringComponent {
public:
    int screenWidth() const override { return 1920; }
    int screenHeight() const override { return 1080; }
    int start(const std::string&, int w, int h, IMirroringCallback* cb) override {
        ++starts;
        preferred = {w, h};
        callback = cb;
        return failStart ? -1 : 0;
    }
    bool isRoutePicked() const override { return picked; }
    void pickRoute() override { picked = true; }
    void stop() override {
        ++stops;
        picked = false;
    }
    int starts = 0, stops = 0;
    bool picked = false, failStart = false;
    std::pair<int, int> preferred;
    IMirroringCallback* callback = nullptr;
};

// Whether the thread sleeps in the kernel (state S: waiting, here for a lock).
bool Sleeping(pid_t thread) {
    std::ifstream in("/proc/self/task/" + std::to_string(thread) + "/stat");
    std::string stat;
    std::getline(in, stat);
    const size_t name = stat.rfind(')');
    return name != std::string::npos && name + 2 < stat.size() && stat[name + 2] == 'S';
}

class CountingRestarter final : public IScreenSourceRestarter {
public:
    void forceStop() override { ++stops; }
    void forceStart() override { ++starts; }
    int stops = 0, starts = 0;
};

class CountingDecoderDelegate final : public QZVideoDecoderDelegate {
public:
    void QZVideoDecoderDecoderSucceedWithAVFrame(QZVideoDecoder*, AVFrame*) override { ++pictures; }
    void QZVideoDecoderDecoderFailed(QZVideoDecoder*, int32_t) override { ++failures; }
    int pictures = 0, failures = 0;
};

class ReceiverFixture : public ::testing::Test {
protected:
    ReceiverFixture() {
        auto owned = std::make_unique<ScriptedComponent>();
        component = owned.get();
        receiver = std::make_unique<QZAirplayReceiver>(std::move(owned));
        receiver->setRestarter(&restarter);
        decoder.setDelegate(&decoded);
        receiver->setVideoDecoder(&decoder);
    }
    void Settle() { receiver->drainQueue(); }
    // One real avcC record and one access unit of it, length-prefixed.
    void EncodeOneFrame() {
        QZAVEncoder encoder(64, 48);
        encoder.encodeWithFrameReceiverParamsReceiver(
            [&](const std::vector<std::span<const uint8_t>>& nalus, double) {
                for (auto nal : nalus) {
                    const uint32_t n = uint32_t(nal.size());
                    const uint8_t prefix[4] = {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8),
                                               uint8_t(n)};
                    unit.insert(unit.end(), prefix, prefix + 4);
                    unit.insert(unit.end(), nal.begin(), nal.end());
                }
            },
            [&](std::span<const uint8_t> record) { avcC.assign(record.begin(), record.end()); });
        std::vector<uint8_t> image(64 * 48 * 4, 77);
        ASSERT_TRUE(encoder.encodeFrameLengthForceKeyFrame(image.data(), image.size(), false));
    }
    ScriptedComponent* component = nullptr;
    CountingRestarter restarter;
    QZVideoDecoder decoder{QZVideoDecoder::kDecoderTypeFFmpeg};
    CountingDecoderDelegate decoded;
    std::unique_ptr<QZAirplayReceiver> receiver;
    std::vector<uint8_t> avcC, unit;
};

TEST(PreferredSizeTest, AtLeast1024By768) {
    struct Case {
        int w, h, pw, ph;
    } cases[] = {{1024, 768, 1024, 768},
                 {1366, 1024, 1024, 768},
                 {667, 375, 1024, 575},
                 {1920, 1080, 1365, 768},
                 {768, 1024, 1024, 1365}};
    for (const auto& c : cases) {
        int pw = 0, ph = 0;
        QZAirplayReceiver::PreferredSize(c.w, c.h, pw, ph);
        EXPECT_EQ(pw, c.pw) << c.w << "x" << c.h;
        EXPECT_EQ(ph, c.ph) << c.w << "x" << c.h;
    }
}

TEST_F(ReceiverFixture, UsualSequenceFromStartToIdle) {
    EncodeOneFrame();
    receiver->start();
    Settle();
    EXPECT_EQ(receiver->status(), QZAirplayReceiver::kWaitingForConnection);
    EXPECT_EQ(component->preferred, (std::pair<int, int>{1365, 768}));
    component->callback->routingControllerAvailableRoutesDidChange();
    Settle();
    EXPECT_EQ(receiver->status(), QZAirplayReceiver::kRoutePicked);
    EXPECT_TRUE(component->picked);

    component->callback->videoOpen(64, 48, avcC.data(), int(avcC.size()), 0, 0);  // type 0: nothing
    EXPECT_EQ(receiver->status(), QZAirplayReceiver::kRoutePicked);
    component->callback->videoOpen(64, 48, avcC.data(), int(avcC.size()), 1, 0);
    EXPECT_EQ(receiver->status(), QZAirplayReceiver::kConnected);
    EXPECT_EQ(decoder.configurations(), 1u);
    component->callback->videoProcess(unit.data(), int(unit.size()), 0, 0);
    component->callback->videoProcess(unit.data(), int(unit.size()), 7, 0);  // unknown: dropped
    EXPECT_EQ(decoded.pictures, 1);

    receiver->stop();
    Settle();
    EXPECT_EQ(receiver->status(), QZAirplayReceiver::kStopping);
    EXPECT_EQ(component->stops, 1);
    component->callback->videoStop();
    EXPECT_EQ(receiver->status(), QZAirplayReceiver::kIdle);
    EXPECT_EQ(restarter.starts, 0);
}

TEST_F(ReceiverFixture, StopBeforeConnectionLeavesTheComponentRunning) {
    receiver->start();
    receiver->start();  // already running: nothing
    receiver->stop();
    receiver->stop();  // not running: logged and ignored
    Settle();
    EXPECT_EQ(component->starts, 1);
    EXPECT_EQ(component->stops, 0);
    EXPECT_EQ(receiver->status(), QZAirplayReceiver::kWaitingForConnection);
    EXPECT_FALSE(receiver->bRunning());
    receiver->start();  // status is not 0: the component is not started again
    Settle();
    EXPECT_EQ(component->starts, 1);
}

TEST_F(ReceiverFixture, UnexpectedStopRestartsTheSourceStoppingDoesNot) {
    struct Case {
        int status;
        int restarts;
        int after;
    } cases[] = {
        {QZAirplayReceiver::kWaitingForConnection, 1, QZAirplayReceiver::kWaitingForConnection},
        {QZAirplayReceiver::kConnected, 1, QZAirplayReceiver::kConnected},
        {QZAirplayReceiver::kStopping, 0, QZAirplayReceiver::kIdle}};
    for (const auto& c : cases) {
        restarter = CountingRestarter{};
        receiver->setStatus(c.status);
        receiver->videoStop();
        EXPECT_EQ(restarter.stops, c.restarts) << "status " << c.status;
        EXPECT_EQ(restarter.starts, c.restarts) << "status " << c.status;
        EXPECT_EQ(receiver->status(), c.after);
    }
}

// The capture clears the restarter before it goes: a restart already under way on the grabber's
// thread must be over by then, or it runs into the capture's teardown. The restart is released
// only once the clearing has either returned or sleeps in the kernel (waiting for the restart),
// so the order of the two ends says whether clearing waited.
TEST_F(ReceiverFixture, ClearingTheRestarterWaitsForARestartUnderWay) {
    class HeldRestarter final : public IScreenSourceRestarter {
    public:
        void forceStop() override {
            entered.set_value();
            release.get_future().wait();
            over = true;
        }
        void forceStart() override {}
        std::promise<void> entered, release;
        std::atomic<bool> over{false};
    } held;
    receiver->setRestarter(&held);
    receiver->setStatus(QZAirplayReceiver::kConnected);
    std::thread grabber([&] { receiver->videoStop(); });
    ASSERT_EQ(held.entered.get_future().wait_for(std::chrono::seconds(30)),
              std::future_status::ready);
    std::atomic<pid_t> clearer{0};
    std::atomic<bool> cleared{false}, restartOverWhenCleared{false};
    std::thread clearing([&] {
        clearer = static_cast<pid_t>(::syscall(SYS_gettid));
        receiver->setRestarter(nullptr);
        restartOverWhenCleared = held.over.load();
        cleared = true;
    });
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!cleared && !(clearer != 0 && Sleeping(clearer)) &&
           std::chrono::steady_clock::now() < limit) {
        std::this_thread::yield();
    }
    held.release.set_value();
    clearing.join();
    grabber.join();
    EXPECT_TRUE(restartOverWhenCleared) << "cleared while the restart was still running";
}

TEST_F(ReceiverFixture, FailedStartAndNoAutoConnect) {
    component->failStart = true;
    receiver->start();
    Settle();
    EXPECT_EQ(receiver->status(), QZAirplayReceiver::kStartFailed);
    component->failStart = false;
    receiver->setStatus(QZAirplayReceiver::kIdle);
    receiver->setBRunning(false);
    receiver->enableAutoConnect(false);
    receiver->start();
    Settle();
    ASSERT_EQ(receiver->status(), QZAirplayReceiver::kWaitingForConnection);
    component->callback->routingControllerAvailableRoutesDidChange();
    Settle();
    EXPECT_FALSE(component->picked);
    EXPECT_EQ(receiver->status(), QZAirplayReceiver::kWaitingForConnection);
}

TEST_F(ReceiverFixture, MalformedMirroringInputIsCountedAndDropped) {
    EncodeOneFrame();
    receiver->setStatus(QZAirplayReceiver::kRoutePicked);
    const std::vector<std::vector<uint8_t>> badRecords = {
        {1, 66, 0, 30, 0xFF, 0xE1},                        // shorter than 8
        {1, 66, 0, 30, 0xFF, 0xE1, 0x00, 0x40, 0x67, 66},  // SPS passes the end
        {1, 66, 0, 30, 0xFF, 0xE1, 0x00, 0x02, 0x67, 66, 1, 0x00, 0x09, 0x68},  // PPS too
    };
    for (const auto& record : badRecords) {
        receiver->videoOpen(64, 48, record.data(), int(record.size()), 1, 0);
    }
    EXPECT_EQ(receiver->droppedParameterRecords(), badRecords.size());
    EXPECT_EQ(decoder.configurations(), 0u);

    receiver->videoOpen(64, 48, avcC.data(), int(avcC.size()), 1, 0);
    auto cut = unit;
    cut[3] = uint8_t(cut[3] + 1);  // first length one byte longer than the rest
    receiver->videoProcess(cut.data(), int(cut.size()), 0, 0);
    receiver->videoProcess(unit.data(), 3, 0, 0);
    EXPECT_EQ(receiver->droppedAccessUnits(), 2u);
    EXPECT_EQ(decoded.pictures, 0);
    receiver->videoProcess(unit.data(), int(unit.size()), 0, 0);
    EXPECT_EQ(decoded.pictures, 1);
}

}  // namespace
