#include "Library/LibOcNetworkDataModel/EventNotificationCenter.h"

#include <utility>

#include "Library/LibComm/Log.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Notification.h"

namespace {

constexpr unsigned kLogLevel = 3;
constexpr unsigned kLogModule = 8;
constexpr const char* kNoneClass = "NONE";

#define EVENT_LOG(...)                                                                            \
    OCLog::PrintLogWithLevelModeFileFunctionLineFormat(kLogLevel, kLogModule, __FILE__, __func__, \
                                                       __LINE__, __VA_ARGS__)

}  // namespace

EventNotificationCenter::EventNotificationCenter(const _EventClassPairType* rows, int count) {
    RegisterEventDataClasses();
    for (int i = 0; rows != nullptr && i < count; ++i) {
        const _EventClassPairType& row = rows[i];
        if (m_events.count(row.eventId) != 0) {
            EVENT_LOG("duplicate event type %d", row.eventId);
            continue;
        }
        Entry entry;
        entry.className = row.className != nullptr ? row.className : "";
        entry.notificationName = row.notificationName != nullptr ? row.notificationName : "";
        if (!entry.className.empty() && entry.className != kNoneClass) {
            entry.cls = NSClassFromString(entry.className);
        }
        m_events.emplace(row.eventId, std::move(entry));
    }
}

EventNotificationCenter::~EventNotificationCenter() {
    for (auto& [key, timer] : m_timers) timer->cancel();
}

void EventNotificationCenter::NotifyEvent(int id, int length, const unsigned char* bytes) {
    const auto found = m_events.find(id);
    if (found == m_events.end()) {
        m_unknownEvent.fetch_add(1, std::memory_order_relaxed);
        EVENT_LOG("invalid event type %d", id);
        return;
    }
    const Entry& entry = found->second;
    if (entry.notificationName.empty()) {
        m_unsetEvent.fetch_add(1, std::memory_order_relaxed);
        EVENT_LOG("unset event:%d", id);
        return;
    }
    if (entry.className.empty()) {
        m_missingClass.fetch_add(1, std::memory_order_relaxed);
        EVENT_LOG("!!!!!!!!!error class name");
        return;
    }

    fnd::Ref<EventDataClass> object;
    std::string key;
    if (entry.className == kNoneClass) {
        object = GetEventDataClass(id);
        key = GetClassName(id);
    } else {
        const NSClass* cls = entry.cls != nullptr ? entry.cls : NSClassFromString(entry.className);
        if (cls != nullptr) {
            object = fnd::cast<EventDataClass>(cls->alloc());
            const uint32_t size =
                length > 0 && bytes != nullptr ? static_cast<uint32_t>(length) : 0;
            if (object &&
                object->initWithBufferSize(size != 0 ? bytes : nullptr, size) == nullptr) {
                m_refusedRecord.fetch_add(1, std::memory_order_relaxed);
                return;
            }
        }
        key = entry.className;
    }

    DispatchQueue::main().async(
        [name = entry.notificationName, object = std::move(object), key = std::move(key)] {
            fnd::Dictionary userInfo;
            if (object) userInfo.emplace(key, fnd::Value(object));
            NSNotificationCenter::defaultCenter().postNotificationNameObjectUserInfo(
                name, nullptr, std::move(userInfo));
        });
}

void EventNotificationCenter::CreateTimer(int id, int periodMs) {
    StartTimer(id, DispatchTime::wallNow(), periodMs);
}

void EventNotificationCenter::CreateTimerDelay(int id, int periodMs, int delayMs) {
    StartTimer(id, DispatchTime::now() + delayMs / 1000.0, periodMs);
}

void EventNotificationCenter::StartTimer(int id, DispatchTime start, int periodMs) {
    const std::string key = TimerKey(id);
    if (m_timers.count(key) != 0) return;
    fnd::Ref<DispatchSourceTimer> timer = DispatchSourceTimer::create(DispatchQueue::main());
    timer->setTimer(start, periodMs / 1000.0, kTimerLeewaySeconds);
    // The destructor cancels every timer, so the handler never outlives this centre.
    timer->setEventHandler([this, id] { TimerCallback(id); });
    timer->resume();
    m_timers.emplace(key, std::move(timer));
}

void EventNotificationCenter::ReleaseTimer(int id) {
    const auto found = m_timers.find(TimerKey(id));
    if (found == m_timers.end()) return;
    found->second->cancel();
    m_timers.erase(found);
}

EventNotificationCenter::DropCounts EventNotificationCenter::dropCounts() const {
    DropCounts counts;
    counts.unknownEvent = m_unknownEvent.load(std::memory_order_relaxed);
    counts.unsetEvent = m_unsetEvent.load(std::memory_order_relaxed);
    counts.missingClass = m_missingClass.load(std::memory_order_relaxed);
    counts.refusedRecord = m_refusedRecord.load(std::memory_order_relaxed);
    return counts;
}

fnd::Ref<EventDataClass> EventNotificationCenter::GetEventDataClass(int) { return nullptr; }

std::string EventNotificationCenter::GetClassName(int) { return {}; }

void EventNotificationCenter::TimerCallback(int) {}

std::string EventNotificationCenter::TimerKey(int id) { return std::to_string(id); }
