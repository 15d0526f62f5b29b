// Both carriers in the network sandbox: the teacher's senders on one host, simulated students
// with the product's receivers on their own hosts, records compared byte for byte.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Library/LibDeskMonitor/ScreenSenderRM.h"
#include "Library/LibDeskMonitor/ScreenSenderTCP.h"
#include "Library/LibMiniMediaClient/UmspMessages.h"
#include "Library/LibNET/UdpLoss.h"
#include "tests/LibDeskMonitor/ScreenStreamCases.h"
#include "tests/support/NetSandbox.h"
#include "tools/student-sim/StudentSim.h"

namespace {

using namespace std::chrono_literals;

using namespace screentest;
constexpr auto kDeliveryBound = 60s;  // only a broken run gets near this

// Bounded wait for something other threads bring about.
template <typename Predicate>
bool WaitUntil(Predicate done, std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

class ScreenSandbox : public sandbox::NetTest {
protected:
    void TearDown() override { CUdpLossHook::Disable(); }
};

TEST_F(ScreenSandbox, EveryTagReachesStudentsByteExactOverLossyMulticast) {
    sandbox::SandboxNetwork net;
    const auto& teacher = net.AddHost();
    StudentSim sim(net);
    sim.StartStudents(3, teacher.addressNetOrder);

    CUdpLossHook::Configure({0, 50, 77});  // each student's socket loses 5% of what arrives
    for (size_t i = 0; i < sim.Count(); ++i) {
        ASSERT_TRUE(sim.Student(i).Screen().JoinMulticast(kGroup, kPort, kRateKbps, 5, kPayloadSize,
                                                          kGroupSize, teacher.addressNetOrder));
    }
    CUdpLossHook::Disable();

    CDesktopRMSender sender;
    {
        sandbox::ScopedHostNetns inside(teacher);
        ASSERT_EQ(sender.Create(teacher.address.c_str(), kGroup, kPort, kRateKbps, 5, 1.2f,
                                kPayloadSize, kGroupSize),
                  1);
    }
    CDataSource capture;
    capture.Create();
    capture.RegisterDataSink(&sender);
    capture.PushXferData("early", 5);  // before Run: dropped
    sender.Run();
    const auto records = screentest::RecordsOfEveryTag(screen::kMaxMulticastRecord);
    for (const auto& record : records) {
        capture.PushXferData(record.data(), static_cast<int>(record.size()));
    }
    for (size_t i = 0; i < sim.Count(); ++i) {
        CScreenModule& screen = sim.Student(i).Screen();
        ASSERT_TRUE(screen.WaitForRecords(records.size(), kDeliveryBound)) << "student " << i;
        EXPECT_EQ(screen.Records(), records) << "student " << i;
        EXPECT_EQ(screen.MalformedRecords(), 0u);
        screen.Stop();
    }
    sender.Destroy();
}

// A channel-10 client that opens the channel and then never reads: a stalled student.
class StalledClient {
public:
    StalledClient(const sandbox::SandboxHost& server, uint16_t port) {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        const int small = 4096;
        setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = server.addressNetOrder;
        m_connected = connect(m_fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
        const uint8_t open[8] = {1, 0, 0, 0, 10, 0, 0, 0};  // one channel: 10
        const auto message = umsp::BuildMessage(umsp::kOpenChannels, open);
        m_connected = m_connected && send(m_fd, message.data(), message.size(), 0) ==
                                         static_cast<ssize_t>(message.size());
    }
    ~StalledClient() { close(m_fd); }
    bool Connected() const { return m_connected; }

private:
    int m_fd = -1;
    bool m_connected = false;
};

class CountingRequester final : public IFullScreenRequester {
public:
    void RequestFullScreen() override { ++requests; }
    std::atomic<int> requests{0};
};

// The steady timer, counting the waits it has begun.
class CountingTimer final : public IBackPressureTimer {
public:
    int64_t NowMs() override { return m_steady.NowMs(); }
    void WaitMs(uint32_t ms) override {
        ++waits;
        m_steady.WaitMs(ms);
    }
    void Wake() override { m_steady.Wake(); }
    std::atomic<int> waits{0};

private:
    CSteadyBackPressureTimer m_steady;
};

class TcpScreenSandbox : public ScreenSandbox {
protected:
    void StartTeacher(const sandbox::SandboxHost& teacher) {
        sandbox::ScopedHostNetns inside(teacher);
        server.reset(CreateMiniMediaServer(&callback));
        ASSERT_TRUE(server->Startup(0, 0));
        ASSERT_EQ(sender.Create(server.get(), CDesktopTCPSender::kMediaChannel), 1);
        sender.SetFullScreenRequester(&requester);
        ASSERT_EQ(sender.Run(), 1);
    }
    // Records go out only once every student's channel is open: a new reader starts at the
    // newest packet.
    bool WaitForChannelsOpen(uint64_t count) {
        return WaitUntil([&] { return server->GetStats().channelConnections >= count; }, 10s);
    }

    struct NoRequests final : IMiniMediaServerCallback {
        int OnRequest(MM_REQUEST, void*) override { return 0; }
        void OnDisconnect(const char*) override {}
    } callback;
    MiniMediaServerPtr server;
    CountingTimer timer;
    CDesktopTCPSender sender{&timer};
    CountingRequester requester;
};

TEST_F(TcpScreenSandbox, EveryTagReachesStudentsByteExactOverTheMediaChannel) {
    sandbox::SandboxNetwork net;
    const auto& teacher = net.AddHost();
    StudentSim sim(net);
    sim.StartStudents(3, teacher.addressNetOrder);
    StartTeacher(teacher);
    for (size_t i = 0; i < sim.Count(); ++i) {
        ASSERT_TRUE(
            sim.Student(i).Screen().ConnectTcp(teacher.addressNetOrder, server->GetListenPort()));
    }
    ASSERT_TRUE(WaitForChannelsOpen(sim.Count()));

    const auto records = screentest::RecordsOfEveryTag(screen::kMaxTcpRecord);
    for (size_t r = 0; r < records.size(); ++r) {
        sender.XferData(records[r].data(), static_cast<int>(records[r].size()));
        // One at a time, so that no record can outrun the channel's ring.
        for (size_t i = 0; i < sim.Count(); ++i) {
            ASSERT_TRUE(sim.Student(i).Screen().WaitForRecords(r + 1, kDeliveryBound));
        }
    }
    for (size_t i = 0; i < sim.Count(); ++i) {
        CScreenModule& screen = sim.Student(i).Screen();
        EXPECT_EQ(screen.Records(), records) << "student " << i;
        EXPECT_EQ(screen.MalformedRecords(), 0u);
        screen.Stop();
    }
    EXPECT_EQ(requester.requests.load(), 0);
    sender.Destroy();
    server->Shutdown();
}

// Three stalled students fill the channel (its usage is their mean); the two that keep up
// are held at most the bound per record, and stopping the sender ends a wait at once.
TEST_F(TcpScreenSandbox, StalledStudentsHoldOthersOnlyForTheBoundAndStopIsPrompt) {
    sandbox::SandboxNetwork net;
    const auto& teacher = net.AddHost();
    StudentSim sim(net);
    sim.StartStudents(2, teacher.addressNetOrder);
    StartTeacher(teacher);
    for (size_t i = 0; i < sim.Count(); ++i) {
        ASSERT_TRUE(
            sim.Student(i).Screen().ConnectTcp(teacher.addressNetOrder, server->GetListenPort()));
    }
    std::vector<std::unique_ptr<StalledClient>> stalled;
    for (int i = 0; i < 3; ++i) {
        stalled.push_back(std::make_unique<StalledClient>(teacher, server->GetListenPort()));
        ASSERT_TRUE(stalled.back()->Connected());
    }
    ASSERT_TRUE(WaitForChannelsOpen(5));

    const auto record = screen::BuildH264Record(1024, 768, screen::FrameKind::Other, 1,
                                                screentest::Filler(200000, 1));
    auto longest = std::chrono::steady_clock::duration::zero();
    for (int i = 0; i < 400 && sender.DroppedRecords() < 2; ++i) {
        const auto start = std::chrono::steady_clock::now();
        sender.XferData(record.data(), static_cast<int>(record.size()));
        longest = std::max(longest, std::chrono::steady_clock::now() - start);
    }
    ASSERT_GE(sender.DroppedRecords(), 2u);
    EXPECT_GE(requester.requests.load(), 2);
    // The bound is 2 s of waiting; what is left is the putting of one record's chunks.
    EXPECT_LT(longest, 3500ms);
    for (size_t i = 0; i < sim.Count(); ++i) {
        EXPECT_GT(sim.Student(i).Screen().Records().size(), 0u);
        EXPECT_EQ(sim.Student(i).Screen().MalformedRecords(), 0u);
    }

    // A push is waiting on the full channel when the owner stops the sender.
    ASSERT_GT(server->GetChannelMaxBufferUsage(), CDesktopTCPSender::kBusyPercent);
    const int waitsBefore = timer.waits.load();
    std::atomic<bool> pushing{true};
    std::thread producer([&] {
        sender.XferData(record.data(), static_cast<int>(record.size()));
        pushing = false;
    });
    ASSERT_TRUE(WaitUntil([&] { return timer.waits.load() > waitsBefore + 1; }, 5s));
    const auto stopAt = std::chrono::steady_clock::now();
    sender.Stop();
    producer.join();
    EXPECT_LT(std::chrono::steady_clock::now() - stopAt, 500ms);
    EXPECT_FALSE(pushing.load());
    for (size_t i = 0; i < sim.Count(); ++i) sim.Student(i).Screen().Stop();
    server->Shutdown();
}

}  // namespace
