// tagDESKCHUNKHEADER: the 12-byte header of one piece of a record on a TCP media channel, and
// the cut of a record into pieces of at most 1400 bytes. Format only; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace screen {

constexpr size_t kChunkHeaderSize = 12;
constexpr uint32_t kChunkPiece = 1400;  // the sender's largest piece
constexpr size_t kMaxChunkPacket = kChunkHeaderSize + kChunkPiece;

struct DeskChunkHeader {
    uint32_t sequence = 0;  // one per record, counted per sender from 0
    uint32_t offset = 0;    // of this piece within the record
    uint32_t total = 0;     // length of the whole record
};

struct Chunk {
    DeskChunkHeader header;
    std::span<const uint8_t> piece;
};

// Null when the packet is shorter than the header.
std::optional<Chunk> ReadChunk(std::span<const uint8_t> packet);

// Writes header and piece into out; the packet's length, or 0 when out is too small.
size_t WriteChunk(std::span<uint8_t> out, const DeskChunkHeader& header,
                  std::span<const uint8_t> piece);

// Pieces a record of this length is cut into.
constexpr uint32_t ChunkCount(uint32_t recordLength) {
    return recordLength / kChunkPiece + (recordLength % kChunkPiece != 0 ? 1 : 0);
}

}  // namespace screen
