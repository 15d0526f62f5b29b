// CScreenChunkReassembler: rebuilds records from the TCP media channel's chunks. Every byte
// range counts once, so repeated or overlapping chunks cannot complete a record early, and a
// record longer than the buffer is refused before anything is copied. Chunks of one record may
// come in any order; a chunk of another record abandons the partial one. Owned by the TCP
// receiver and used only on its processing thread (or a test's thread).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "Library/LibDeskMonitor/ScreenFrameFormat.h"

struct ChunkDrops {
    uint64_t shortPacket = 0;    // fewer bytes than the chunk header
    uint64_t badTotal = 0;       // total 0 or above the reassembly buffer
    uint64_t outOfRange = 0;     // piece not inside the record's total
    uint64_t tooFragmented = 0;  // a record cut into more separate ranges than we track
    uint64_t abandoned = 0;      // partial records given up for a newer one
};

class CScreenChunkReassembler {
public:
    // Separate byte ranges one record may hold before it is given up; in-order chunks merge
    // into one, so only a hostile or badly broken peer gets near this.
    static constexpr size_t kMaxRanges = 1024;

    explicit CScreenChunkReassembler(uint32_t capacity = screen::kMaxTcpRecord);

    // Takes one channel packet; returns the completed record (valid until the next call) or
    // an empty span.
    std::span<const uint8_t> Feed(std::span<const uint8_t> packet);
    const ChunkDrops& Drops() const { return m_drops; }

private:
    void StartRecord(uint32_t sequence, uint32_t total);
    uint32_t AddRange(uint32_t begin, uint32_t end);  // bytes not covered before

    uint32_t m_capacity;
    std::unique_ptr<uint8_t[]> m_buffer;
    bool m_inProgress = false;
    uint32_t m_sequence = 0;
    uint32_t m_total = 0;
    uint32_t m_gathered = 0;
    std::vector<std::pair<uint32_t, uint32_t>> m_ranges;  // sorted, disjoint [begin, end)
    ChunkDrops m_drops;
};
