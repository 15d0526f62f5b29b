// The socket glue in the network sandbox: one sender and three receivers on their own hosts,
// each receiver losing its share of incoming datagrams through the socket test hook.
#include <poll.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "Library/LibNET/RmFrameAssembler.h"
#include "Library/LibNET/RmHeader.h"
#include "Library/LibNET/RmInterfaces.h"
#include "Library/LibNET/RmSocketSupport.h"
#include "Library/LibNET/UdpLoss.h"
#include "Library/LibNET/UdpSocket.h"
#include "tests/LibNET/rm/RmVirtualNetwork.h"
#include "tests/support/NetSandbox.h"

namespace {

constexpr const char* kGroup = "225.2.1.11";
constexpr uint16_t kPort = 5030;
constexpr uint16_t kPayloadSize = 1400;
constexpr uint16_t kGroupSize = 16;
constexpr float kRate = 20000;  // kbit/s: 0.9 MB in under half a second, gentle on busy CI hosts
constexpr uint32_t kFrames = 150;

uint32_t FrameLength(uint32_t i) { return 4 + (i * 7919u) % 12000; }

// Shared by the receive threads and the waiting test thread.
struct Progress {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<uint32_t> delivered;
    uint32_t damaged = 0;

    bool WaitAll(uint32_t frames) {
        std::unique_lock<std::mutex> hold(mutex);
        // A bound for a broken run only; a loaded host may need several 2-s rounds.
        return changed.wait_for(hold, std::chrono::seconds(60), [&] {
            for (uint32_t n : delivered) {
                if (n < frames) return false;
            }
            return true;
        });
    }
};

class CheckingSink : public IFrameAssembler::ICallback {
public:
    CheckingSink(Progress& progress, size_t slot) : m_progress(progress), m_slot(slot) {}
    void OnNewSession(uint32_t, uint32_t) override {}
    void OnIncompleteFrame(const void*, int, uint32_t) override { Damaged(); }
    void OnFrame(const void* data, int length, uint32_t) override {
        std::lock_guard<std::mutex> hold(m_progress.mutex);
        const uint32_t index = m_progress.delivered[m_slot];
        rmtest::FillFrame(index, m_expected, FrameLength(index));
        if (static_cast<size_t>(length) != m_expected.size() ||
            std::memcmp(data, m_expected.data(), m_expected.size()) != 0) {
            ++m_progress.damaged;
        }
        ++m_progress.delivered[m_slot];
        m_progress.changed.notify_all();
    }

private:
    void Damaged() {
        std::lock_guard<std::mutex> hold(m_progress.mutex);
        ++m_progress.damaged;
    }
    Progress& m_progress;
    size_t m_slot;
    std::vector<uint8_t> m_expected;
};

class RepairCounter : public IReliableMulticastSender::IRepairCallback {
public:
    void OnRepair(uint32_t groups, uint32_t) override { repairedGroups += groups; }
    std::atomic<uint32_t> repairedGroups{0};
};

struct Releaser {
    template <class T>
    void operator()(T* object) const {
        if (object != nullptr) object->Release();
    }
};

class RmSandboxTest : public sandbox::NetTest, public ::testing::WithParamInterface<int> {
protected:
    void TearDown() override { CUdpLossHook::Disable(); }
};

TEST_P(RmSandboxTest, ThreeReceiversGetEveryFrameInOrder) {
    const int perMille = GetParam();
    sandbox::SandboxNetwork net;
    const auto& senderHost = net.AddHost();
    std::vector<const sandbox::SandboxHost*> hosts;
    for (int i = 0; i < 3; ++i) hosts.push_back(&net.AddHost());

    Progress progress;
    progress.delivered.assign(hosts.size(), 0);
    std::vector<std::unique_ptr<CheckingSink>> sinks;
    std::vector<std::unique_ptr<IFrameAssembler, Releaser>> assemblers;
    std::vector<std::unique_ptr<IReliableMulticastReceiver, Releaser>> receivers;

    // Receivers first, each socket drawing its own losses; the sender loses nothing itself.
    CUdpLossHook::Configure({0, static_cast<uint32_t>(perMille), 1234});
    for (size_t i = 0; i < hosts.size(); ++i) {
        sandbox::ScopedHostNetns at(*hosts[i]);
        sinks.push_back(std::make_unique<CheckingSink>(progress, i));
        assemblers.emplace_back(RMCreateFrameAssembler(1 << 20, sinks.back().get(), 0));
        receivers.emplace_back(RMCreateReceiver(assemblers.back()->GetCallback(), 0));
        ASSERT_TRUE(receivers.back()->JoinSession(hosts[i]->address.c_str(), kGroup, kPort, kRate,
                                                  2, kPayloadSize, kGroupSize));
        receivers.back()->SetSenderFilter(senderHost.addressNetOrder, 0);
    }
    CUdpLossHook::Disable();

    RepairCounter repairs;
    std::unique_ptr<IReliableMulticastSender, Releaser> sender;
    {
        sandbox::ScopedHostNetns at(senderHost);
        sender.reset(RMCreateSender());
        sender->SetRepairCallback(&repairs);
        ASSERT_TRUE(sender->JoinSession(senderHost.address.c_str(), kGroup, kPort, kRate, 2, 1, 1,
                                        1.2f, kPayloadSize, kGroupSize, 0));
    }
    std::vector<uint8_t> frame;
    for (uint32_t i = 0; i < kFrames; ++i) {
        rmtest::FillFrame(i, frame, FrameLength(i));
        ASSERT_TRUE(
            sender->SendFrame(frame.data(), static_cast<uint32_t>(frame.size()), 0xFFFFFFFF, 0));
    }
    EXPECT_TRUE(progress.WaitAll(kFrames));
    EXPECT_GT(sender->GetSentPacketCount(), 0u);
    sender->LeaveSession();
    for (auto& receiver : receivers) receiver->LeaveSession();

    std::lock_guard<std::mutex> hold(progress.mutex);
    for (uint32_t n : progress.delivered) EXPECT_EQ(n, kFrames);
    EXPECT_EQ(progress.damaged, 0u);
    if (perMille == 0) {
        EXPECT_EQ(repairs.repairedGroups, 0u);
    } else if (perMille >= 200) {
        EXPECT_GT(repairs.repairedGroups, 0u);  // more loss than the 4 parity of 16 cover
    }
}

INSTANTIATE_TEST_SUITE_P(LossPerMille, RmSandboxTest, ::testing::Values(0, 10, 50, 200),
                         [](const auto& info) { return std::to_string(info.param) + "permille"; });

// Holds the receive thread in its first payload until the test lets it go.
class StallingSink : public IReliableMulticastReceiver::ICallback {
public:
    void OnNewSession(uint32_t, uint32_t) override {}
    void OnPayloadLost(uint16_t, uint8_t, uint32_t) override {}
    void OnPayload(const void*, uint16_t, uint32_t, int, int) override {
        std::unique_lock<std::mutex> hold(m_mutex);
        if (m_entered) return;
        m_entered = true;
        m_changed.notify_all();
        m_changed.wait_for(hold, std::chrono::seconds(10), [&] { return m_released; });
    }
    bool WaitEntered(std::chrono::milliseconds bound) {
        std::unique_lock<std::mutex> hold(m_mutex);
        return m_changed.wait_for(hold, bound, [&] { return m_entered; });
    }
    void Release() {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_entered = false;
    bool m_released = false;
};

// A receiver that fell behind reads the data waiting before a query before it answers: only
// the packet really lost is reported, not every group still unread in its socket. At a full
// rate its socket holds more than a thousand datagrams, and all of them are read first.
TEST_F(RmSandboxTest, AQueryIsAnsweredAfterTheDataSentBeforeIt) {
    sandbox::SandboxNetwork net;
    const auto& senderHost = net.AddHost();
    const auto& receiverHost = net.AddHost();
    StallingSink sink;
    std::unique_ptr<IReliableMulticastReceiver, Releaser> receiver;
    {
        sandbox::ScopedHostNetns at(receiverHost);
        receiver.reset(RMCreateReceiver(&sink, 0));
        // 800 Mbit/s, as a file cast runs.
        ASSERT_TRUE(receiver->JoinSession(receiverHost.address.c_str(), kGroup, kPort, 781250, 1,
                                          kPayloadSize, kGroupSize));
    }
    sandbox::ScopedHostNetns at(senderHost);
    const CIPAddress local(CIpAddress(senderHost.addressNetOrder, 0));
    CUDPSocket out;
    CUDPSocket reports;
    ASSERT_TRUE(out.Create(local, CIPAddress()));
    ASSERT_TRUE(reports.Create(local, CIpAddress::FromHostPort(0, kPort + 2)));
    const uint32_t group = rm::ParseIPv4(kGroup);
    auto sendData = [&](uint16_t g, uint8_t index) {
        std::vector<uint8_t> packet(rm::kFecHeaderSize + rm::kChunkHeadSize + kPayloadSize, 0);
        rm::WriteFecHeader(packet, {77, 0, g, 0, index});
        packet[rm::kFecHeaderSize] = static_cast<uint8_t>(kPayloadSize);
        packet[rm::kFecHeaderSize + 1] = static_cast<uint8_t>((kPayloadSize | 0x8000) >> 8);
        unsigned sent = 0;
        ASSERT_TRUE(out.Send(packet.data(), static_cast<unsigned>(packet.size()), sent,
                             CIpAddress::FromHostPort(group, kPort)));
    };
    // Sent again until it arrives: the group's membership may take a moment to reach the bridge.
    bool entered = false;
    for (int i = 0; i < 200 && !entered; ++i) {
        sendData(0, 0);
        entered = sink.WaitEntered(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(entered);
    // Group 0 loses index 5; groups 1 to 90 (1,455 datagrams) come whole while the receiver
    // is held.
    constexpr uint16_t kWholeGroups = 90;
    for (uint16_t g = 0; g <= kWholeGroups; ++g) {
        for (uint8_t i = g == 0 ? 1 : 0; i < kGroupSize; ++i) {
            if (g != 0 || i != 5) sendData(g, i);
        }
    }
    std::array<uint8_t, rm::kQuerySize> query{};
    rm::WriteQuery(query, {77, 1234, 1, kWholeGroups + 1});
    unsigned sent = 0;
    ASSERT_TRUE(out.Send(query.data(), static_cast<unsigned>(query.size()), sent,
                         CIpAddress::FromHostPort(group, kPort + 1)));
    sink.Release();

    pollfd readable{reports.GetDescriptor(), POLLIN, 0};
    ASSERT_EQ(poll(&readable, 1, 10000), 1) << "no loss report";
    std::array<uint8_t, rm::kMaxDatagram> bytes{};
    unsigned received = 0;
    CIPAddress source;
    ASSERT_TRUE(
        reports.Receive(bytes.data(), static_cast<unsigned>(bytes.size()), received, source));
    _RM_NAK_PACKET nak;
    ASSERT_TRUE(rm::ReadNak(std::span<const uint8_t>(bytes.data(), received), nak));
    EXPECT_EQ(nak.wRound, 1);
    ASSERT_EQ(nak.wCount, 1) << "groups still unread were reported lost";
    EXPECT_EQ(nak.entries[0].group, 0);
    EXPECT_EQ(nak.entries[0].missing, 1);
    receiver->LeaveSession();
}

// A full queue makes SendPayload wait for the send thread rather than fail, and LeaveSession
// stops both threads promptly in the middle of the stream.
TEST_F(RmSandboxTest, FullQueueBlocksUntilTheSendThreadTakesAPacket) {
    sandbox::SandboxNetwork net;
    const auto& host = net.AddHost();
    sandbox::ScopedHostNetns at(host);
    std::unique_ptr<IReliableMulticastSender, Releaser> sender(RMCreateSender());
    // 2,000 kbit/s: each 1,413-byte packet takes about 5.5 ms, so 40 payloads overrun the
    // 16-buffer queue.
    ASSERT_TRUE(sender->JoinSession(host.address.c_str(), kGroup, kPort, 2000, 1, 0, 0, 1.0f,
                                    kPayloadSize, kGroupSize, 0));
    std::vector<uint8_t> payload(kPayloadSize, 7);
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(sender->SendPayload(payload.data(), kPayloadSize, 0xFFFFFFFF, 1, 1, 0)) << i;
    }
    EXPECT_FALSE(sender->SendPayload(payload.data(), kPayloadSize + 1, 0xFFFFFFFF, 1, 1, 0));
    // All but the 16 queued have been taken; the last taken may still be in its pacing pause.
    EXPECT_GE(sender->GetSentPacketCount(), 40u - 16u - 1u);
    sender->LeaveSession();
    EXPECT_FALSE(sender->SendPayload(payload.data(), 10, 0xFFFFFFFF, 1, 1, 0));
}

}  // namespace
