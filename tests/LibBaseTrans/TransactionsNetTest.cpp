// Commands and block transfers between sandbox hosts with real layers, sockets and threads,
// with datagrams dropped by the sockets' loss hook: what the virtual-network tests show, once
// over the real wire.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "Library/LibBaseTrans/BlockReceiver.h"
#include "Library/LibBaseTrans/BlockSender.h"
#include "Library/LibBaseTrans/CommandReceiver.h"
#include "Library/LibBaseTrans/CommandTransaction.h"
#include "Library/LibBaseTrans/EventCodes.h"
#include "Library/LibCommChannel/RefPtr.h"
#include "Library/LibNET/UdpLoss.h"
#include "tests/support/NetSandbox.h"

namespace {

constexpr uint16_t kPort = 4705;
constexpr auto kPatience = std::chrono::seconds(30);  // bound on waiting, never a measurement

struct Event {
    uint32_t code = 0;
    std::vector<uint8_t> payload;
    uint32_t U32(size_t index) const {
        uint32_t value = 0;
        std::memcpy(&value, payload.data() + 4 * index, 4);
        return value;
    }
};

// One host's layer with its event manager, drained on the test's thread.
class Station final : public IEventManagerNotify {
public:
    explicit Station(const sandbox::SandboxHost& host) : host(host) {
        events = RefPtr<IEventItemManager>::Adopt(CreateEventManager(1 << 20));
        events->SetEventArrivedCallback(this, nullptr);
        sandbox::ScopedHostNetns inside(host);
        layer = RefPtr<ICommunicationLayer>::Adopt(CreateCommunicationLayer(events.Get()));
        EXPECT_EQ(layer->Startup(host.addressNetOrder, inet_addr("224.50.50.42"), kPort), 1);
        auto handlers = RefPtr<IPacketHandlerManager>::Adopt(layer->GetPacketHandlerManager());
        for (CPacketHandler* handler :
             {static_cast<CPacketHandler*>(new CCommandPacketHandler(layer.Get())),
              static_cast<CPacketHandler*>(new CBlockPacketHandler(layer.Get()))}) {
            handlers->AddPacketHandler(handler);
            handler->Release();
        }
    }
    ~Station() {
        layer->Shutdown();
        Take();
    }
    void OnEventArrived(void*) override {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_arrived.notify_all();
    }
    // Waits until done(all events so far) holds; events are drained here, on this thread.
    bool WaitFor(const std::function<bool(const std::vector<Event>&)>& done) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        for (;;) {
            Take();
            if (done(m_events)) return true;
            std::unique_lock<std::mutex> hold(m_mutex);
            if (m_arrived.wait_until(hold, deadline) == std::cv_status::timeout) {
                hold.unlock();
                Take();
                return done(m_events);
            }
        }
    }
    std::vector<BlockArrived> blocks;
    const sandbox::SandboxHost& host;
    RefPtr<IEventItemManager> events;
    RefPtr<ICommunicationLayer> layer;

private:
    void Take() {
        while (IEventItem* item = events->GetPendingEvent()) {
            Event event;
            const auto* bytes = static_cast<const uint8_t*>(item->GetData());
            uint32_t length = 0;
            std::memcpy(&event.code, bytes, 4);
            std::memcpy(&length, bytes + 4, 4);
            event.payload.assign(bytes + 8, bytes + 8 + length);
            events->RecycleEvent(item);
            if (event.code == event_code::kBlockArrived) {
                BlockArrived block;
                TakeBlockArrived(event.payload.data(), length, block);
                blocks.push_back(std::move(block));
            }
            m_events.push_back(std::move(event));
        }
    }
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<Event> m_events;
};

class TransactionsNetTest : public sandbox::NetTest {
protected:
    void TearDown() override { CUdpLossHook::Disable(); }
    size_t Count(const std::vector<Event>& events, uint32_t code) {
        return std::count_if(events.begin(), events.end(),
                             [&](const Event& e) { return e.code == code; });
    }
};

TEST_F(TransactionsNetTest, CommandsUnderThirtyPercentLossArriveExactlyOnce) {
    sandbox::SandboxNetwork net;
    const auto& teacherHost = net.AddHost();
    const auto& hostA = net.AddHost();
    const auto& hostB = net.AddHost();
    CUdpLossHook::Configure({300, 0, 2024});
    Station teacher(teacherHost);
    Station a(hostA);
    Station b(hostB);

    const std::vector<uint32_t> members{hostA.addressNetOrder, hostB.addressNetOrder};
    constexpr uint8_t kCommands = 2;
    for (uint8_t i = 0; i < kCommands; ++i) {
        auto* command = new CCommandTransaction(teacher.layer.Get());
        command->AddToTransactionManager();
        const uint8_t bytes[2] = {i, 0xC3};
        ASSERT_EQ(
            command->StartSendCommand(teacherHost.addressNetOrder, members.data(), 2, bytes, 2), 1);
        command->Release();
    }
    EXPECT_TRUE(teacher.WaitFor([&](const auto& events) {
        return Count(events, event_code::kCommandAcknowledged) == kCommands * 2;
    }));
    for (Station* student : {&a, &b}) {
        std::map<uint8_t, int> seen;
        EXPECT_TRUE(student->WaitFor([&](const auto& events) {
            seen.clear();
            for (const auto& e : events) {
                if (e.code == event_code::kCommandArrived) ++seen[e.payload.at(4)];
            }
            return seen.size() == kCommands;
        }));
        for (const auto& [command, times] : seen) EXPECT_EQ(times, 1) << int(command);
    }
}

TEST_F(TransactionsNetTest,
       BlocksOfOneByteOneKibibyteAndOneMebibyteArriveIntactUnderTenPercentLoss) {
    sandbox::SandboxNetwork net;
    const auto& senderHost = net.AddHost();
    const auto& receiverHost = net.AddHost();
    CUdpLossHook::Configure({100, 0, 77});
    Station sender(senderHost);
    Station receiver(receiverHost);

    std::map<uint32_t, std::vector<uint8_t>> sent;
    for (uint32_t size : {1u, 1024u, 1u << 20}) {
        std::vector<uint8_t> block(size);
        for (uint32_t i = 0; i < size; ++i) block[i] = static_cast<uint8_t>(i * 7 + size);
        auto* transfer = new CBlockSenderTransaction(sender.layer.Get());
        transfer->AddToTransactionManager();
        ASSERT_EQ(transfer->StartSendBlock(senderHost.addressNetOrder, receiverHost.addressNetOrder,
                                           size, block.data(), size),
                  1);
        transfer->Release();
        sent[size] = std::move(block);
    }
    EXPECT_TRUE(sender.WaitFor([&](const auto& events) {
        return Count(events, event_code::kBlockDelivered) == sent.size();
    }));
    EXPECT_TRUE(
        receiver.WaitFor([&](const auto&) { return receiver.blocks.size() == sent.size(); }));
    for (const auto& block : receiver.blocks) {
        EXPECT_EQ(block.source, senderHost.addressNetOrder);
        EXPECT_EQ(block.block, sent[block.tag]) << "tag " << block.tag;
    }
}

}  // namespace
