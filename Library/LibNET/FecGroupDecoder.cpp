#include "Library/LibNET/FecGroupDecoder.h"

#include <algorithm>
#include <cstring>
#include <new>

using rm::kFecHeaderSize;

void CFECGroupDecoder::CFECGroup::Allocate(int k, int payloadSize) {
    m_k = k;
    m_payloadSize = payloadSize;
    m_payload.reset();
    m_dataIndex.assign(k, kEmpty);
    m_parityRow.assign(k, 0);
    Reset(0);
}

void CFECGroupDecoder::CFECGroup::Reset(uint16_t group) {
    m_wGroup = group;
    m_dataCount = 0;
    m_parityCount = 0;
    m_byOutputIndex = 0;
    m_wLongest = 0;
    std::fill(m_dataIndex.begin(), m_dataIndex.end(), kEmpty);
}

bool CFECGroupDecoder::Create(int groups, int k, int payloadSize) {
    Destroy();
    if (groups < 1 || groups > 32767 || k < 1 || k > rm::kMaxGroupSize || payloadSize < 1 ||
        payloadSize > 0xFFFF) {
        return false;
    }
    try {
        m_ring.resize(groups);
        for (CFECGroup& group : m_ring) group.Allocate(k, payloadSize);
    } catch (const std::bad_alloc&) {
        Destroy();
        return false;
    }
    m_groups = groups;
    m_k = k;
    m_payloadSize = payloadSize;
    m_wNewestGroup = 0;
    m_ringIndex = 0;
    m_held = 1;
    m_session = 0;
    m_newSession = 1;
    return true;
}

void CFECGroupDecoder::Destroy() {
    m_ring.clear();
    m_ring.shrink_to_fit();
    m_spare.clear();
    m_payloadBuffers = 0;
    m_groups = 0;
    m_held = 0;
}

void CFECGroupDecoder::Reset() {
    for (CFECGroup& group : m_ring) Retire(group);
    m_held = 0;
    m_newSession = 1;
}

CFECGroupDecoder::CFECGroup& CFECGroupDecoder::Slot(int behindNewest) {
    return m_ring[((m_ringIndex - behindNewest) % m_groups + m_groups) % m_groups];
}

bool CFECGroupDecoder::BindPayload(CFECGroup& group) {
    if (group.m_payload) return true;
    if (!m_spare.empty()) {
        group.m_payload = std::move(m_spare.back());
        m_spare.pop_back();
        return true;
    }
    // Left uninitialised: every byte is written before it is read.
    group.m_payload.reset(new (std::nothrow) uint8_t[2 * static_cast<size_t>(m_k) * m_payloadSize]);
    if (!group.m_payload) return false;
    ++m_payloadBuffers;
    return true;
}

void CFECGroupDecoder::Retire(CFECGroup& group) {
    if (group.m_payload) m_spare.push_back(std::move(group.m_payload));
    group.Reset(0);
}

CFECGroupDecoder::CFECGroup* CFECGroupDecoder::GetGroup(uint16_t group) {
    if (m_groups == 0) return nullptr;
    const int behind = rm::SerialDiff(m_wNewestGroup, group);
    if (behind < 0 || behind >= m_held) return nullptr;
    return &Slot(behind);
}

int CFECGroupDecoder::GetNumPacketsLostInGroup(uint16_t group) {
    CFECGroup* held = GetGroup(group);
    return held == nullptr ? 0 : m_k - held->m_dataCount - held->m_parityCount;
}

bool CFECGroupDecoder::Refuse(Drop reason) {
    ++m_drops[static_cast<int>(reason)];
    return false;
}

bool CFECGroupDecoder::DecodePacket(std::span<const uint8_t> packet) {
    if (m_groups == 0) return false;
    _ADAPTIVE_FEC_PACKET header;
    if (!rm::ReadFecHeader(packet, header)) return Refuse(Drop::kShortHeader);
    // Checked before the session may change, so a bad packet cannot reset the window.
    if (header.byIndexInGroup >= m_k + rm::kMaxParityRows) return Refuse(Drop::kIndexOutOfRange);

    if (header.dwSessionId != m_session) Reset();
    if (m_newSession) {
        OnNewSession(header.dwSessionId);
        m_wNewestGroup = header.wOldestRepairableGroup;
        m_held = 1;
        Slot(0).Reset(m_wNewestGroup);
        m_session = header.dwSessionId;
        m_newSession = 0;
    }
    if (!AdvanceToGroup(header.wGroup)) return Refuse(Drop::kTooOld);
    CFECGroup* group = GetGroup(header.wGroup);
    if (group == nullptr || group->Complete()) return Refuse(Drop::kDecodable);
    if (!BindPayload(*group)) return Refuse(Drop::kNoMemory);
    if (!AddPacket(*group, header, packet.subspan(kFecHeaderSize))) {
        return Refuse(Drop::kDuplicate);
    }

    const uint16_t oldest = static_cast<uint16_t>(m_wNewestGroup - m_held + 1);
    if (header.wGroup != oldest) return true;
    HandUpward();
    return true;
}

bool CFECGroupDecoder::AddPacket(CFECGroup& group, const _ADAPTIVE_FEC_PACKET& header,
                                 std::span<const uint8_t> payload) {
    const size_t length = std::min<size_t>(payload.size(), m_payloadSize);
    const int index = header.byIndexInGroup;
    uint8_t* slot = nullptr;
    if (index < m_k) {
        if (group.m_dataIndex[index] != CFECGroup::kEmpty) return false;
        slot = group.Data(index);
        group.m_dataIndex[index] = static_cast<uint8_t>(index);
        ++group.m_dataCount;
    } else {
        const uint8_t row = static_cast<uint8_t>(index - m_k);
        for (int i = 0; i < group.m_parityCount; ++i) {
            if (group.m_parityRow[i] == row) return false;
        }
        slot = group.Parity(group.m_parityCount);
        group.m_parityRow[group.m_parityCount++] = row;
    }
    group.m_wLongest = std::max<uint16_t>(group.m_wLongest, static_cast<uint16_t>(length));
    if (length > 0) std::memcpy(slot, payload.data(), length);
    std::memset(slot + length, 0, m_payloadSize - length);
    return true;
}

bool CFECGroupDecoder::AdvanceToGroup(uint16_t group) {
    if (m_groups == 0) return false;
    if (m_held > 0) {
        const uint16_t oldest = static_cast<uint16_t>(m_wNewestGroup - m_held + 1);
        if (rm::IsOlder(group, oldest)) return false;
    }
    const int d = rm::SerialDiff(group, m_wNewestGroup);
    if (d <= 0) return true;

    const int a = std::min(m_groups, d);
    const int overflow = m_held + a - m_groups;
    for (int i = 0; i < overflow; ++i) {
        CFECGroup& oldest = Slot(m_held - 1);
        if (oldest.Complete()) {
            DecodeAndOutput(oldest);
        } else {
            OutputWithLosses(oldest);
        }
        Retire(oldest);
        --m_held;
    }
    m_wNewestGroup = group;
    m_ringIndex = (m_ringIndex + a) % m_groups;
    m_held = std::min(m_held + a, m_groups);
    for (int i = 0; i < a; ++i) Slot(i).Reset(static_cast<uint16_t>(group - i));

    const int c = a < m_groups ? a : m_groups - 1;
    for (int i = c; i >= 1; --i) {
        const uint16_t before = static_cast<uint16_t>(group - i);
        const int missing = GetNumPacketsLostInGroup(before);
        if (missing != 0) OnPacketLost(before, missing);
    }
    if (overflow > 0) HandUpward();
    return true;
}

void CFECGroupDecoder::HandUpward() {
    while (m_held > 0) {
        CFECGroup& oldest = Slot(m_held - 1);
        if (!oldest.Complete()) {
            OutputPrefix(oldest);
            return;
        }
        DecodeAndOutput(oldest);
        Retire(oldest);
        --m_held;
    }
    m_wNewestGroup = static_cast<uint16_t>(m_wNewestGroup + 1);
    m_ringIndex = (m_ringIndex + 1) % m_groups;
    m_held = 1;
    Slot(0).Reset(m_wNewestGroup);
}

void CFECGroupDecoder::DecodeAndOutput(CFECGroup& group) {
    if (group.m_parityCount > 0) {
        std::array<int, rm::kMaxGroupSize> missing{};
        std::array<int, rm::kMaxGroupSize> rows{};
        std::array<uint8_t*, rm::kMaxGroupSize> data{};
        std::array<const uint8_t*, rm::kMaxGroupSize> parity{};
        int count = 0;
        for (int j = 0; j < m_k; ++j) {
            data[j] = group.Data(j);
            if (group.m_dataIndex[j] == CFECGroup::kEmpty && count < group.m_parityCount) {
                missing[count++] = j;
            }
        }
        for (int i = 0; i < count; ++i) {
            rows[i] = group.m_parityRow[i];
            parity[i] = group.Parity(i);
        }
        if (count > 0 && !m_codec.Decode(group.m_wLongest, data.data(), m_k, parity.data(),
                                         rows.data(), missing.data(), count)) {
            OutputWithLosses(group);
            return;
        }
        for (int i = 0; i < count; ++i) {
            // Rebuilt blocks are as long as the longest payload; the rest of the slot is zero.
            std::memset(group.Data(missing[i]) + group.m_wLongest, 0,
                        m_payloadSize - group.m_wLongest);
            group.m_dataIndex[missing[i]] = static_cast<uint8_t>(missing[i]);
        }
        group.m_dataCount += count;
    }
    OutputPrefix(group);
}

void CFECGroupDecoder::OutputPrefix(CFECGroup& group) {
    while (group.m_byOutputIndex < m_k &&
           group.m_dataIndex[group.m_byOutputIndex] != CFECGroup::kEmpty) {
        const uint8_t index = group.m_byOutputIndex++;
        OnPayloadDecoded(group.m_wGroup, index,
                         std::span<const uint8_t>(group.Data(index), m_payloadSize));
    }
}

void CFECGroupDecoder::OutputWithLosses(CFECGroup& group) {
    while (group.m_byOutputIndex < m_k) {
        const uint8_t index = group.m_byOutputIndex++;
        if (group.m_dataIndex[index] != CFECGroup::kEmpty) {
            OnPayloadDecoded(group.m_wGroup, index,
                             std::span<const uint8_t>(group.Data(index), m_payloadSize));
        } else {
            OnPayloadLost(group.m_wGroup, index);
        }
    }
}
