// A TCP screen receiver's reassembly fed a stream of channel packets: each packet is a
// little-endian u16 length and that many bytes. A completed record must be as long as its
// chunks' total and is handed to the record reader.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Library/LibDeskMonitor/ScreenChunkReassembler.h"
#include "Library/LibDeskMonitor/ScreenFrameFormatChunk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Small enough to reach the refusals often, large enough for several pieces.
    static constexpr uint32_t kCapacity = 16384;
    CScreenChunkReassembler reassembler(kCapacity);
    size_t at = 0;
    while (size - at >= 2) {
        const size_t length = data[at] | data[at + 1] << 8;
        at += 2;
        const size_t take = length < size - at ? length : size - at;
        const std::span<const uint8_t> packet(data + at, take);
        at += take;
        const auto record = reassembler.Feed(packet);
        if (record.empty()) continue;
        const auto chunk = screen::ReadChunk(packet);
        if (!chunk || record.size() != chunk->header.total || record.size() > kCapacity) {
            __builtin_trap();
        }
        screen::ScreenRecord parsed;
        screen::ParseScreenRecord(record, parsed);
    }
    return 0;
}
