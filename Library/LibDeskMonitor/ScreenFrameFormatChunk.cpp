#include "Library/LibDeskMonitor/ScreenFrameFormatChunk.h"

#include "Library/LibComm/ByteCursor.h"

namespace screen {

std::optional<Chunk> ReadChunk(std::span<const uint8_t> packet) {
    CByteReader reader(packet);
    Chunk chunk;
    if (!reader.ReadU32(chunk.header.sequence) || !reader.ReadU32(chunk.header.offset) ||
        !reader.ReadU32(chunk.header.total)) {
        return std::nullopt;
    }
    chunk.piece = packet.subspan(kChunkHeaderSize);
    return chunk;
}

size_t WriteChunk(std::span<uint8_t> out, const DeskChunkHeader& header,
                  std::span<const uint8_t> piece) {
    CByteWriter writer(out);
    writer.WriteU32(header.sequence);
    writer.WriteU32(header.offset);
    writer.WriteU32(header.total);
    writer.WriteBytes(piece.data(), piece.size());
    return writer.Ok() ? writer.Written() : 0;
}

}  // namespace screen
