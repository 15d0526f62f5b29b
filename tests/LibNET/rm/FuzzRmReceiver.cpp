// Fuzzes the receiver's datagram path: data/parity packets and queries in any order, through
// the FEC decoder, the chunk walk and the frame assembler.
// Input: one byte choosing the group size, then records {u8 port, u16 length, bytes}.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Library/LibNET/RmFrameAssembler.h"
#include "Library/LibNET/RmReceiverEngine.h"

namespace {

class Sink : public IFrameAssembler::ICallback {
public:
    void OnNewSession(uint32_t, uint32_t) override {}
    void OnFrame(const void* data, int length, uint32_t) override { Touch(data, length); }
    void OnIncompleteFrame(const void* data, int length, uint32_t) override { Touch(data, length); }

private:
    void Touch(const void* data, int length) {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        for (int i = 0; i < length; ++i) m_sum += bytes[i];
    }
    uint32_t m_sum = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const uint16_t kGroupSizes[] = {1, 2, 4, 16, 96, 128};
    const uint16_t k = kGroupSizes[data[0] % 6];
    Sink sink;
    IFrameAssembler* assembler = RMCreateFrameAssembler(64 * 1024, &sink, 0);
    {
        CRmReceiverEngine engine(assembler->GetCallback(), 0);
        // Payloads of 200 bytes in a window of a few groups keep each run small.
        if (engine.Start(64, 0.5f, 200, k)) {
            std::vector<uint8_t> report(1440);
            size_t at = 1;
            while (size - at >= 3) {
                const uint8_t port = data[at];
                const size_t length = static_cast<size_t>(data[at + 1] | data[at + 2] << 8);
                at += 3;
                const size_t take = length < size - at ? length : size - at;
                // The socket cuts datagrams at the receive size.
                const size_t cut = take < engine.ReceiveSize() ? take : engine.ReceiveSize();
                std::span<const uint8_t> datagram(data + at, cut);
                if (port & 1) {
                    engine.OnQueryPacket(datagram, 0x0100000A, 1000, report);
                } else {
                    engine.OnDataPacket(datagram, 0x0100000A, 1000);
                }
                at += take;
            }
            engine.Stop();
        }
    }
    assembler->Release();
    return 0;
}
