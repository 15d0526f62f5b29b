// The socket glue in the network sandbox: one sender and three receivers on their own hosts,
// each receiver losing its share of incoming datagrams through the socket test hook.
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "Library/LibNET/RmFrameAssembler.h"
#include "Library/LibNET/RmInterfaces.h"
#include "Library/LibNET/UdpLoss.h"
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
