#include "bench/smb/Smb2Counter.h"

#include <algorithm>
#include <cstring>

namespace smbbench {

namespace {

constexpr uint16_t kRead = 0x0008;
constexpr uint16_t kWrite = 0x0009;
constexpr uint32_t kFromServer = 0x00000001;  // the header's flags: a response
constexpr uint32_t kPending = 0x00000103;     // STATUS_PENDING: the answer is still to come
constexpr size_t kCommandAt = 12;
constexpr size_t kStatusAt = 8;
constexpr size_t kFlagsAt = 16;

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

Smb2Counter::Most Smb2Counter::most() const {
    std::lock_guard lock(m_mutex);
    return m_most;
}

void Smb2Counter::reset() {
    std::lock_guard lock(m_mutex);
    m_most = {m_readsOut, m_writesOut};
}

void Smb2Counter::change(int& out, int& most, int by) {
    out = std::max(0, out + by);  // an answer to a request sent before the count began
    most = std::max(most, out);
}

void Smb2Counter::header(const uint8_t* smb2, size_t length, bool fromClient) {
    static const uint8_t kMagic[4] = {0xFE, 'S', 'M', 'B'};
    if (length < kFlagsAt + 4 || std::memcmp(smb2, kMagic, sizeof kMagic) != 0) return;
    const uint16_t command = le16(smb2 + kCommandAt);
    if (command != kRead && command != kWrite) return;
    const bool response = (le32(smb2 + kFlagsAt) & kFromServer) != 0;
    if (response == fromClient) return;  // neither a request from the client nor an answer to one
    if (response && le32(smb2 + kStatusAt) == kPending) return;
    std::lock_guard lock(m_mutex);
    if (command == kRead)
        change(m_readsOut, m_most.reads, response ? -1 : 1);
    else
        change(m_writesOut, m_most.writes, response ? -1 : 1);
}

void Smb2Counter::FrameReader::feed(const uint8_t* data, size_t length) {
    while (length > 0) {
        if (m_frameLeft > 0) {
            const size_t skip = std::min(length, m_frameLeft);
            data += skip;
            length -= skip;
            m_frameLeft -= skip;
            continue;
        }
        // The length, then as much of the header as the frame holds.
        const size_t wanted = m_held < kLengthBytes
                                  ? kLengthBytes
                                  : kLengthBytes + std::min(m_frameSize, kHeaderBytes);
        const size_t take = std::min(length, wanted - m_held);
        std::memcpy(m_head + m_held, data, take);
        m_held += take;
        data += take;
        length -= take;
        if (m_held < wanted) continue;
        if (m_held == kLengthBytes) {
            m_frameSize = static_cast<size_t>(m_head[1]) << 16 |
                          static_cast<size_t>(m_head[2]) << 8 | m_head[3];
            if (m_frameSize > 0) continue;
        } else {
            m_counter.header(m_head + kLengthBytes, m_held - kLengthBytes, m_fromClient);
        }
        m_frameLeft = m_frameSize - (m_held - kLengthBytes);
        m_held = 0;
    }
}

}  // namespace smbbench
