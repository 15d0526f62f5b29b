// A student sharing its screen over its media server's channel 10, on the sandbox's loopback
// (a bridge of hosts would only add seconds of set-up): the teacher's TCP receiver feeds the
// renderer, and the pictures that reach the renderer's
// callback are compared with the student's sources (bitmap, JPEG, cursor, then a switch to
// H.264 at another size).
#include <arpa/inet.h>
#include <netinet/in.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "Library/LibDeskMonitor/DesktopRenderer.h"
#include "Library/LibDeskMonitor/ScreenReceiverTCP.h"
#include "Library/LibDeskMonitor/ScreenSenderTCP.h"
#include "tests/LibDeskMonitor/RendererEvents.h"
#include "tests/support/NetSandbox.h"
#include "tools/student-sim/ScreenRecordMaker.h"

namespace {

using namespace std::chrono_literals;
using screentest::Report;

constexpr auto kDeliveryBound = 30s;  // only a broken run gets near this

// The renderer reports on the receiver's thread; the test reads under the same lock.
class SharedEvents final : public IDesktopRendererCallback {
public:
    void SetScreenSize(_GdkRectangle* rect) override {
        Keep([&] { m_events.SetScreenSize(rect); });
    }
    void UpdateRect(int length, void* record) override {
        Keep([&] { m_events.UpdateRect(length, record); });
    }
    void OnFullFrameReady(_GdkRectangle* rect) override {
        Keep([&] { m_events.OnFullFrameReady(rect); });
    }
    void UpdateRectH264(int length, void* pixels) override {
        Keep([&] { m_events.UpdateRectH264(length, pixels); });
    }
    bool WaitFor(size_t count) {
        std::unique_lock lock(m_mutex);
        return m_arrived.wait_for(lock, kDeliveryBound,
                                  [&] { return m_events.events.size() >= count; });
    }
    std::vector<screentest::RendererEvent> Events() {
        std::lock_guard lock(m_mutex);
        return m_events.events;
    }

private:
    template <class Body>
    void Keep(Body body) {
        {
            std::lock_guard lock(m_mutex);
            body();
        }
        m_arrived.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_arrived;
    screentest::RendererEvents m_events;
};

struct NoRequests final : IMiniMediaServerCallback {
    int OnRequest(MM_REQUEST, void*) override { return 0; }
    void OnDisconnect(const char*) override {}
};

std::vector<uint8_t> RgbFromBgr(std::span<const uint8_t> bgr) {
    std::vector<uint8_t> rgb;
    for (size_t i = 0; i + 3 <= bgr.size(); i += 3)
        rgb.insert(rgb.end(), {bgr[i + 2], bgr[i + 1], bgr[i]});
    return rgb;
}

std::vector<uint8_t> RgbOf(std::span<const uint8_t> rgba) {
    std::vector<uint8_t> rgb;
    for (size_t i = 0; i + 4 <= rgba.size(); i += 4)
        rgb.insert(rgb.end(), rgba.begin() + i, rgba.begin() + i + 3);
    return rgb;
}

double MeanError(std::span<const uint8_t> a, std::span<const uint8_t> b) {
    if (a.size() != b.size() || a.empty()) return 1e9;
    long total = 0;
    for (size_t i = 0; i < a.size(); ++i) total += std::abs(a[i] - b[i]);
    return static_cast<double>(total) / a.size();
}

class DesktopRendererSandbox : public sandbox::NetTest {};

TEST_F(DesktopRendererSandbox, StudentScreenOverTheMediaChannelReachesTheTeacherView) {
    const uint32_t loopback = htonl(INADDR_LOOPBACK);
    NoRequests requests;
    MiniMediaServerPtr server;
    CDesktopTCPSender sender;
    server.reset(CreateMiniMediaServer(&requests));
    ASSERT_TRUE(server->Startup(loopback, 0));
    ASSERT_EQ(sender.Create(server.get(), CDesktopTCPSender::kMediaChannel), 1);
    ASSERT_EQ(sender.Run(), 1);
    CDesktopRenderer renderer;
    ASSERT_EQ(renderer.Create(), 1);
    SharedEvents events;
    renderer.SetCallback(&events);
    CDesktopTCPReceiver receiver;
    receiver.SetChannelId(CDesktopTCPSender::kMediaChannel);
    receiver.RegisterDataSink(&renderer);
    ASSERT_EQ(receiver.Run(loopback, loopback, server->GetListenPort(), 2000), 1);
    // The channel must be open at the student's server before the first record goes out: a
    // new reader starts at the newest packet.
    const auto deadline = std::chrono::steady_clock::now() + kDeliveryBound;
    while (server->GetStats().channelConnections == 0) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        std::this_thread::sleep_for(5ms);
    }

    size_t expected = 0;
    auto send = [&](const std::vector<uint8_t>& record, size_t reports) {
        sender.XferData(record.data(), static_cast<int>(record.size()));
        expected += reports;
        return events.WaitFor(expected);
    };
    const auto left = simscreen::TestPicture(32, 48, 3, 1);
    const auto right = simscreen::TestPicture(32, 48, 3, 2);
    // Size, rectangle; rectangle, whole screen; a cursor move; the H.264 stream's size, pictures.
    ASSERT_TRUE(
        send(simscreen::BitmapRecord(64, 48, {0, 0, 32, 48}, simscreen::BitmapInfo(24), left), 2));
    ASSERT_TRUE(send(simscreen::JpegRecord(64, 48, {32, 0, 64, 48}, right, 95), 2));
    ASSERT_TRUE(send(simscreen::CursorRecord(2, 20, 20, nullptr), 1));
    simscreen::CH264RecordMaker encoder;
    ASSERT_TRUE(encoder.Open(128, 96, 100));
    const auto picture = simscreen::TestPicture(128, 96, 4, 3);
    ASSERT_TRUE(send(encoder.ParameterRecord(), 1));
    ASSERT_TRUE(send(encoder.Encode(picture), 1));

    const auto seen = events.Events();
    std::vector<Report> kinds;
    for (const auto& e : seen) kinds.push_back(e.kind);
    EXPECT_EQ(kinds,
              (std::vector<Report>{Report::Size, Report::Update, Report::Update, Report::FullFrame,
                                   Report::Update, Report::Size, Report::H264}));
    EXPECT_EQ(RgbOf(seen[1].pixels), RgbFromBgr(left));
    EXPECT_LT(MeanError(RgbOf(seen[2].pixels), RgbFromBgr(right)), 6.0);
    EXPECT_EQ(seen[4].rect, (_GdkRectangle{10, 10, 32, 32}));
    EXPECT_EQ(seen[5].rect, (_GdkRectangle{0, 0, 128, 96}));
    // Source red, green, blue in memory order: the student swapped red and blue to encode.
    EXPECT_LT(MeanError(RgbOf(seen[6].pixels), RgbOf(picture)), 4.0);

    receiver.Stop();
    renderer.SetCallback(nullptr);
    sender.Destroy();
    server->Shutdown();
}

}  // namespace
