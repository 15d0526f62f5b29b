#include "Library/LibNET/FecGroupEncoder.h"

#include <algorithm>
#include <cstring>

using rm::kFecHeaderSize;

void CFECGroupEncoder::CFECGroup::Allocate(uint32_t session, int k, int payloadSize) {
    m_k = k;
    m_payloadSize = payloadSize;
    m_block.assign(static_cast<size_t>(k) * (kFecHeaderSize + payloadSize), 0);
    m_lengths.assign(k, 0);
    for (int i = 0; i < k; ++i) {
        _ADAPTIVE_FEC_PACKET header;
        header.dwSessionId = session;
        header.byIndexInGroup = static_cast<uint8_t>(i);
        rm::WriteFecHeader(Packet(i), header);
    }
}

std::span<uint8_t> CFECGroupEncoder::CFECGroup::Packet(int index) {
    return std::span<uint8_t>(m_block).subspan(index * (kFecHeaderSize + m_payloadSize),
                                               kFecHeaderSize + m_payloadSize);
}

uint8_t* CFECGroupEncoder::CFECGroup::Payload(int index) {
    return Packet(index).data() + kFecHeaderSize;
}

void CFECGroupEncoder::CFECGroup::Reset(uint16_t group) {
    m_wGroup = group;
    m_wLongest = 0;
    m_wCurrentIndex = 0;
    std::fill(m_lengths.begin(), m_lengths.end(), 0);
    for (int i = 0; i < m_k; ++i) {
        uint8_t* header = Packet(i).data();
        header[6] = static_cast<uint8_t>(group);
        header[7] = static_cast<uint8_t>(group >> 8);
    }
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
        for (CFECGroup& group : m_ring) group.Allocate(session, k, payloadSize);
        m_parity.assign(kFecHeaderSize + payloadSize, 0);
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
    packet[8] = static_cast<uint8_t>(m_wOldestRepairable);
    packet[9] = static_cast<uint8_t>(m_wOldestRepairable >> 8);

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
    std::vector<const uint8_t*> sources(k);
    for (int j = 0; j < k; ++j) sources[j] = group->Payload(j);
    uint8_t* output = m_parity.data() + kFecHeaderSize;
    m_codec.Encode(group->m_wLongest, sources.data(), k, &output, 1, index - k);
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
