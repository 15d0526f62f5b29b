// Test and benchmark harness: a reliable-multicast sender engine and any number of receiver
// engines in one thread on a virtual clock, with independent random loss per receiver on
// every datagram (data, parity, queries and loss reports). Deliveries are immediate; pacing
// sleeps and idle waits advance the clock. Receivers assemble frames and check them against
// the deterministic frame generator.
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "Library/LibNET/RmFrameAssembler.h"
#include "Library/LibNET/RmReceiverEngine.h"
#include "Library/LibNET/RmSenderEngine.h"

namespace rmtest {

// Frame i (at least 4 bytes): its index in the first 4 bytes, then bytes derived from it.
inline void FillFrame(uint32_t index, std::vector<uint8_t>& frame, uint32_t length) {
    frame.resize(length);
    uint32_t x = index * 2654435761u + 1;
    for (uint32_t i = 0; i < length; ++i) {
        x = x * 1103515245u + 12345u;
        frame[i] = i < 4 ? static_cast<uint8_t>(index >> (8 * i)) : static_cast<uint8_t>(x >> 16);
    }
}

// Checks the frames one receiver assembles: each must come after the previous one (in order,
// frames may be skipped only where payloads were abandoned) and be intact.
class FrameChecker : public IFrameAssembler::ICallback {
public:
    explicit FrameChecker(std::function<uint32_t(uint32_t)> lengthOf) : m_lengthOf(lengthOf) {}

    void OnNewSession(uint32_t, uint32_t) override { ++sessions; }
    void OnFrame(const void* data, int length, uint32_t) override {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        uint32_t index = 0;
        if (length >= 4) {
            index =
                bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
        }
        if (length < 4 || index < nextIndex) {
            ++outOfOrder;
        } else {
            FillFrame(index, m_expected, m_lengthOf(index));
            if (static_cast<size_t>(length) != m_expected.size() ||
                std::memcmp(data, m_expected.data(), m_expected.size()) != 0) {
                ++damaged;
            }
            skipped += index - nextIndex;
            nextIndex = index + 1;
        }
        bytesDelivered += static_cast<uint64_t>(length);
        ++framesDelivered;
    }
    void OnIncompleteFrame(const void*, int, uint32_t) override { ++incomplete; }

    uint32_t framesDelivered = 0;
    uint64_t bytesDelivered = 0;
    uint32_t damaged = 0;
    uint32_t outOfOrder = 0;
    uint32_t skipped = 0;
    uint32_t nextIndex = 0;
    uint32_t incomplete = 0;
    uint32_t sessions = 0;

private:
    std::function<uint32_t(uint32_t)> m_lengthOf;
    std::vector<uint8_t> m_expected;
};

// Counts payload losses and forwards everything to the assembler.
class LossCounter : public IReliableMulticastReceiver::ICallback {
public:
    explicit LossCounter(IReliableMulticastReceiver::ICallback* next) : m_next(next) {}
    void OnNewSession(uint32_t s, uint32_t c) override { m_next->OnNewSession(s, c); }
    void OnPayload(const void* d, uint16_t l, uint32_t c, int f, int e) override {
        m_next->OnPayload(d, l, c, f, e);
    }
    void OnPayloadLost(uint16_t g, uint8_t i, uint32_t c) override {
        ++payloadsLost;
        m_next->OnPayloadLost(g, i, c);
    }
    uint32_t payloadsLost = 0;

private:
    IReliableMulticastReceiver::ICallback* m_next;
};

struct VirtualReceiver {
    VirtualReceiver(std::function<uint32_t(uint32_t)> lengthOf, uint32_t bufferSize)
        : checker(lengthOf),
          assembler(RMCreateFrameAssembler(bufferSize, &checker, 0)),
          losses(assembler->GetCallback()),
          engine(&losses, 0) {}
    ~VirtualReceiver() { assembler->Release(); }

    FrameChecker checker;
    IFrameAssembler* assembler;
    LossCounter losses;
    CRmReceiverEngine engine;
    double lossRate = 0;
    bool reportsLost = false;  // every loss report of this receiver is lost
    std::mt19937_64 random;
    uint64_t reportsSent = 0;
};

class VirtualNetwork : public IRmSenderWorld {
public:
    static constexpr uint32_t kSenderIp = 0x0100C80A;  // 10.200.0.1
    static constexpr uint16_t kSenderPort = 40000;

    double now = 1000;  // the clock starts away from 0
    bool running = true;
    uint64_t wireBytes = 0;  // every datagram's bytes, once per send
    uint64_t dataPackets = 0;
    uint64_t queries = 0;
    uint64_t reports = 0;
    std::vector<std::unique_ptr<VirtualReceiver>> receivers;
    CRmSenderEngine sender;

    VirtualReceiver& AddReceiver(double lossRate, uint64_t seed,
                                 std::function<uint32_t(uint32_t)> lengthOf,
                                 uint32_t bufferSize = 1 << 20) {
        receivers.push_back(std::make_unique<VirtualReceiver>(lengthOf, bufferSize));
        receivers.back()->lossRate = lossRate;
        receivers.back()->random.seed(seed);
        return *receivers.back();
    }

    double NowMs() override { return now; }
    void SleepMs(uint32_t ms) override { now += ms; }
    void WaitForWork(uint32_t ms) override { now += ms; }
    void OnQueueSpace(int) override {}
    bool Running() override { return running; }

    bool SendData(std::span<const uint8_t> packet) override {
        wireBytes += packet.size();
        ++dataPackets;
        for (auto& r : receivers) {
            if (!Lose(*r)) r->engine.OnDataPacket(packet, kSenderIp, kSenderPort);
        }
        return true;
    }

    bool SendQuery(std::span<const uint8_t> packet) override {
        wireBytes += packet.size();
        ++queries;
        std::vector<uint8_t> report(rm::kMaxDatagram);
        for (auto& r : receivers) {
            if (Lose(*r)) continue;
            const size_t n = r->engine.OnQueryPacket(packet, kSenderIp, kSenderPort, report);
            if (n == 0) continue;
            wireBytes += n;
            ++reports;
            ++r->reportsSent;
            if (!r->reportsLost && !Lose(*r)) {
                sender.OnLossReport(std::span<const uint8_t>(report).first(n), now);
            }
        }
        return true;
    }

    // Queues frames 0..count-1 and steps the sender until every receiver holds them all or
    // the virtual time limit passes. Returns the virtual milliseconds it took.
    double SendFrames(uint32_t count, std::function<uint32_t(uint32_t)> lengthOf,
                      uint16_t payloadSize, double limitMs = 600000) {
        const double start = now;
        std::vector<uint8_t> frame;
        for (uint32_t i = 0; i < count; ++i) {
            FillFrame(i, frame, lengthOf(i));
            RmFrameCutter cutter(static_cast<uint32_t>(frame.size()), payloadSize);
            RmFrameCutter::Piece piece;
            while (cutter.Next(piece)) {
                while (sender.QueuePayload(frame.data() + piece.offset, piece.length, piece.first,
                                           piece.last, 0) == CRmSenderEngine::Queued::kFull) {
                    sender.Step();
                }
            }
        }
        for (uint64_t steps = 0; !AllDelivered(count) && now - start < limitMs && steps < 100000000;
             ++steps) {
            sender.Step();
        }
        return now - start;
    }

    bool AllDelivered(uint32_t count) const {
        for (const auto& r : receivers) {
            if (r->checker.framesDelivered < count) return false;
        }
        return true;
    }

private:
    static bool Lose(VirtualReceiver& r) {
        return r.lossRate > 0 &&
               std::uniform_real_distribution<double>(0, 1)(r.random) < r.lossRate;
    }
};

}  // namespace rmtest
