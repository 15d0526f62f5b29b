#include "Library/LibNET/TimeoutHeap.h"

#include <algorithm>
#include <new>

namespace {
constexpr int kSmallestSize = 2;  // position 0 is never used, so two hold one entry
}

CTimeoutHeap::CTimeoutHeap(int* result, int initial, int maximum, int growStep) {
    const bool created = Create(initial, maximum, growStep);
    if (result != nullptr) *result = created ? 1 : 0;
}

CTimeoutHeap::~CTimeoutHeap() { Destroy(); }

bool CTimeoutHeap::Create(int initial, int maximum, int growStep) {
    if (m_created) return true;
    if (initial < 3) initial = kSmallestSize;
    if (growStep < 3) growStep = kSmallestSize;
    m_growStep = growStep;
    m_maximum = std::max(maximum, initial);
    m_count = 1;
    m_capacity = 0;
    m_created = true;
    if (IncrementSize(initial) == 0) {
        Destroy();
        return false;
    }
    return true;
}

int CTimeoutHeap::IncrementSize(int n) {
    if (!m_created) return 0;
    const int added = std::min(n, m_maximum - m_capacity);
    if (added <= 0) return 0;
    const int newCapacity = m_capacity + added;
    std::unique_ptr<TimeoutEntry[]> block(new (std::nothrow)
                                              TimeoutEntry[static_cast<size_t>(added)]);
    std::unique_ptr<TimeoutEntry*[]> positions(new (std::nothrow)
                                                   TimeoutEntry*[static_cast<size_t>(newCapacity)]);
    if (!block || !positions) return 0;
    std::copy(m_positions.get(), m_positions.get() + m_capacity, positions.get());
    for (int i = 0; i < added; ++i) positions[m_capacity + i] = &block[i];
    m_positions = std::move(positions);
    m_blocks.push_back(std::move(block));
    m_capacity = newCapacity;
    return added;
}

bool CTimeoutHeap::Insert(uint64_t due, uint64_t key1, uint64_t key2, uint64_t key3) {
    if (!m_created) return false;
    if (m_count >= m_capacity && IncrementSize(m_growStep) == 0) return false;
    *m_positions[m_count] = TimeoutEntry{due, key1, key2, key3};
    MoveUp(m_count);
    ++m_count;
    return true;
}

bool CTimeoutHeap::Delete(uint64_t key1, uint64_t key2, uint64_t key3, uint64_t mask) {
    if (!m_created || (mask & 7) == 0 || m_count <= 1) return false;
    auto matches = [&](const TimeoutEntry& entry) {
        return ((mask & 1) == 0 || entry.key1 == key1) && ((mask & 2) == 0 || entry.key2 == key2) &&
               ((mask & 4) == 0 || entry.key3 == key3);
    };
    // Removing one at a time would move unexamined entries behind the scan; instead keep the
    // others in front (their storage stays in the array for reuse) and rebuild the order.
    TimeoutEntry** const first = m_positions.get() + 1;
    TimeoutEntry** const last = m_positions.get() + m_count;
    TimeoutEntry** const kept =
        std::partition(first, last, [&](const TimeoutEntry* entry) { return !matches(*entry); });
    if (kept == last) return false;
    m_count = static_cast<int>(kept - m_positions.get());
    for (int position = (m_count - 1) / 2; position >= 1; --position) MoveDown(position);
    return true;
}

std::optional<TimeoutEntry> CTimeoutHeap::Extract(int position) {
    if (!m_created || position < 1 || position >= m_count) return std::nullopt;
    const int lastPosition = m_count - 1;
    Swap(position, lastPosition);
    --m_count;
    if (position < m_count) {
        MoveDown(position);
        MoveUp(position);
    }
    return *m_positions[lastPosition];
}

void CTimeoutHeap::Destroy() {
    m_positions.reset();
    m_blocks.clear();
    m_count = 1;
    m_capacity = 0;
    m_created = false;
}

void CTimeoutHeap::Swap(int a, int b) { std::swap(m_positions[a], m_positions[b]); }

void CTimeoutHeap::MoveUp(int position) {
    while (position >= 2 && m_positions[position / 2]->due > m_positions[position]->due) {
        Swap(position, position / 2);
        position /= 2;
    }
}

void CTimeoutHeap::MoveDown(int position) {
    for (;;) {
        int smaller = position;
        const int64_t left = 2 * static_cast<int64_t>(position);
        if (left < m_count && m_positions[left]->due < m_positions[smaller]->due) {
            smaller = static_cast<int>(left);
        }
        if (left + 1 < m_count && m_positions[left + 1]->due < m_positions[smaller]->due) {
            smaller = static_cast<int>(left + 1);
        }
        if (smaller == position) return;
        Swap(position, smaller);
        position = smaller;
    }
}
