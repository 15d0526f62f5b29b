#include "Library/LibVoIP2/JitterBuffer.h"

#include <algorithm>
#include <cstring>

namespace VoIP2 {

namespace {
constexpr int kCalmTurnsBeforeLowering = 50;
}

bool CJitterBuffer::Create(int maxFrameLength, int capacity) {
    if (capacity < 1 || maxFrameLength < 0) return false;
    m_capacity = capacity;
    m_initialDelay = std::max(capacity / 2, 1);
    m_minDelay = 1;
    m_maxDelay = std::max((capacity * 4) / 10, 1);
    m_maxFrame = maxFrameLength;
    m_slots.assign(static_cast<size_t>(capacity), Slot{});
    for (Slot& slot : m_slots) slot.data.reserve(static_cast<size_t>(maxFrameLength));
    m_last.data.reserve(static_cast<size_t>(maxFrameLength));
    Reset();
    return true;
}

void CJitterBuffer::Reset() {
    m_empty = true;
    m_head = m_tail = 0;
    m_headSequence = -1;
    m_highest = -1;
    m_seenAny = false;
    m_fillCount = 0;
    m_balance = m_lastBalance = m_largestJitter = 0;
    m_calmCount = 0;
    m_lastOp = Op::kNone;
    m_threshold = m_initialDelay;
    for (Slot& slot : m_slots) {
        slot.full = false;
        slot.length = 0;
    }
    m_last.full = false;
    m_last.length = 0;
}

bool CJitterBuffer::SetDuration(int frames) {
    const int d = std::min(m_capacity, frames);
    const int delay = d <= 1 ? 1 : d;
    m_initialDelay = m_minDelay = m_maxDelay = m_threshold = delay;
    return true;
}

bool CJitterBuffer::SetDuration(int initial, int minimum, int maximum) {
    m_minDelay = std::max(minimum, 1);
    m_maxDelay = std::max(std::min(m_capacity, maximum), m_minDelay);
    m_initialDelay = std::min(std::max(initial, m_minDelay), m_maxDelay);
    m_threshold = m_initialDelay;
    return true;
}

int CJitterBuffer::SlotsInUse() const {
    if (m_head == m_tail) return m_empty ? 0 : m_capacity;
    return (m_tail - m_head + m_capacity) % m_capacity;
}

int CJitterBuffer::GetBufferingCount() const { return SlotsInUse(); }

bool CJitterBuffer::PutFrame(const uint8_t* frame, int length, int64_t sequence) {
    if (m_capacity == 0 || frame == nullptr || length < 0) return false;
    if (!m_seenAny) {
        m_highest = sequence - 1;
        m_seenAny = true;
    }
    const int64_t delta = sequence - m_highest;
    m_highest = std::max(m_highest, sequence);
    if (delta < 1) return Store(frame, length, sequence) == 1;
    m_balance += delta;
    if (m_lastOp != Op::kPut) {
        CalculateJitter();
        m_lastOp = Op::kPut;
    }
    // Each turn removes one slot, so a frame far ahead empties the ring within capacity turns
    // and then starts it afresh.
    while (Store(frame, length, sequence) == 0) {
        Slot& head = m_slots[static_cast<size_t>(m_head)];
        if (head.full) {
            OnFrameDropped(head.data.data(), head.length);
            std::swap(head, m_last);
        }
        RemoveHead();
    }
    return true;
}

int CJitterBuffer::Store(const uint8_t* frame, int length, int64_t sequence) {
    size_t index;
    if (SlotsInUse() == 0) {
        index = static_cast<size_t>(m_tail);
        m_tail = (m_tail + 1) % m_capacity;
        m_headSequence = sequence;
        m_head = static_cast<int>(index);
        ++m_fillCount;
        m_empty = false;
    } else {
        if (sequence < m_headSequence || sequence >= m_headSequence + m_capacity) return 0;
        const int64_t end = m_headSequence + SlotsInUse();
        if (sequence >= end) {
            const int advance = static_cast<int>(sequence - end + 1);
            m_tail = (m_tail + advance) % m_capacity;
            m_fillCount += advance;
        }
        index = static_cast<size_t>((sequence - m_headSequence + m_head) % m_capacity);
    }
    Slot& slot = m_slots[index];
    slot.data.assign(frame, frame + length);
    m_maxFrame = std::max(m_maxFrame, length);
    slot.length = length;
    slot.full = true;
    return 1;
}

void CJitterBuffer::RemoveHead() {
    Slot& head = m_slots[static_cast<size_t>(m_head)];
    head.full = false;
    head.length = 0;
    m_head = (m_head + 1) % m_capacity;
    ++m_headSequence;
    if (m_head == m_tail) m_empty = true;
}

int CJitterBuffer::GetFrame(uint8_t* buffer, int capacity, int& length) {
    length = 0;
    if (m_capacity == 0) return kEmpty;
    --m_balance;
    if (m_lastOp != Op::kGet) {
        CalculateJitter();
        m_lastOp = Op::kGet;
    }
    if (SlotsInUse() == 0) {
        m_fillCount = 0;
        return kEmpty;
    }
    if (m_fillCount < m_threshold) return kFilling;
    Slot& head = m_slots[static_cast<size_t>(m_head)];
    const bool hadFrame = head.full;
    if (hadFrame) {
        length = std::min(head.length, std::max(capacity, 0));
        if (length > 0) std::memcpy(buffer, head.data.data(), static_cast<size_t>(length));
        std::swap(head, m_last);
    }
    RemoveHead();
    return hadFrame ? kFrame : kMissing;
}

bool CJitterBuffer::GetLastOutputFrame(uint8_t* buffer, int capacity, int& length) const {
    if (!m_last.full) return false;
    length = std::min(m_last.length, std::max(capacity, 0));
    if (length > 0) std::memcpy(buffer, m_last.data.data(), static_cast<size_t>(length));
    return true;
}

void CJitterBuffer::CalculateJitter() {
    const int64_t jitter =
        m_balance > m_lastBalance ? m_balance - m_lastBalance : m_lastBalance - m_balance;
    m_lastBalance = m_balance;
    m_largestJitter = std::max(m_largestJitter, jitter);
    int threshold = m_threshold;
    if (jitter < m_threshold) {
        if (m_calmCount++ < kCalmTurnsBeforeLowering) return;
        const int margin = static_cast<int>((m_threshold - m_largestJitter) / 3);
        threshold = std::max(m_threshold - std::max(margin, 1), m_minDelay);
    } else {
        threshold = static_cast<int>(std::min<int64_t>(m_maxDelay, jitter));
    }
    m_threshold = threshold;
    m_largestJitter = 0;
    m_calmCount = 0;
}

void CJitterBuffer::Destroy() {
    m_slots.clear();
    m_last = Slot{};
    m_capacity = 0;
}

}  // namespace VoIP2
