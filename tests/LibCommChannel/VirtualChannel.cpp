#include "tests/LibCommChannel/VirtualChannel.h"

#include <arpa/inet.h>

#include <algorithm>

#include "Library/LibComm/ByteCursor.h"

uint32_t EventRecord::U32(size_t index) const {
    uint32_t value = 0;
    CByteReader in(payload);
    in.Skip(index * 4);
    in.ReadU32(value);
    return value;
}

std::vector<EventRecord> DrainEvents(IEventItemManager& events) {
    std::vector<EventRecord> out;
    while (IEventItem* item = events.GetPendingEvent()) {
        CByteReader in(std::span<const uint8_t>(static_cast<const uint8_t*>(item->GetData()),
                                                item->GetLength()));
        EventRecord record;
        uint32_t length = 0;
        std::span<const uint8_t> payload;
        if (in.ReadU32(record.code) && in.ReadU32(length) && in.Take(length, payload)) {
            record.payload.assign(payload.begin(), payload.end());
        }
        out.push_back(std::move(record));
        events.RecycleEvent(item);
    }
    return out;
}

uint32_t WireDatagram::Type() const {
    uint32_t type = 0;
    CByteReader in(bytes);
    in.ReadU32(type);
    return type;
}

class VirtualNetwork::Sink final : public IDatagramSink {
public:
    Sink(VirtualNetwork& network, Peer& from) : m_network(network), m_from(from) {}
    void SendDatagram(const uint8_t* data, uint32_t length, const CIpAddress& to) override {
        WireDatagram datagram{m_from.address, to, std::vector<uint8_t>(data, data + length)};
        if (m_network.m_tap) m_network.m_tap(datagram);
        if (!m_from.offline) m_network.m_inFlight.push_back(std::move(datagram));
    }

private:
    VirtualNetwork& m_network;
    Peer& m_from;
};

uint32_t VirtualNetwork::Address(const char* dotted) { return inet_addr(dotted); }

VirtualNetwork::VirtualNetwork(uint64_t lossSeed, uint32_t eventRingBytes)
    : m_lossRandom(lossSeed), m_eventRingBytes(eventRingBytes) {}

VirtualNetwork::~VirtualNetwork() {
    // Drop what is still queued so every heap copy a block event points to is freed; the
    // layers go before their event managers.
    for (auto& peer : m_peers) {
        peer->layer->Shutdown();
        peer->layer.Reset();
        DrainEvents(*peer->events);
    }
}

VirtualNetwork::Peer& VirtualNetwork::AddPeer(const char* dotted) {
    auto peer = std::make_unique<Peer>();
    peer->address = Address(dotted);
    peer->events = RefPtr<IEventItemManager>::Adopt(CreateEventManager(m_eventRingBytes));
    peer->layer = RefPtr<CVirtualLayer>::Adopt(new CVirtualLayer(
        peer->events.Get(), [this] { return m_now; }, static_cast<uint32_t>(m_peers.size() + 7),
        [this] { return WallNow(); }));
    peer->layer->Startup(peer->address, GroupAddress(), kPort);
    m_peers.push_back(std::move(peer));
    return *m_peers.back();
}

void VirtualNetwork::Inject(uint32_t source, const CIpAddress& destination,
                            std::vector<uint8_t> bytes) {
    m_inFlight.push_back(WireDatagram{source, destination, std::move(bytes)});
}

void VirtualNetwork::Deliver(const WireDatagram& datagram) {
    const bool toAll = datagram.destination.address() == GroupAddress() ||
                       datagram.destination.address() == INADDR_BROADCAST;
    for (auto& peer : m_peers) {
        // The sender hears its own group datagrams too, as with multicast loopback.
        if (peer->offline) continue;
        if (!toAll && peer->address != datagram.destination.address()) continue;
        if (m_lossPerMille != 0 &&
            std::uniform_int_distribution<uint32_t>(0, 999)(m_lossRandom) < m_lossPerMille) {
            continue;
        }
        peer->layer->RouteDatagram(datagram.bytes.data(),
                                   static_cast<uint32_t>(datagram.bytes.size()), datagram.source);
    }
}

bool VirtualNetwork::Step() {
    for (auto& peer : m_peers) {
        Sink sink(*this, *peer);
        peer->layer->SendPending(sink);
    }
    std::vector<WireDatagram> batch;
    batch.swap(m_inFlight);
    for (const auto& datagram : batch) Deliver(datagram);
    for (auto& peer : m_peers) {
        peer->layer->FireDueTimeouts();
        peer->layer->FinishCycle();
    }
    return !batch.empty();
}

bool VirtualNetwork::RunUntil(const std::function<bool()>& done, uint64_t limitMs) {
    const uint64_t end = m_now + limitMs;
    // Bounded in steps as well as in virtual time, so a livelock fails instead of hanging.
    for (int steps = 0; steps < 10000000; ++steps) {
        if (done()) return true;
        if (Step() || !m_inFlight.empty()) continue;
        if (std::any_of(m_peers.begin(), m_peers.end(),
                        [](const auto& peer) { return peer->layer->HasPendingSends(); })) {
            continue;
        }
        if (done()) return true;  // seen at the time it happened, before the clock moves
        uint64_t next = UINT64_MAX;
        for (auto& peer : m_peers) {
            if (const auto due = peer->layer->NextDeadline()) next = std::min(next, *due);
        }
        if (next == UINT64_MAX || next > end) {
            m_now = std::max(m_now, end);
            return done();
        }
        m_now = std::max(m_now, next);
    }
    return done();
}

void VirtualNetwork::RunFor(uint64_t ms) {
    RunUntil([] { return false; }, ms);
}
