#include "Library/LibDeskMonitor/ScreenChunkReassembler.h"

#include <algorithm>
#include <cstring>

#include "Library/LibDeskMonitor/ScreenFrameFormatChunk.h"

CScreenChunkReassembler::CScreenChunkReassembler(uint32_t capacity)
    : m_capacity(capacity), m_buffer(std::make_unique<uint8_t[]>(capacity)) {}

void CScreenChunkReassembler::StartRecord(uint32_t sequence, uint32_t total) {
    if (m_inProgress && m_gathered != 0) ++m_drops.abandoned;
    m_inProgress = true;
    m_sequence = sequence;
    m_total = total;
    m_gathered = 0;
    m_ranges.clear();
}

uint32_t CScreenChunkReassembler::AddRange(uint32_t begin, uint32_t end) {
    // First range that ends at or after begin: it and the ones after may touch [begin, end).
    auto first = std::lower_bound(m_ranges.begin(), m_ranges.end(), begin,
                                  [](const auto& range, uint32_t at) { return range.second < at; });
    uint32_t covered = 0;
    uint32_t mergedBegin = begin, mergedEnd = end;
    auto last = first;
    for (; last != m_ranges.end() && last->first <= end; ++last) {
        const uint32_t overlapBegin = std::max(begin, last->first);
        const uint32_t overlapEnd = std::min(end, last->second);
        if (overlapEnd > overlapBegin) covered += overlapEnd - overlapBegin;
        mergedBegin = std::min(mergedBegin, last->first);
        mergedEnd = std::max(mergedEnd, last->second);
    }
    const auto at = m_ranges.erase(first, last);
    m_ranges.insert(at, {mergedBegin, mergedEnd});
    return (end - begin) - covered;
}

std::span<const uint8_t> CScreenChunkReassembler::Feed(std::span<const uint8_t> packet) {
    const auto chunk = screen::ReadChunk(packet);
    if (!chunk) {
        ++m_drops.shortPacket;
        return {};
    }
    const screen::DeskChunkHeader& header = chunk->header;
    const size_t n = chunk->piece.size();
    if (header.total == 0 || header.total > m_capacity) {
        ++m_drops.badTotal;
        return {};
    }
    if (header.offset > header.total || n > header.total - header.offset) {
        ++m_drops.outOfRange;
        return {};
    }
    if (!m_inProgress || header.sequence != m_sequence || header.total != m_total) {
        StartRecord(header.sequence, header.total);
    }
    if (n == 0) return {};
    std::memcpy(m_buffer.get() + header.offset, chunk->piece.data(), n);
    m_gathered += AddRange(header.offset, header.offset + static_cast<uint32_t>(n));
    if (m_ranges.size() > kMaxRanges) {
        ++m_drops.tooFragmented;
        m_inProgress = false;
        return {};
    }
    if (m_gathered != m_total) return {};
    m_inProgress = false;
    m_gathered = 0;
    return {m_buffer.get(), m_total};
}
