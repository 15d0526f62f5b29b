#include "Platform/Foundation/Notification.h"

#include "Platform/Foundation/Error.h"

struct NSNotificationCenter::Registration {
    uint64_t id = 0;
    bool hasObserver = false;  // block registrations have none
    fnd::Weak<NSObject> observer;
    std::string name;                  // empty matches any name
    const NSObject* object = nullptr;  // nullptr matches any sender; compared by pointer
    fnd::Ref<DispatchQueue> queue;
    std::function<void(NSNotification*)> fn;
    std::atomic<bool> active{true};
};

fnd::Ref<NSNotification> NSNotification::notificationWithNameObjectUserInfo(
    std::string name, fnd::Ref<NSObject> object, fnd::Dictionary userInfo) {
    auto n = fnd::make<NSNotification>();
    n->m_name = std::move(name);
    n->m_object = std::move(object);
    n->m_userInfo = std::move(userInfo);
    return n;
}

fnd::ObserverToken& fnd::ObserverToken::operator=(ObserverToken&& o) noexcept {
    if (this != &o) {
        reset();
        m_center = o.m_center;
        m_id = std::exchange(o.m_id, 0);
    }
    return *this;
}

void fnd::ObserverToken::reset() {
    if (m_id != 0 && m_center) m_center->removeToken(m_id);
    m_id = 0;
}

NSNotificationCenter& NSNotificationCenter::defaultCenter() {
    static auto* center = new NSNotificationCenter;  // never destroyed
    return *center;
}

NSNotificationCenter::NSNotificationCenter() = default;

uint64_t NSNotificationCenter::add(NSObject* observer, std::string_view name, NSObject* object,
                                   DispatchQueue* queue, std::function<void(NSNotification*)> fn) {
    auto r = std::make_shared<Registration>();
    r->hasObserver = observer != nullptr;
    r->observer = fnd::Weak<NSObject>(observer);
    r->name = std::string(name);
    r->object = object;
    if (queue && queue != &DispatchQueue::main()) r->queue = fnd::Ref<DispatchQueue>(queue);
    r->fn = std::move(fn);
    std::lock_guard<std::mutex> guard(m_mutex);
    r->id = m_nextId++;
    // Dead observers are dropped here rather than on every post.
    std::erase_if(m_registrations,
                  [](const auto& e) { return e->hasObserver && e->observer.expired(); });
    m_registrations.push_back(r);
    return r->id;
}

fnd::ObserverToken NSNotificationCenter::addObserverForNameObjectQueueUsingBlock(
    std::string_view name, NSObject* object, DispatchQueue* queue,
    std::function<void(NSNotification*)> block) {
    return fnd::ObserverToken(this, add(nullptr, name, object, queue, std::move(block)));
}

void NSNotificationCenter::removeObserver(NSObject* observer) {
    std::vector<std::shared_ptr<Registration>> removed;
    std::lock_guard<std::mutex> guard(m_mutex);
    std::erase_if(m_registrations, [&](const auto& e) {
        if (!e->hasObserver || e->observer.pointer() != observer) return false;
        e->active = false;
        removed.push_back(e);
        return true;
    });
}

void NSNotificationCenter::removeObserverNameObject(NSObject* observer, std::string_view name,
                                                    NSObject* object) {
    std::vector<std::shared_ptr<Registration>> removed;
    std::lock_guard<std::mutex> guard(m_mutex);
    std::erase_if(m_registrations, [&](const auto& e) {
        if (!e->hasObserver || e->observer.pointer() != observer) return false;
        if (!name.empty() && e->name != name) return false;
        if (object && e->object != object) return false;
        e->active = false;
        removed.push_back(e);
        return true;
    });
}

void NSNotificationCenter::removeToken(uint64_t id) {
    std::shared_ptr<Registration> removed;
    std::lock_guard<std::mutex> guard(m_mutex);
    std::erase_if(m_registrations, [&](const auto& e) {
        if (e->id != id) return false;
        e->active = false;
        removed = e;
        return true;
    });
}

void NSNotificationCenter::postNotification(fnd::Ref<NSNotification> n) {
    if (!n) return;
    if (!fnd::onMainOrNoLoop()) {
        fnd::diag(fnd::DiagLevel::Error, "dispatch",
                  "notification '%s' posted off the main thread; delivered on main instead",
                  n->name().c_str());
        fnd::Ref<NSNotification> keep = n;
        DispatchQueue::main().async([this, keep] { deliver(keep); });
        return;
    }
    deliver(n);
}

void NSNotificationCenter::postNotificationNameObject(std::string_view name, NSObject* object) {
    postNotification(NSNotification::notificationWithNameObjectUserInfo(std::string(name), object));
}

void NSNotificationCenter::postNotificationNameObjectUserInfo(std::string_view name,
                                                              NSObject* object,
                                                              fnd::Dictionary userInfo) {
    postNotification(NSNotification::notificationWithNameObjectUserInfo(std::string(name), object,
                                                                        std::move(userInfo)));
}

void NSNotificationCenter::postNotificationOnMain(std::string name, fnd::Ref<NSObject> object,
                                                  fnd::Dictionary userInfo) {
    auto n = NSNotification::notificationWithNameObjectUserInfo(std::move(name), std::move(object),
                                                                std::move(userInfo));
    DispatchQueue::main().async([this, n] { deliver(n); });
}

void NSNotificationCenter::deliver(const fnd::Ref<NSNotification>& n) {
    std::vector<std::shared_ptr<Registration>> snapshot;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        for (const auto& r : m_registrations) {
            if (!r->name.empty() && r->name != n->name()) continue;
            if (r->object && r->object != n->object()) continue;
            snapshot.push_back(r);
        }
    }
    for (const auto& r : snapshot) {
        if (!r->active.load()) continue;  // removed by an earlier observer of this post
        fnd::Ref<NSObject> observer;
        if (r->hasObserver) {
            observer = r->observer.lock();
            if (!observer) continue;
        }
        if (r->queue) {
            auto fn = r->fn;
            fnd::Ref<NSNotification> keep = n;
            r->queue->async([fn, keep] { fn(keep.get()); });
        } else {
            r->fn(n.get());
        }
    }
}
