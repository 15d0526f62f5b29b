// EventNotificationCenter: the road by which a core work object tells the views what
// happened. The owner derives from it and hands it a constant table mapping each event number
// to a parameter class name and a notification name. NotifyEvent builds the parameter object
// from the bytes on the calling thread and posts the named notification on the main queue,
// with the object in the user information under its class name ("NONE" rows ask the owner's
// hooks, which give nothing in the base; rows without a notification name post nothing).
// The centre also keeps the owner's repeating main-queue timers, keyed by small ids.
//
// Threads: NotifyEvent on any thread, lock-free (the event map is frozen at construction).
// CreateTimer, CreateTimerDelay, ReleaseTimer and the destructor on the main thread, never
// concurrently for one centre; TimerCallback runs on the main queue.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

#include "Library/LibOcNetworkDataModel/EventDataClass.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Timer.h"

// One row of an owner's event table. Tables are constant data that outlive the centre.
struct _EventClassPairType {
    int32_t eventId;
    const char* className;         // a parameter class, "NONE", or "" (unset row)
    const char* notificationName;  // "" for an event that is not published
};

class EventNotificationCenter {
public:
    // Leeway the main-queue timers give the loop to group wake-ups.
    static constexpr double kTimerLeewaySeconds = 0.2;

    // Events that were raised but not posted, by reason.
    struct DropCounts {
        uint64_t unknownEvent = 0;   // id not in the table
        uint64_t unsetEvent = 0;     // row without a notification name
        uint64_t missingClass = 0;   // row with a notification name but no class name
        uint64_t refusedRecord = 0;  // the parameter class refused the bytes
    };

    EventNotificationCenter(const _EventClassPairType* rows, int count);
    // Cancels the timers still running so that no tick reaches a destroyed owner.
    ~EventNotificationCenter();
    EventNotificationCenter(const EventNotificationCenter&) = delete;
    EventNotificationCenter& operator=(const EventNotificationCenter&) = delete;

    // Any thread. The bytes (and records they point to) need to live only for the call.
    void NotifyEvent(int id, int length, const unsigned char* bytes);

    // Main thread. A repeating timer whose first tick is now; no change when `id` runs.
    void CreateTimer(int id, int periodMs);
    // Main thread. The same with the first tick after `delayMs`.
    void CreateTimerDelay(int id, int periodMs, int delayMs);
    // Main thread. Stops and forgets the timer; no change when `id` has none.
    void ReleaseTimer(int id);
    bool HasTimer(int id) const { return m_timers.count(TimerKey(id)) != 0; }

    DropCounts dropCounts() const;

protected:
    // The object and its user-information key for a "NONE" row; none in the base.
    virtual fnd::Ref<EventDataClass> GetEventDataClass(int id);
    virtual std::string GetClassName(int id);
    // Main queue, at each tick of timer `id`.
    virtual void TimerCallback(int id);

private:
    struct Entry {
        std::string className;
        std::string notificationName;
        const NSClass* cls = nullptr;  // resolved at construction when registered by then
    };
    static std::string TimerKey(int id);
    void StartTimer(int id, DispatchTime start, int periodMs);

    std::unordered_map<int, Entry> m_events;                        // frozen after construction
    std::map<std::string, fnd::Ref<DispatchSourceTimer>> m_timers;  // main thread only
    std::atomic<uint64_t> m_unknownEvent{0};
    std::atomic<uint64_t> m_unsetEvent{0};
    std::atomic<uint64_t> m_missingClass{0};
    std::atomic<uint64_t> m_refusedRecord{0};
};
