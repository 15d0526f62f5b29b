#include "Library/LibMiniMediaClient/EngineTimers.h"

namespace {
constexpr size_t kGrowStep = 8;  // the heap's array grows in steps of 8 entries
}

bool CTimerHeap::Push(CBaseTimer* timer) {
    if (timer->IsScheduled()) return false;
    if (m_entries.size() == m_entries.capacity()) m_entries.reserve(m_entries.size() + kGrowStep);
    m_entries.push_back(timer);
    timer->m_heapIndex = int(m_entries.size() - 1);
    SiftUp(m_entries.size() - 1);
    return true;
}

void CTimerHeap::Update(CBaseTimer* timer) {
    if (!timer->IsScheduled()) return;
    const size_t slot = size_t(timer->m_heapIndex);
    if (slot > 0 && Earlier(timer, m_entries[(slot - 1) / 2])) {
        SiftUp(slot);
    } else {
        SiftDown(slot);
    }
}

void CTimerHeap::Remove(CBaseTimer* timer) {
    if (!timer->IsScheduled()) return;
    const size_t slot = size_t(timer->m_heapIndex);
    CBaseTimer* last = m_entries.back();
    m_entries.pop_back();
    timer->m_heapIndex = -1;
    if (last == timer) return;
    Place(slot, last);
    Update(last);
}

void CTimerHeap::Clear() {
    for (CBaseTimer* timer : m_entries) timer->m_heapIndex = -1;
    m_entries.clear();
}

void CTimerHeap::Place(size_t slot, CBaseTimer* timer) {
    m_entries[slot] = timer;
    timer->m_heapIndex = int(slot);
}

void CTimerHeap::SiftUp(size_t slot) {
    CBaseTimer* timer = m_entries[slot];
    while (slot > 0) {
        const size_t parent = (slot - 1) / 2;
        if (!Earlier(timer, m_entries[parent])) break;
        Place(slot, m_entries[parent]);
        slot = parent;
    }
    Place(slot, timer);
}

void CTimerHeap::SiftDown(size_t slot) {
    CBaseTimer* timer = m_entries[slot];
    const size_t count = m_entries.size();
    for (;;) {
        const size_t left = slot * 2 + 1;
        if (left >= count) break;
        size_t child = left;
        const size_t right = left + 1;
        if (right < count && !Earlier(m_entries[left], m_entries[right])) child = right;
        if (!Earlier(m_entries[child], timer)) break;
        Place(slot, m_entries[child]);
        slot = child;
    }
    Place(slot, timer);
}
