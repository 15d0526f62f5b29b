// Bytes on the wire per delivered byte: 50 MB cast as 64-KB frames to 3 receivers that each
// lose 5% of all datagrams independently (data, parity, repairs, queries and their own loss
// reports), for the repair factors the system uses. Runs the sender and receiver engines
// in-process on a virtual clock; wire bytes are UDP payload bytes of every datagram sent,
// counted once per send. Run: build/bench/rm/rm_efficiency_bench [megabytes]
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

#include "tests/LibNET/rm/RmVirtualNetwork.h"

namespace {

constexpr uint32_t kFrameBytes = 64 * 1024;
constexpr uint16_t kPayloadSize = 1400;
constexpr float kRate = 781250;  // kbit/s of 1,024 bits: 800 Mbit/s

struct Row {
    const char* name;
    float factor;
    uint16_t k;
};

void Run(const Row& row, uint32_t frames) {
    rmtest::VirtualNetwork net;
    auto length = [](uint32_t) { return kFrameBytes; };
    for (uint64_t seed : {11, 22, 33}) net.AddReceiver(0.05, seed, length, kFrameBytes);
    RmSenderConfig config;
    config.session = 0x5EED;
    config.kbps = kRate;
    config.windowSeconds = 1;  // 100 MB at this rate: the whole cast stays repairable
    config.flush = 1;
    config.horizonMode = 1;
    config.repairFactor = row.factor;
    config.payloadSize = kPayloadSize;
    config.k = row.k;
    config.adaptiveRate = 1;
    if (!net.sender.Start(config, &net)) {
        std::printf("%-34s could not start\n", row.name);
        return;
    }
    for (auto& r : net.receivers) r->engine.Start(kRate, 1, kPayloadSize, row.k);
    const double ms = net.SendFrames(frames, length, kPayloadSize);
    const uint64_t delivered = static_cast<uint64_t>(frames) * kFrameBytes;
    bool complete = true;
    for (auto& r : net.receivers) {
        complete = complete && r->checker.framesDelivered == frames && r->checker.damaged == 0 &&
                   r->checker.skipped == 0;
    }
    std::printf("%-34s %6.3f wire bytes per delivered byte  (%llu reports, %.0f virtual ms)%s\n",
                row.name, static_cast<double>(net.wireBytes) / delivered,
                static_cast<unsigned long long>(net.reports), ms, complete ? "" : "  INCOMPLETE");
    net.sender.Stop();
    for (auto& r : net.receivers) r->engine.Stop();
}

}  // namespace

int main(int argc, char** argv) {
    const double megabytes = argc > 1 ? std::atof(argv[1]) : 50;
    const uint32_t frames = static_cast<uint32_t>(megabytes * 1e6 / kFrameBytes + 0.5);
    std::printf("%.0f MB as %u frames of %u bytes, 3 receivers, 5%% loss each, payload %u\n",
                megabytes, frames, kFrameBytes, kPayloadSize);
    const Row rows[] = {
        {"factor 1.0, k = 96 (goal <= 1.10)", 1.0f, 96},
        {"factor 1.2, k = 16", 1.2f, 16},
        {"factor 1.2, k = 96", 1.2f, 96},
    };
    for (const Row& row : rows) Run(row, frames);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory %ld KiB\n", usage.ru_maxrss);
    return 0;
}
