// The threaded communication layer with real sockets, between sandbox hosts: a datagram
// crosses from one host's layer to another's handler, a layer drops its own multicast echo,
// start-up is idempotent, and stopping a layer whose thread is stuck on a full event ring
// returns instead of hanging and ends its stop lines.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "Library/LibComm/ByteCursor.h"
#include "Library/LibComm/Log.h"
#include "Library/LibCommChannel/CommunicationLayerImpl.h"
#include "Library/LibCommChannel/RefPtr.h"
#include "tests/support/NetSandbox.h"

namespace {

constexpr uint32_t kPing = 0x50494E47;  // "PING"
constexpr uint16_t kPort = 4705;
constexpr auto kPatience = std::chrono::seconds(10);  // bound on waiting, never a measurement

// Records every PING and reports it as an event of 64 bytes.
class ReportingHandler final : public CPacketHandler {
public:
    using CPacketHandler::CPacketHandler;
    uint32_t GetPacketMagic() override { return kPing; }
    void ProcessPacket(const void*, uint32_t) override {
        ++entered;
        {
            std::lock_guard<std::mutex> hold(mutex);
            changed.notify_all();
        }
        auto events = RefPtr<IEventItemManager>::Adopt(m_pComLayer->GetEventManager());
        if (IEventItem* item = events->GetFreeEvent(64)) {
            WriteEventRecord(*item, 1, nullptr, 0);
            events->PutPendingEvent(item);
        }
        std::lock_guard<std::mutex> hold(mutex);
        ++handled;
        changed.notify_all();
    }
    bool WaitFor(const std::function<bool()>& done,
                 std::chrono::milliseconds patience = kPatience) {
        std::unique_lock<std::mutex> hold(mutex);
        return changed.wait_for(hold, patience, done);
    }
    std::atomic<int> entered{0};
    int handled = 0;
    std::mutex mutex;
    std::condition_variable changed;

private:
    ~ReportingHandler() override = default;
};

struct HostLayer {
    HostLayer(const sandbox::SandboxHost& host, uint32_t ringBytes) : host(host) {
        events = RefPtr<IEventItemManager>::Adopt(CreateEventManager(ringBytes));
        sandbox::ScopedHostNetns inside(host);
        layer = RefPtr<ICommunicationLayer>::Adopt(CreateCommunicationLayer(events.Get()));
        EXPECT_EQ(layer->Startup(host.addressNetOrder, inet_addr("224.50.50.42"), kPort), 1);
    }
    ~HostLayer() {
        layer->Shutdown();
        while (IEventItem* item = events->GetPendingEvent()) events->RecycleEvent(item);
    }
    CCommunicationLayer& Real() { return *static_cast<CCommunicationLayer*>(layer.Get()); }

    void SendPing(uint32_t to) {
        IBufferItem* item = layer->AllocBufferItem();
        CByteWriter out(std::span<uint8_t>(item->GetData(), item->GetSize()));
        const _GUID id = NewRandomGuid();
        out.WriteU32(kPing);
        out.WriteU32(0x00010000);
        out.WriteU32(0);
        out.WriteBytes(id.bytes.data(), 16);
        item->SetLength(static_cast<uint32_t>(out.Written()));
        item->SetTransactionID(&id);
        item->SetDstIpAddress(CIpAddress::FromHostPort(to, kPort));
        layer->AddToSendBuffer(item);
    }

    const sandbox::SandboxHost& host;
    RefPtr<IEventItemManager> events;
    RefPtr<ICommunicationLayer> layer;
};

ReportingHandler* AddReportingHandler(ICommunicationLayer& layer) {
    auto* handler = new ReportingHandler(&layer);
    auto handlers = RefPtr<IPacketHandlerManager>::Adopt(layer.GetPacketHandlerManager());
    handlers->AddPacketHandler(handler);
    return handler;
}

class LayerNetTest : public sandbox::NetTest {};

TEST_F(LayerNetTest, GroupDatagramReachesThePeerAndTheSendersOwnEchoIsDropped) {
    sandbox::SandboxNetwork net;
    HostLayer teacher(net.AddHost(), 1 << 16);
    HostLayer student(net.AddHost(), 1 << 16);
    ReportingHandler* heard = AddReportingHandler(*student.layer);
    ReportingHandler* echo = AddReportingHandler(*teacher.layer);

    EXPECT_EQ(teacher.layer->Startup(0, 0, 0), 1);  // already running: unchanged
    teacher.SendPing(inet_addr("224.50.50.42"));
    teacher.SendPing(student.host.addressNetOrder);
    EXPECT_TRUE(heard->WaitFor([&] { return heard->handled == 2; }));

    // The teacher's receiver hears its own group datagram and must not route it.
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (teacher.Real().Drops().fromSelfOrNobody == 0 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    EXPECT_GE(teacher.Real().Drops().fromSelfOrNobody, 1u);
    EXPECT_EQ(echo->handled, 0);
    heard->Release();
    echo->Release();
}

TEST_F(LayerNetTest, ShutdownReturnsWhileTheThreadWaitsOnAFullEventRing) {
    sandbox::SandboxNetwork net;
    HostLayer teacher(net.AddHost(), 1 << 16);
    HostLayer student(net.AddHost(), 256);  // four records fill it; nobody drains it
    ReportingHandler* stuck = AddReportingHandler(*student.layer);

    for (int i = 0; i < 64; ++i) teacher.SendPing(student.host.addressNetOrder);
    ASSERT_TRUE(
        stuck->WaitFor([&] { return stuck->entered > stuck->handled && stuck->handled == 4; }));

    student.layer->Shutdown();  // must come back: the thread is released and joined
    EXPECT_FALSE(student.Real().IsRunning());
    // The layer starts again on the same ring once the owner drains it.
    while (IEventItem* item = student.events->GetPendingEvent()) student.events->RecycleEvent(item);
    {
        sandbox::ScopedHostNetns inside(student.host);
        EXPECT_EQ(
            student.layer->Startup(student.host.addressNetOrder, inet_addr("224.50.50.42"), kPort),
            1);
    }
    // A datagram is not a promise: ask again until the restarted layer hands over a record.
    // Pings still on their way from the teacher may fill the ring again before ours comes, so
    // the owner drains as it would, and the records it finds are what counts.
    int handedOver = 0;
    for (int attempt = 0; attempt < 20 && handedOver == 0; ++attempt) {
        const int before = [&] {
            std::lock_guard<std::mutex> hold(stuck->mutex);  // the restarted thread may be counting
            return stuck->handled;
        }();
        teacher.SendPing(student.host.addressNetOrder);
        stuck->WaitFor([&] { return stuck->handled > before; }, std::chrono::milliseconds(500));
        while (IEventItem* item = student.events->GetPendingEvent()) {
            ++handedOver;
            student.events->RecycleEvent(item);
        }
    }
    EXPECT_GT(handedOver, 0);
    stuck->Release();
}

// The console's standard output is the teacher's report; the stop's lines go to the log,
// which prints only with the network library's module switched on.
TEST_F(LayerNetTest, StopWritesToTheLogAndNotAroundIt) {
    sandbox::SandboxNetwork net;
    for (const bool logging : {false, true}) {
        SCOPED_TRACE(logging ? "module 0 on" : "start-up state");
        HostLayer teacher(net.AddHost(), 1 << 16);
        Log::setModuleEnabled(0, logging);
        Log::setLogLevel(logging ? 2 : 0);
        ::testing::internal::CaptureStdout();
        teacher.layer->Shutdown();
        const std::string out = ::testing::internal::GetCapturedStdout();
        Log::setModuleEnabled(0, false);
        Log::setLogLevel(0);
        if (logging)
            EXPECT_NE(out.find("[CommunicationLayer.cpp] threadPro end"), std::string::npos) << out;
        else
            EXPECT_EQ(out, "");
    }
}

TEST_F(LayerNetTest, ShutdownOfANeverStartedLayerIsHarmless) {
    auto events = RefPtr<IEventItemManager>::Adopt(CreateEventManager(1024));
    auto layer = RefPtr<ICommunicationLayer>::Adopt(CreateCommunicationLayer(events.Get()));
    layer->Shutdown();
    EXPECT_EQ(layer->ResetSocket(), 1);
    EXPECT_EQ(layer->RegisterTimeout(nullptr, 10, 0), 0);
}

}  // namespace
