// Named notifications. Registration and postNotificationOnMain are thread-safe; delivery
// happens on the main thread only, synchronously, in registration order. Observers are held
// weakly; a posted notification keeps its object and userInfo alive while it is delivered.
#pragma once

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class NSNotification : public NSObject {
public:
    static fnd::Ref<NSNotification> notificationWithNameObjectUserInfo(
        std::string name, fnd::Ref<NSObject> object, fnd::Dictionary userInfo = {});
    const std::string& name() const { return m_name; }
    NSObject* object() const { return m_object.get(); }
    const fnd::Dictionary& userInfo() const { return m_userInfo; }

private:
    std::string m_name;
    fnd::Ref<NSObject> m_object;
    fnd::Dictionary m_userInfo;
};

class NSNotificationCenter;

namespace fnd {
// Removes its block observer when destroyed. Movable; any thread.
class [[nodiscard]] ObserverToken {
public:
    ObserverToken() = default;
    ObserverToken(NSNotificationCenter* center, uint64_t id) : m_center(center), m_id(id) {}
    ObserverToken(ObserverToken&& o) noexcept
        : m_center(o.m_center), m_id(std::exchange(o.m_id, 0)) {}
    ObserverToken& operator=(ObserverToken&& o) noexcept;
    ObserverToken(const ObserverToken&) = delete;
    ObserverToken& operator=(const ObserverToken&) = delete;
    ~ObserverToken() { reset(); }
    void reset();
    bool isActive() const { return m_id != 0; }

private:
    NSNotificationCenter* m_center = nullptr;
    uint64_t m_id = 0;
};
}  // namespace fnd

class NSNotificationCenter {
public:
    static NSNotificationCenter& defaultCenter();
    NSNotificationCenter();  // a private centre (tests); the product uses defaultCenter()

    template <class T>
    void addObserverSelectorNameObject(T* observer, void (T::*selector)(NSNotification*),
                                       std::string_view name, NSObject* object = nullptr) {
        fnd::Weak<T> weak(observer);
        add(observer, name, object, nullptr, [weak, selector](NSNotification* n) {
            if (auto strong = weak.lock()) (strong.get()->*selector)(n);
        });
    }
    // `queue` nullptr or main: called during the post; another queue: posted to it.
    fnd::ObserverToken addObserverForNameObjectQueueUsingBlock(
        std::string_view name, NSObject* object, DispatchQueue* queue,
        std::function<void(NSNotification*)> block);
    void removeObserver(NSObject* observer);
    void removeObserverNameObject(NSObject* observer, std::string_view name,
                                  NSObject* object = nullptr);

    void postNotification(fnd::Ref<NSNotification> n);
    void postNotificationNameObject(std::string_view name, NSObject* object);
    void postNotificationNameObjectUserInfo(std::string_view name, NSObject* object,
                                            fnd::Dictionary userInfo);
    // Any thread: one main-queue block delivers to the observers registered when it runs.
    void postNotificationOnMain(std::string name, fnd::Ref<NSObject> object,
                                fnd::Dictionary userInfo);

    void removeToken(uint64_t id);  // ObserverToken's

private:
    struct Registration;
    uint64_t add(NSObject* observer, std::string_view name, NSObject* object, DispatchQueue* queue,
                 std::function<void(NSNotification*)> fn);
    void deliver(const fnd::Ref<NSNotification>& n);

    std::mutex m_mutex;  // guards m_registrations and m_nextId
    std::vector<std::shared_ptr<Registration>> m_registrations;
    uint64_t m_nextId = 1;
};
