// A multicast screen receiver's path from payloads to records: payloads and losses go
// through the packet queue into the frame assembler, whose records reach the record reader.
// Input: per step a control byte (0xFF: a loss; else bit 0 start, bit 1 end of frame), a
// little-endian u16 length and that many bytes.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Library/LibDeskMonitor/ScreenFrameFormat.h"
#include "Library/LibDeskMonitor/ScreenPacketQueue.h"
#include "Library/LibNET/RmInterfaces.h"

namespace {

constexpr uint32_t kAssemblerBytes = 32768;  // small, so overflows are reached

class RecordChecker final : public IFrameAssembler::ICallback {
public:
    void OnNewSession(uint32_t, uint32_t) override {}
    void OnFrame(const void* data, int length, uint32_t) override {
        if (length < 0 || static_cast<uint32_t>(length) > kAssemblerBytes) __builtin_trap();
        screen::ScreenRecord record;
        screen::ParseScreenRecord({static_cast<const uint8_t*>(data), size_t(length)}, record);
    }
    void OnIncompleteFrame(const void*, int, uint32_t) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static RecordChecker checker;
    static IFrameAssembler* assembler = RMCreateFrameAssembler(kAssemblerBytes, &checker, 0);
    IReliableMulticastReceiver::ICallback* input = assembler->GetCallback();
    input->OnPayloadLost(0, 0, 0);  // each input starts with nothing gathered

    CScreenPacketQueue queue;
    std::atomic<bool> running{true};
    size_t at = 0;
    while (size - at >= 3) {
        const uint8_t control = data[at];
        const size_t length = data[at + 1] | data[at + 2] << 8;
        at += 3;
        if (control == 0xFF) {
            queue.PutLoss();
            continue;
        }
        const size_t take = length < size - at ? length : size - at;
        queue.Put({data + at, take}, (control & 1) != 0, (control & 2) != 0);
        at += take;
    }
    queue.Drain(
        [&](const ScreenPacket* packet) {
            if (packet == nullptr) {
                input->OnPayloadLost(0, 0, 0);
            } else {
                input->OnPayload(packet->bytes, packet->length, 0, packet->startOfFrame,
                                 packet->endOfFrame);
            }
        },
        running);
    return 0;
}
