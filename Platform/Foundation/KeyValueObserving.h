// Observable properties, the stand-in for key-value observation. NSObject carries the
// registration members (Object.h); fnd::Observable<T> is a property member that notifies on
// every set. Delivery is synchronous on the setting thread (the main thread for view and
// model objects), in registration order. Observers are weak; an observation is the triple
// (observer, key, context).
#pragma once

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"

#include <string>
#include <string_view>
#include <utility>

enum : NSKeyValueObservingOptions {
    NSKeyValueObservingOptionNew = 1,
    NSKeyValueObservingOptionOld = 2,
    NSKeyValueObservingOptionInitial = 4,
};

inline constexpr const char* NSKeyValueChangeNewKey = "new";
inline constexpr const char* NSKeyValueChangeOldKey = "old";
enum : int { NSKeyValueChangeSetting = 1 };

struct NSKeyValueChange {
    fnd::Value newValue, oldValue;
    int kind = NSKeyValueChangeSetting;
    // change["new"] / change["old"]; anything else is null.
    const fnd::Value& operator[](std::string_view key) const;
};

namespace fnd {

namespace detail {
void registerKvoGetter(NSObject* owner, const char* key, std::function<Value()> getter);
void notifyKvo(NSObject* owner, const std::string& key, const Value& oldV, const Value& newV);
}  // namespace detail

// A property member of its owning NSObject. T must convert with fnd::toValue.
template <class T>
class Observable {
public:
    Observable(NSObject* owner, const char* key, T initial = T{})
        : m_owner(owner), m_key(key), m_value(std::move(initial)) {
        detail::registerKvoGetter(owner, key, [this] { return toValue(m_value); });
    }
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    const T& get() const { return m_value; }
    operator const T&() const { return m_value; }
    // Notifies on every set, changed or not.
    void set(T v) {
        FND_ASSERT_MAIN();
        Value oldV = toValue(m_value);
        m_value = std::move(v);
        detail::notifyKvo(m_owner, m_key, oldV, toValue(m_value));
    }
    void setWithoutNotify(T v) { m_value = std::move(v); }

private:
    NSObject* m_owner;
    std::string m_key;
    T m_value;
};

}  // namespace fnd

// Declares an observable property with its own getter and setter names; leaves the class in
// the public section.  FND_PROPERTY(bool, bSelected, setBSelected, true)
#define FND_PROPERTY(Type, name, setter, initial)          \
private:                                                   \
    ::fnd::Observable<Type> name##_{this, #name, initial}; \
                                                           \
public:                                                    \
    const Type& name() const { return name##_.get(); }     \
    void setter(Type v) { name##_.set(std::move(v)); }
