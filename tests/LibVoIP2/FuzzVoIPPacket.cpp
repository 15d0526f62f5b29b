// Fuzz target: the media packet header and the RTP assembler. The input is a run of packets,
// each behind a one-byte length; the assembler must never write past its frame buffer.
#include <cstddef>
#include <cstdint>
#include <span>

#include "Library/LibVoIP2/RTPAssembler.h"
#include "Library/LibVoIP2/VoIPPacketHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VoIP2::tagVOIPPACKETHEADER header;
    std::span<const uint8_t> payload;
    VoIP2::ReadVoIPPacketHeader({data, size}, header, payload);
    VoIP2::CRTPAssembler assembler;
    if (!assembler.Create(VoIP2::kVoiceStreamType, header.streamId, 64)) return 0;
    size_t offset = 0;
    while (offset < size) {
        const size_t length = data[offset++];
        const size_t take = length < size - offset ? length : size - offset;
        assembler.ProcessPacket(data + offset, static_cast<int>(take));
        offset += take;
    }
    return 0;
}
