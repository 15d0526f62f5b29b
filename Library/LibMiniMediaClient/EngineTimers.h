// Timers of an I/O engine: one-shot or periodic, kept in a binary min-heap by due time.
// A timer is owned by whoever made it; the heap only points to it. Engine thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class CBaseTimer {
public:
    CBaseTimer(int intervalMs, bool periodic) : m_interval(intervalMs), m_periodic(periodic) {}
    virtual ~CBaseTimer() = default;
    CBaseTimer(const CBaseTimer&) = delete;
    CBaseTimer& operator=(const CBaseTimer&) = delete;

    virtual void OnTimer() = 0;

    bool IsScheduled() const { return m_heapIndex >= 0; }
    int GetInterval() const { return m_interval; }
    void SetInterval(int ms) { m_interval = ms; }
    bool IsPeriodic() const { return m_periodic; }
    int64_t GetDue() const { return m_due; }

private:
    friend class CTimerHeap;
    friend class CIOEngine;
    int64_t m_due = 0;
    int m_heapIndex = -1;
    int m_interval;
    bool m_periodic;
};

// A timer that calls a function.
class CTimerHandler final : public CBaseTimer {
public:
    CTimerHandler(int intervalMs, bool periodic, std::function<void()> onTimer)
        : CBaseTimer(intervalMs, periodic), m_onTimer(std::move(onTimer)) {}
    void OnTimer() override { m_onTimer(); }

private:
    std::function<void()> m_onTimer;
};

// Earliest due time on top; among equal due times the older entry stays above.
class CTimerHeap {
public:
    bool Push(CBaseTimer* timer);    // false when the timer is already scheduled
    void Update(CBaseTimer* timer);  // after its due time changed
    void Remove(CBaseTimer* timer);  // no-op when not scheduled
    CBaseTimer* Top() const { return m_entries.empty() ? nullptr : m_entries.front(); }
    size_t Size() const { return m_entries.size(); }
    void Clear();  // every timer becomes unscheduled

private:
    void Place(size_t slot, CBaseTimer* timer);
    void SiftUp(size_t slot);
    void SiftDown(size_t slot);
    static bool Earlier(const CBaseTimer* a, const CBaseTimer* b) { return a->m_due < b->m_due; }

    std::vector<CBaseTimer*> m_entries;
};
