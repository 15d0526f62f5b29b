#include "Library/LibNET/FecGroupEncoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

using rm::kFecHeaderSize;

void CFECGroupEncoder::CFECGroup::Allocate(int k, int payloadSize) {
    m_k = k;
    m_payloadSize = payloadSize;
    // calloc hands large blocks over as untouched zero pages: a window sized for the full rate
    // costs memory only for the groups a session actually fills.
    const size_t bytes = static_cast<size_t>(k) * (kFecHeaderSize + payloadSize);
    m_block.reset(static_cast<uint8_t*>(std::calloc(bytes, 1)));
    if (!m_block) throw std::bad_alloc();
    m_blockSize = bytes;
    m_lengths.assign(k, 0);
}

std::span<uint8_t> CFECGroupEncoder::CFECGroup::Packet(int index) {
    return std::span<uint8_t>(m_block.get(), m_blockSize)
        .subspan(index * (kFecHeaderSize + m_payloadSize), kFecHeaderSize + m_payloadSize);
}

uint8_t* CFECGroupEncoder::CFECGroup::Payload(int index) {
    return Packet(index).data() + kFecHeaderSize;
}

void CFECGroupEncoder::CFECGroup::Reset(uint16_t group) {
    m_wGroup = group;
    m_wLongest = 0;
    m_wCurrentIndex = 0;
    std::fill(m_lengths.begin(), m_lengths.end(), 0);
}

bool CFECGroupEncoder::Create(uint32_t session, int groups, int k, int payloadSize,
                              int horizonMode) {
    Destroy();
    if (groups < 1 || groups > 32767 || k < 1 || k > rm::kMaxGroupSize || payloadSize < 1 ||
        payloadSize > 0xFFFF) {
        return false;
    }
    try {
        m_ring.resize(groups);
        for (CFECGroup& group : m_ring) group.Allocate(k, payloadSize);
        m_parity.assign(kFecHeaderSize + payloadSize, 0);
        m_sources.assign(k, nullptr);
    } catch (const std::bad_alloc&) {
        Destroy();
        return false;
    }
    m_groups = groups;
    m_cRawPacketsInGroup = k;
    m_payloadSize = payloadSize;
    m_session = session;
    m_horizonMode = horizonMode;
    m_wCurrentGroup = 0;
    m_filled = 1;
    m_ringIndex = 0;
    m_wOldestRepairable = 0;
    m_random.seed(session | 1u);
    m_ring[0].Reset(0);
    return true;
}

void CFECGroupEncoder::Destroy() {
    m_ring.clear();
    m_ring.shrink_to_fit();
    m_parity.clear();
    m_parity.shrink_to_fit();
    m_sources.clear();
    m_groups = 0;
    m_cRawPacketsInGroup = 0;
    m_filled = 0;
}

CFECGroupEncoder::CFECGroup* CFECGroupEncoder::GetGroup(uint16_t group) {
    if (m_groups == 0) return nullptr;
    const int behind = rm::SerialDiff(m_wCurrentGroup, group);
    if (behind < 0 || behind >= m_filled) return nullptr;
    return &m_ring[(m_ringIndex - behind + m_groups) % m_groups];
}

int CFECGroupEncoder::GetCurrentGroupPacketIndex() const {
    return m_groups == 0 ? 0 : m_ring[m_ringIndex].m_wCurrentIndex;
}

std::span<uint8_t> CFECGroupEncoder::EncodePayloadPacket(const void* payload, int length,
                                                         int newHorizon) {
    if (m_groups == 0 || length < 0 || length > m_payloadSize) return {};
    if (m_ring[m_ringIndex].m_wCurrentIndex >= m_cRawPacketsInGroup) {
        m_ringIndex = (m_ringIndex + 1) % m_groups;
        m_filled = std::min(m_filled + 1, m_groups);
        ++m_wCurrentGroup;
        m_ring[m_ringIndex].Reset(m_wCurrentGroup);
    }
    CFECGroup& group = m_ring[m_ringIndex];
    const int index = group.m_wCurrentIndex++;

    if (!m_horizonMode || newHorizon) {
        m_wOldestRepairable = m_wCurrentGroup;
    } else {
        const uint16_t windowStart = static_cast<uint16_t>(m_wCurrentGroup - m_filled + 1);
        if (rm::IsOlder(m_wOldestRepairable, windowStart)) m_wOldestRepairable = m_wCurrentGroup;
    }
    std::span<uint8_t> packet = group.Packet(index);
    _ADAPTIVE_FEC_PACKET header;
    header.dwSessionId = m_session;
    header.wGroup = m_wCurrentGroup;
    header.wOldestRepairableGroup = m_wOldestRepairable;
    header.byIndexInGroup = static_cast<uint8_t>(index);
    rm::WriteFecHeader(packet, header);

    group.m_lengths[index] = static_cast<uint16_t>(length);
    uint8_t* area = group.Payload(index);
    if (length > 0) std::memcpy(area, payload, length);
    std::memset(area + length, 0, m_payloadSize - length);
    group.m_wLongest = std::max<uint16_t>(group.m_wLongest, static_cast<uint16_t>(length));
    return packet.first(kFecHeaderSize + length);
}

bool CFECGroupEncoder::EncodeFECPacket(uint16_t groupNumber, std::span<uint8_t>& packet) {
    CFECGroup* group = GetGroup(groupNumber);
    if (group == nullptr || group->m_wCurrentIndex < m_cRawPacketsInGroup ||
        group->m_wCurrentIndex >= m_cRawPacketsInGroup + rm::kMaxParityRows) {
        return false;
    }
    const int index = group->m_wCurrentIndex++;
    return EncodeFECPacket(groupNumber, static_cast<uint8_t>(index), packet);
}

bool CFECGroupEncoder::EncodeFECPacket(uint16_t groupNumber, uint8_t index,
                                       std::span<uint8_t>& packet) {
    CFECGroup* group = GetGroup(groupNumber);
    // Rows past 127 would pair a row with a column of equal value: a coefficient of 1/0.
    // Parity over a group still filling would not match the data that follows.
    if (group == nullptr || group->m_wCurrentIndex < m_cRawPacketsInGroup ||
        index < m_cRawPacketsInGroup || index - m_cRawPacketsInGroup >= rm::kMaxParityRows) {
        return false;
    }
    _ADAPTIVE_FEC_PACKET header;
    header.dwSessionId = m_session;
    header.wGroup = groupNumber;
    header.wOldestRepairableGroup = m_wOldestRepairable;
    header.byIndexInGroup = index;
    rm::WriteFecHeader(m_parity, header);

    const int k = m_cRawPacketsInGroup;
    for (int j = 0; j < k; ++j) m_sources[j] = group->Payload(j);
    uint8_t* output = m_parity.data() + kFecHeaderSize;
    m_codec.Encode(group->m_wLongest, m_sources.data(), k, &output, 1, index - k);
    packet = std::span<uint8_t>(m_parity).first(kFecHeaderSize + group->m_wLongest);
    return true;
}

bool CFECGroupEncoder::GetRandomPacket(uint16_t groupNumber, std::span<uint8_t>& packet) {
    CFECGroup* group = GetGroup(groupNumber);
    // An unplaced data slot would go out as an empty payload and block the real one.
    if (group == nullptr || group->m_wCurrentIndex < m_cRawPacketsInGroup) return false;
    const int k = m_cRawPacketsInGroup;
    const int r = static_cast<int>(m_random() % static_cast<unsigned>(k + rm::kMaxParityRows));
    if (r >= k) return EncodeFECPacket(groupNumber, static_cast<uint8_t>(r), packet);
    std::span<uint8_t> data = group->Packet(r);
    data[8] = static_cast<uint8_t>(m_wOldestRepairable);
    data[9] = static_cast<uint8_t>(m_wOldestRepairable >> 8);
    packet = data.first(kFecHeaderSize + group->m_lengths[r]);
    return true;
}
