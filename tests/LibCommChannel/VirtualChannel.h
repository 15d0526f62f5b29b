// Test kit: communication layers without sockets or threads. CVirtualLayer is a channel engine
// whose Startup only records its addresses; VirtualNetwork runs the network cycles of several
// such layers on the test's thread, carries their datagrams (group datagrams to every other
// layer, unicast by address) with optional seeded loss, and moves a virtual clock from one
// armed time-out to the next, so protocol tests take no real time and repeat exactly.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Library/LibCommChannel/ChannelEngine.h"
#include "Library/LibCommChannel/RefPtr.h"

class CVirtualLayer final : public CChannelEngine {
public:
    CVirtualLayer(IEventItemManager* events, ChannelClock clock, uint32_t seed, ChannelClock wall)
        : CChannelEngine(events, std::move(clock), seed, std::move(wall)) {}
    int ResetSocket() override { return 1; }
    int Startup(uint32_t local, uint32_t group, uint16_t port) override {
        SetEndpoint(local, group, port);
        EnableTimeouts(true);
        return 1;
    }
    void Shutdown() override {
        EnableTimeouts(false);
        FinishCycle();
    }

private:
    ~CVirtualLayer() override = default;
};

// One event record taken from an event manager.
struct EventRecord {
    uint32_t code = 0;
    std::vector<uint8_t> payload;
    uint32_t U32(size_t index) const;  // the index-th little-endian u32 of the payload
};
// Takes and recycles every queued record.
std::vector<EventRecord> DrainEvents(IEventItemManager& events);

struct WireDatagram {
    uint32_t source = 0;
    CIpAddress destination;
    std::vector<uint8_t> bytes;
    uint32_t Type() const;  // the header's packet type, 0 when too short
};

class VirtualNetwork {
public:
    static constexpr uint16_t kPort = 4705;
    static uint32_t Address(const char* dotted);  // network order
    static uint32_t GroupAddress() { return Address("224.50.50.42"); }

    struct Peer {
        uint32_t address = 0;
        RefPtr<IEventItemManager> events;
        RefPtr<CVirtualLayer> layer;
        bool offline = false;  // sends and receives nothing while set
    };

    explicit VirtualNetwork(uint64_t lossSeed = 1, uint32_t eventRingBytes = 1u << 20);
    ~VirtualNetwork();

    Peer& AddPeer(const char* dotted);
    Peer& PeerAt(size_t index) { return *m_peers.at(index); }

    uint64_t Now() const { return m_now; }
    // The virtual wall clock: the virtual clock moved to a date, so stamps differ from it.
    static constexpr uint64_t kWallOffsetMs = 1765000000000;  // December 2025
    uint64_t WallNow() const { return m_now + kWallOffsetMs; }
    // Share of datagrams lost, per mille, drawn per datagram and receiver from the seed.
    void SetLossPerMille(uint32_t perMille) { m_lossPerMille = perMille; }
    // Sees every datagram as it is sent (before loss).
    void SetTap(std::function<void(const WireDatagram&)> tap) { m_tap = std::move(tap); }
    // Puts a datagram on the wire from a source address, as if a peer outside had sent it.
    void Inject(uint32_t source, const CIpAddress& destination, std::vector<uint8_t> bytes);

    // Runs cycles and moves the clock from deadline to deadline until done() holds or the
    // clock has moved limitMs further; returns done().
    bool RunUntil(const std::function<bool()>& done, uint64_t limitMs);
    void RunFor(uint64_t ms);

private:
    class Sink;
    bool Step();  // one cycle of every layer; true when a datagram moved
    void Deliver(const WireDatagram& datagram);

    uint64_t m_now = 1000000;
    std::mt19937_64 m_lossRandom;
    uint32_t m_lossPerMille = 0;
    uint32_t m_eventRingBytes;
    std::function<void(const WireDatagram&)> m_tap;
    std::vector<std::unique_ptr<Peer>> m_peers;
    std::vector<WireDatagram> m_inFlight;
};
