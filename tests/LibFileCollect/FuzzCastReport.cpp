// Fuzz target: the sender's report parsing and window bookkeeping. Each 20-byte piece is a
// source address and a datagram of up to 16 bytes; the cast has no items, so nothing is
// read from disk, and two members share the window.
#include <cstdint>
#include <cstring>
#include <span>

#include "Library/LibFileCollect/FileSenderEngine.h"

namespace {

class NullWorld : public IFileSenderWorld {
public:
    int SendBlock(std::span<const uint8_t>) override { return 1; }
    int SendFlushGroup() override { return 1; }
    void SendEcho(std::span<const uint8_t>, uint32_t) override {}
    void Post(uint32_t, unsigned long) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NullWorld world;
    CFileSenderEngine engine(world);
    const uint32_t members[] = {0x0100C80A, 0x0200C80A};
    CASTPROPARAMS params;
    params.nPacketSize = 200;  // 2,000-byte blocks: a cheap start per input
    params.nGroupSize = 10;
    params.nBitRate = 8;
    if (!engine.Start(params, members, 2, 1234, 0)) return 0;
    double now = 0;
    while (size >= 4) {
        uint32_t source = 0;
        std::memcpy(&source, data, 4);
        const size_t length = std::min<size_t>(size - 4, 16);
        engine.OnControlDatagram(std::span<const uint8_t>(data + 4, length), source, now);
        engine.Pump(now += 1000);
        if (source & 1) engine.MemberLeave(members[source >> 1 & 1]);
        data += 4 + length;
        size -= 4 + length;
    }
    return 0;
}
