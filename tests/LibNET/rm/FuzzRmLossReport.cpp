// Fuzzes the sender's loss-report path: reports of any shape arrive between send steps of a
// session whose groups are complete, on a virtual clock.
// Input: records {u16 length, bytes}; each report is followed by one send step.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Library/LibNET/RmSenderEngine.h"

namespace {

class World : public IRmSenderWorld {
public:
    double now = 100;
    double NowMs() override { return now; }
    void SleepMs(uint32_t ms) override { now += ms; }
    void WaitForWork(uint32_t ms) override { now += ms; }
    bool SendData(std::span<const uint8_t>) override { return true; }
    bool SendQuery(std::span<const uint8_t>) override { return true; }
    void OnQueueSpace(int) override {}
    bool Running() override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World world;
    CRmSenderEngine engine;
    RmSenderConfig config;
    config.session = 0x01020304;  // the seeds carry this session
    config.kbps = 1000;
    config.windowSeconds = 1;
    config.flush = 1;
    config.repairFactor = 1.2f;
    config.payloadSize = 100;
    config.k = 4;
    config.adaptiveRate = 1;
    if (!engine.Start(config, &world)) return 0;
    const uint8_t payload[100] = {};
    for (int i = 0; i < 16; ++i) {
        engine.QueuePayload(payload, sizeof payload, 1, 1, 0);
        engine.Step();
    }
    size_t at = 0;
    while (size - at >= 2) {
        const size_t length = static_cast<size_t>(data[at] | data[at + 1] << 8);
        at += 2;
        const size_t take = length < size - at ? length : size - at;
        engine.OnLossReport(std::span<const uint8_t>(data + at, take), world.now);
        engine.Step();
        at += take;
    }
    engine.Stop();
    return 0;
}
