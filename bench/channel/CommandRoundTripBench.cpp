// Acknowledged-command round trips from the teacher to 1, 3 and 10 sandbox hosts: the time
// from StartSendCommand until every member's acknowledgement event has been drained by the
// owner, p50 and p99, beside the floor of a minimal multicast request/acknowledge exchange in
// plain C sockets between the same hosts. Goal: our p50 at most 3x the floor's.
//
//   tools/netns build-*/bench/channel/command_round_trip_bench
#include <arpa/inet.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Library/LibBaseTrans/CommandReceiver.h"
#include "Library/LibBaseTrans/CommandTransaction.h"
#include "Library/LibBaseTrans/EventCodes.h"
#include "Library/LibCommChannel/RefPtr.h"
#include "bench/channel/FloorRequestAck.h"
#include "tests/support/NetSandbox.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 300;
constexpr uint16_t kChannelPort = 4705;
constexpr uint16_t kFloorPort = 4709;

struct Percentiles {
    double p50 = 0;
    double p99 = 0;
};

Percentiles Summarise(std::vector<double> micros) {
    std::sort(micros.begin(), micros.end());
    return {micros[micros.size() / 2], micros[micros.size() * 99 / 100]};
}

class Peer final : public IEventManagerNotify {
public:
    explicit Peer(const sandbox::SandboxHost& host) : host(host) {
        events = RefPtr<IEventItemManager>::Adopt(CreateEventManager(1 << 20));
        events->SetEventArrivedCallback(this, nullptr);
        sandbox::ScopedHostNetns inside(host);
        layer = RefPtr<ICommunicationLayer>::Adopt(CreateCommunicationLayer(events.Get()));
        layer->Startup(host.addressNetOrder, inet_addr("224.50.50.42"), kChannelPort);
        auto handlers = RefPtr<IPacketHandlerManager>::Adopt(layer->GetPacketHandlerManager());
        auto* handler = new CCommandPacketHandler(layer.Get());
        handlers->AddPacketHandler(handler);
        handler->Release();
    }
    ~Peer() {
        layer->Shutdown();
        Drain();
    }
    void OnEventArrived(void*) override {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_signalled = true;
        m_arrived.notify_one();
    }
    // Waits for count acknowledgement events.
    void AwaitAcknowledgements(int count) {
        while (count > 0) {
            {
                std::unique_lock<std::mutex> hold(m_mutex);
                m_arrived.wait(hold, [&] { return m_signalled; });
                m_signalled = false;
            }
            count -= Drain();
        }
    }
    int Drain() {
        int acknowledged = 0;
        while (IEventItem* item = events->GetPendingEvent()) {
            uint32_t code = 0;
            std::memcpy(&code, item->GetData(), 4);
            acknowledged += code == event_code::kCommandAcknowledged;
            events->RecycleEvent(item);
        }
        return acknowledged;
    }

    const sandbox::SandboxHost& host;
    RefPtr<IEventItemManager> events;
    RefPtr<ICommunicationLayer> layer;

private:
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    bool m_signalled = false;
};

// Both exchanges run side by side, one round of each in turn, so that load from elsewhere on
// the machine falls on both alike.
struct Comparison {
    Percentiles ours;
    Percentiles floor;
};

Comparison RoundTrips(sandbox::SandboxNetwork& net, size_t students) {
    Peer teacher(net.Host(0));
    std::vector<std::unique_ptr<Peer>> members;
    std::vector<uint32_t> addresses;
    const uint32_t group = inet_addr("224.50.50.43");
    std::vector<std::thread> responders;
    for (size_t i = 1; i <= students; ++i) {
        members.push_back(std::make_unique<Peer>(net.Host(i)));
        addresses.push_back(net.Host(i).addressNetOrder);
        sandbox::ScopedHostNetns inside(net.Host(i));
        const int fd = floor_open(net.Host(i).addressNetOrder, group, kFloorPort);
        responders.emplace_back([fd] { floor_respond(fd); });
    }
    int floorFd = -1;
    {
        sandbox::ScopedHostNetns inside(net.Host(0));
        floorFd = floor_open(net.Host(0).addressNetOrder, group, kFloorPort);
    }

    std::vector<double> ours;
    std::vector<double> floor;
    const uint8_t command[16] = {1};
    for (int round = 0; round < kRounds + 20; ++round) {
        auto start = Clock::now();
        if (floor_request(floorFd, group, kFloorPort, uint32_t(round + 1), int(students)) != 0)
            break;
        const double floorMicros =
            std::chrono::duration<double, std::micro>(Clock::now() - start).count();

        start = Clock::now();
        auto* transaction = new CCommandTransaction(teacher.layer.Get());
        transaction->AddToTransactionManager();
        transaction->StartSendCommand(net.Host(0).addressNetOrder, addresses.data(),
                                      int(addresses.size()), command, sizeof command);
        transaction->Release();
        teacher.AwaitAcknowledgements(int(students));
        const double ourMicros =
            std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        if (round >= 20) {  // the first rounds warm the pools and caches
            floor.push_back(floorMicros);
            ours.push_back(ourMicros);
        }
        for (auto& member : members) member->Drain();
    }

    {
        sandbox::ScopedHostNetns inside(net.Host(0));
        for (size_t i = 1; i <= students; ++i) floor_stop(net.Host(i).addressNetOrder, kFloorPort);
    }
    for (auto& responder : responders) responder.join();
    close(floorFd);
    return {Summarise(ours), Summarise(floor)};
}

}  // namespace

int main() {
    if (!sandbox::InsidePrivateNetns()) {
        std::fprintf(stderr, "run me under tools/netns\n");
        return 1;
    }
    sandbox::SandboxNetwork net;
    for (int i = 0; i < 11; ++i) net.AddHost();
    std::printf("acknowledged command round trips, %d rounds each (microseconds)\n", kRounds);
    for (size_t students : {1u, 3u, 10u}) {
        const Comparison result = RoundTrips(net, students);
        const Percentiles& ours = result.ours;
        const Percentiles& floor = result.floor;
        std::printf(
            "  %2zu host(s): ours p50 %7.1f p99 %7.1f | plain C floor p50 %6.1f p99 %6.1f"
            " | p50 ratio %.2f (goal <= 3)\n",
            students, ours.p50, ours.p99, floor.p50, floor.p99, ours.p50 / floor.p50);
    }
    return 0;
}
