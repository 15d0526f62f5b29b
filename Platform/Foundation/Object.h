// The object model: NSObject with an intrusive atomic reference count, strong (fnd::Ref) and
// zeroing weak (fnd::Weak, fnd::WeakProtocol) references, the per-turn autorelease pool and the
// class registry that makes objects by class name.
// Reference counting, Weak and registry lookups are thread-safe; delayed calls and KVO
// registration are main-thread operations (KVO delivery happens on the setting thread).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>

class NSObject;
struct NSKeyValueChange;
using NSKeyValueObservingOptions = unsigned;

namespace fnd {
class Value;
template <class T>
class Observable;
template <class T>
class Ref;

namespace detail {
// Shared between an object and its weak references; outlives the object.
struct WeakControl {
    std::atomic<int> refs{1};  // the object's own share plus one per Weak
    std::mutex mutex;          // serialises lock() against the object dying
    std::atomic<NSObject*> object{nullptr};
    void addRef() noexcept { refs.fetch_add(1, std::memory_order_relaxed); }
    void release() noexcept {
        if (refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }
};
struct ObjectExtras;
}  // namespace detail
}  // namespace fnd

class NSObject {
public:
    NSObject();
    virtual ~NSObject();
    NSObject(const NSObject&) = delete;
    NSObject& operator=(const NSObject&) = delete;

    // Reference counting; prefer fnd::Ref. A new object starts at 0 and dies when the last
    // Ref goes; never make a Ref to `this` inside a constructor.
    void retain() const noexcept;
    void release() const noexcept;
    bool tryRetain() const noexcept;  // fails once the object is dying
    int retainCount() const noexcept { return m_refs.load(std::memory_order_relaxed); }

    // The registered class name, else the demangled C++ type name.
    std::string className() const;
    virtual std::string description() const;
    virtual bool isEqual(const NSObject* other) const { return other == this; }
    virtual size_t hash() const { return reinterpret_cast<size_t>(this); }
    template <class T>
    bool isKindOfClass() const {
        return dynamic_cast<const T*>(this) != nullptr;
    }

    // Delayed calls on the main loop (main thread). The object is held weakly: a call whose
    // object died is dropped.
    void performSelectorWithObjectAfterDelay(const std::string& name, double delay,
                                             std::function<void()> fn);
    void cancelPreviousPerformRequestsWithTargetSelector(const std::string& name);
    void performAfterDelay(double delay, std::function<void()> fn);
    void cancelPreviousPerformRequests();

    // Observable properties (KeyValueObserving.h). Registration on the main thread.
    void addObserverForKeyPathOptionsContext(NSObject* observer, const std::string& keyPath,
                                             NSKeyValueObservingOptions options, void* context);
    void removeObserverForKeyPath(NSObject* observer, const std::string& keyPath);
    void removeObserverForKeyPathContext(NSObject* observer, const std::string& keyPath,
                                         void* context);
    virtual void observeValueForKeyPathOfObjectChangeContext(const std::string& keyPath,
                                                             NSObject* object,
                                                             const NSKeyValueChange& change,
                                                             void* context);

    // Internals shared with Weak and the KVO and delayed-call code.
    fnd::detail::WeakControl* weakControl() const;
    fnd::detail::ObjectExtras& extras() const;

protected:
    void didChangeValueForKey(const std::string& key, const fnd::Value& oldV,
                              const fnd::Value& newV);

private:
    template <class T>
    friend class fnd::Observable;
    static constexpr int kDying = 1 << 30;  // set while the destructor runs
    mutable std::atomic<int> m_refs{0};
    mutable std::atomic<fnd::detail::WeakControl*> m_weak{nullptr};
    mutable std::atomic<fnd::detail::ObjectExtras*> m_extras{nullptr};
};

namespace fnd {

template <class T>
class Ref {
public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}
    Ref(T* p) noexcept : m_p(p) {
        if (m_p) m_p->retain();
    }
    Ref(const Ref& o) noexcept : Ref(o.m_p) {}
    Ref(Ref&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) noexcept : Ref(static_cast<T*>(o.get())) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(Ref<U>&& o) noexcept : m_p(static_cast<T*>(o.release_())) {}
    ~Ref() {
        if (m_p) m_p->release();
    }
    Ref& operator=(Ref o) noexcept {
        std::swap(m_p, o.m_p);
        return *this;
    }

    // Takes over a reference already counted (Weak::lock).
    static Ref adopt(T* p) noexcept {
        Ref r;
        r.m_p = p;
        return r;
    }

    T* get() const noexcept { return m_p; }
    T* operator->() const noexcept { return m_p; }
    T& operator*() const noexcept { return *m_p; }
    explicit operator bool() const noexcept { return m_p != nullptr; }
    void reset() noexcept { Ref().swap(*this); }
    void swap(Ref& o) noexcept { std::swap(m_p, o.m_p); }
    T* release_() noexcept { return std::exchange(m_p, nullptr); }

    template <class U>
    bool operator==(const Ref<U>& o) const noexcept {
        return m_p == o.get();
    }
    bool operator==(const T* p) const noexcept { return m_p == p; }
    bool operator==(std::nullptr_t) const noexcept { return m_p == nullptr; }
    template <class U>
    bool operator<(const Ref<U>& o) const noexcept {
        return m_p < o.get();
    }

private:
    T* m_p = nullptr;
};

template <class T, class... A>
Ref<T> make(A&&... args) {
    return Ref<T>(new T(std::forward<A>(args)...));
}

template <class T, class U>
Ref<T> cast(const Ref<U>& r) {
    return Ref<T>(dynamic_cast<T*>(r.get()));
}
template <class T, class U>
Ref<T> cast(U* p) {
    return Ref<T>(dynamic_cast<T*>(p));
}

// A zeroing weak reference: lock() gives a Ref while the object lives, an empty one after.
template <class T>
class Weak {
public:
    Weak() noexcept = default;
    Weak(std::nullptr_t) noexcept {}
    Weak(T* p) { assign(p); }
    Weak(const Ref<T>& r) { assign(r.get()); }
    Weak(const Weak& o) {
        m_ctrl = o.m_ctrl;
        m_p = o.m_p;
        if (m_ctrl) m_ctrl->addRef();
    }
    Weak(Weak&& o) noexcept
        : m_ctrl(std::exchange(o.m_ctrl, nullptr)), m_p(std::exchange(o.m_p, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Weak(const Weak<U>& o) : Weak(o.template convertTo<T>()) {}
    ~Weak() {
        if (m_ctrl) m_ctrl->release();
    }
    Weak& operator=(Weak o) noexcept {
        std::swap(m_ctrl, o.m_ctrl);
        std::swap(m_p, o.m_p);
        return *this;
    }

    Ref<T> lock() const {
        if (!m_ctrl) return {};
        std::lock_guard<std::mutex> guard(m_ctrl->mutex);
        NSObject* o = m_ctrl->object.load(std::memory_order_acquire);
        if (!o || !o->tryRetain()) return {};
        return Ref<T>::adopt(m_p);
    }
    bool expired() const {
        return !m_ctrl || m_ctrl->object.load(std::memory_order_acquire) == nullptr;
    }
    // For identity comparisons only; never dereference.
    const T* pointer() const noexcept { return m_p; }
    void reset() { Weak().swap(*this); }
    void swap(Weak& o) noexcept {
        std::swap(m_ctrl, o.m_ctrl);
        std::swap(m_p, o.m_p);
    }

    template <class U>
    Weak<U> convertTo() const {
        Weak<U> w;
        w.m_ctrl = m_ctrl;
        w.m_p = m_p;
        if (m_ctrl) m_ctrl->addRef();
        return w;
    }

private:
    template <class U>
    friend class Weak;
    void assign(T* p) {
        if (!p) return;
        m_ctrl = p->weakControl();
        m_ctrl->addRef();
        m_p = p;
    }
    detail::WeakControl* m_ctrl = nullptr;
    T* m_p = nullptr;
};

template <class T>
Weak(T*) -> Weak<T>;
template <class T>
Weak(Ref<T>) -> Weak<T>;

// A delegate or data source: a weak reference to the implementing object plus its interface.
template <class I>
class WeakProtocol {
public:
    WeakProtocol() = default;
    WeakProtocol(std::nullptr_t) {}
    template <class T, class = std::enable_if_t<std::is_base_of_v<NSObject, T> &&
                                                std::is_convertible_v<T*, I*>>>
    WeakProtocol(T* impl) : m_object(static_cast<NSObject*>(impl)), m_iface(impl) {}

    // The interface while its object lives, else nullptr.
    I* get() const { return m_object.expired() ? nullptr : m_iface; }
    I* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    // Keeps the implementer alive across a call that might release it.
    Ref<NSObject> lockObject() const { return m_object.lock(); }
    const NSObject* object() const { return m_object.pointer(); }
    bool operator==(const NSObject* o) const {
        return !m_object.expired() && m_object.pointer() == o;
    }

private:
    Weak<NSObject> m_object;
    I* m_iface = nullptr;
};

// The current turn's pool on this thread: drained after each main-loop or queue turn.
class AutoreleasePool {
public:
    static void add(Ref<NSObject> object);
    static void drain();
    static size_t size();
};

}  // namespace fnd

// A registered class: makes instances by name and answers kind questions.
class NSClass {
public:
    using Factory = NSObject* (*)();
    using InstanceTest = bool (*)(const NSObject*);
    NSClass(std::string name, const std::type_info& type, Factory factory, InstanceTest test)
        : m_name(std::move(name)), m_type(&type), m_factory(factory), m_test(test) {}

    const std::string& name() const { return m_name; }
    const std::type_info& type() const { return *m_type; }
    // Constructed, not yet initialised; empty for an abstract class.
    fnd::Ref<NSObject> alloc() const;
    bool isInstance(const NSObject* o) const { return o && m_test(o); }
    // True when this class is `other` or derives from it (probes one fresh instance).
    bool isSubclassOfClass(const NSClass* other) const;

private:
    std::string m_name;
    const std::type_info* m_type;
    Factory m_factory;
    InstanceTest m_test;
};

namespace fnd {
namespace detail {
const NSClass* registerClass(const std::string& name, const std::type_info& type,
                             NSClass::Factory factory, NSClass::InstanceTest test);
}
// Called from each library's registerXxxClasses(); a second registration of a name keeps the
// first. Thread-safe.
template <class T>
const NSClass* registerClass(const std::string& name) {
    static_assert(std::is_base_of_v<NSObject, T>);
    NSClass::Factory factory = nullptr;
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        factory = []() -> NSObject* { return new T(); };
    }
    return detail::registerClass(name, typeid(T), factory, [](const NSObject* o) {
        return dynamic_cast<const T*>(o) != nullptr;
    });
}
// The registered class of a C++ type, or nullptr.
const NSClass* classForType(const std::type_info& type);
template <class T>
const NSClass* classOf() {
    return classForType(typeid(T));
}
std::string demangle(const char* mangled);
}  // namespace fnd

const NSClass* NSClassFromString(std::string_view name);
std::string NSStringFromClass(const NSClass* cls);
