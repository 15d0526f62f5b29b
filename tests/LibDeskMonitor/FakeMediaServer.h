// A media server stand-in for the sender tests: records every channel packet and reports a
// buffer usage the test sets. Test thread only.
#pragma once

#include <atomic>
#include <vector>

#include "Library/LibMiniMediaClient/MiniMediaServer.h"

namespace screentest {

class FakeMediaServer final : public IMiniMediaServer {
public:
    struct Packet {
        uint32_t channel;
        std::vector<uint8_t> bytes;
    };

    bool Startup(uint32_t, uint16_t) override { return true; }
    bool Shutdown() override { return true; }
    void Release() override {}
    bool TerminateTask(long) override { return true; }
    uint32_t PutChannelPacket(uint32_t channel, const void* data, uint32_t length) override {
        const auto* bytes = static_cast<const uint8_t*>(data);
        packets.push_back({channel, {bytes, bytes + length}});
        return 0;
    }
    float GetChannelMaxBufferUsage() override { return usage.load(); }
    uint16_t GetListenPort() override { return 0; }
    MiniMediaServerStats GetStats() override { return {}; }

    std::vector<Packet> packets;
    std::atomic<float> usage{0};
};

}  // namespace screentest
