#include "Platform/Foundation/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "Platform/Foundation/src/ObjectExtras_p.h"

NSObject::NSObject() = default;

NSObject::~NSObject() {
    if (auto* extras = m_extras.load(std::memory_order_acquire)) {
        cancelPreviousPerformRequests();
        delete extras;
    }
    if (auto* ctrl = m_weak.load(std::memory_order_acquire)) {
        {
            std::lock_guard<std::mutex> guard(ctrl->mutex);
            ctrl->object.store(nullptr, std::memory_order_release);
        }
        ctrl->release();
    }
}

void NSObject::retain() const noexcept { m_refs.fetch_add(1, std::memory_order_relaxed); }

void NSObject::release() const noexcept {
    if (m_refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    // Weak references stop resolving before the destructor runs; a Ref made inside the
    // destructor only moves the dying count and cannot free the object twice.
    if (auto* ctrl = m_weak.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> guard(ctrl->mutex);
        m_refs.store(kDying, std::memory_order_release);
        ctrl->object.store(nullptr, std::memory_order_release);
    } else {
        m_refs.store(kDying, std::memory_order_release);
    }
    delete this;
}

bool NSObject::tryRetain() const noexcept {
    int c = m_refs.load(std::memory_order_acquire);
    while (c > 0 && c < kDying / 2) {
        if (m_refs.compare_exchange_weak(c, c + 1, std::memory_order_acq_rel)) return true;
    }
    return false;
}

fnd::detail::WeakControl* NSObject::weakControl() const {
    auto* ctrl = m_weak.load(std::memory_order_acquire);
    if (ctrl) return ctrl;
    auto* fresh = new fnd::detail::WeakControl;
    fresh->object.store(const_cast<NSObject*>(this), std::memory_order_release);
    if (m_weak.compare_exchange_strong(ctrl, fresh, std::memory_order_acq_rel)) return fresh;
    delete fresh;
    return ctrl;
}

fnd::detail::ObjectExtras& NSObject::extras() const {
    auto* extras = m_extras.load(std::memory_order_acquire);
    if (extras) return *extras;
    auto* fresh = new fnd::detail::ObjectExtras;
    if (m_extras.compare_exchange_strong(extras, fresh, std::memory_order_acq_rel)) return *fresh;
    delete fresh;
    return *extras;
}

std::string NSObject::className() const {
    if (const NSClass* cls = fnd::classForType(typeid(*this))) return cls->name();
    return fnd::demangle(typeid(*this).name());
}

std::string NSObject::description() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%p", static_cast<const void*>(this));
    return "<" + className() + ": " + buf + ">";
}

// ---- autorelease pool ----

namespace fnd {

namespace {
thread_local std::vector<Ref<NSObject>>* t_pool = nullptr;

std::vector<Ref<NSObject>>& pool() {
    // Leaked per thread on purpose: thread_local destructors of objects that may touch other
    // thread_locals at exit are a source of order trouble.
    if (!t_pool) t_pool = new std::vector<Ref<NSObject>>;
    return *t_pool;
}
}  // namespace

void AutoreleasePool::add(Ref<NSObject> object) {
    if (object) pool().push_back(std::move(object));
}

void AutoreleasePool::drain() {
    // Releasing may autorelease more; keep going until empty (bounded by what dies).
    for (int round = 0; round < 64 && t_pool && !t_pool->empty(); ++round) {
        std::vector<Ref<NSObject>> dying;
        dying.swap(*t_pool);
        dying.clear();
    }
}

size_t AutoreleasePool::size() { return t_pool ? t_pool->size() : 0; }

std::string demangle(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> out(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(mangled);
}

// ---- class registry ----

namespace {

// Immutable snapshots, published atomically; old ones are kept (registrations are few and
// happen at start-up), so lookups never lock.
struct RegistrySnapshot {
    std::unordered_map<std::string, const NSClass*> byName;
    std::unordered_map<std::type_index, const NSClass*> byType;
};

std::atomic<const RegistrySnapshot*> g_registry{nullptr};
std::mutex g_registryMutex;  // serialises registrations and guards retiredSnapshots()

std::vector<const RegistrySnapshot*>& retiredSnapshots() {
    static auto* list = new std::vector<const RegistrySnapshot*>;  // a reader may still hold one
    return *list;
}

}  // namespace

namespace detail {
const NSClass* registerClass(const std::string& name, const std::type_info& type,
                             NSClass::Factory factory, NSClass::InstanceTest test) {
    std::lock_guard<std::mutex> guard(g_registryMutex);
    const RegistrySnapshot* old = g_registry.load(std::memory_order_acquire);
    if (old) {
        auto it = old->byName.find(name);
        if (it != old->byName.end()) return it->second;
    }
    auto* next = old ? new RegistrySnapshot(*old) : new RegistrySnapshot;
    auto* cls = new NSClass(name, type, factory, test);
    next->byName.emplace(name, cls);
    next->byType.emplace(std::type_index(type), cls);  // the first name of a type wins
    g_registry.store(next, std::memory_order_release);
    if (old) retiredSnapshots().push_back(old);
    return cls;
}
}  // namespace detail

const NSClass* classForType(const std::type_info& type) {
    const RegistrySnapshot* snap = g_registry.load(std::memory_order_acquire);
    if (!snap) return nullptr;
    auto it = snap->byType.find(std::type_index(type));
    return it == snap->byType.end() ? nullptr : it->second;
}

}  // namespace fnd

fnd::Ref<NSObject> NSClass::alloc() const {
    return m_factory ? fnd::Ref<NSObject>(m_factory()) : fnd::Ref<NSObject>();
}

bool NSClass::isSubclassOfClass(const NSClass* other) const {
    if (!other) return false;
    if (other == this) return true;
    fnd::Ref<NSObject> probe = alloc();
    return probe && other->isInstance(probe.get());
}

const NSClass* NSClassFromString(std::string_view name) {
    const auto* snap = fnd::g_registry.load(std::memory_order_acquire);
    if (!snap) return nullptr;
    auto it = snap->byName.find(std::string(name));
    return it == snap->byName.end() ? nullptr : it->second;
}

std::string NSStringFromClass(const NSClass* cls) { return cls ? cls->name() : std::string(); }
