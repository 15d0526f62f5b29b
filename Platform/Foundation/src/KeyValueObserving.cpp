#include "Platform/Foundation/KeyValueObserving.h"

#include "Platform/Foundation/src/ObjectExtras_p.h"

namespace {
const fnd::Value kNull;
}

const fnd::Value& NSKeyValueChange::operator[](std::string_view key) const {
    if (key == NSKeyValueChangeNewKey) return newValue;
    if (key == NSKeyValueChangeOldKey) return oldValue;
    return kNull;
}

void NSObject::addObserverForKeyPathOptionsContext(NSObject* observer, const std::string& keyPath,
                                                   NSKeyValueObservingOptions options,
                                                   void* context) {
    if (!observer) return;
    auto obs = std::make_shared<fnd::detail::KvoObservation>();
    obs->observer = fnd::Weak<NSObject>(observer);
    obs->key = keyPath;
    obs->context = context;
    obs->options = options;
    std::function<fnd::Value()> getter;
    {
        auto& ex = extras();
        std::lock_guard<std::mutex> guard(ex.mutex);
        std::erase_if(ex.observations, [](const auto& o) { return o->observer.expired(); });
        ex.observations.push_back(obs);
        auto it = ex.getters.find(keyPath);
        if (it != ex.getters.end()) getter = it->second;
    }
    if (options & NSKeyValueObservingOptionInitial) {
        NSKeyValueChange change;
        if ((options & NSKeyValueObservingOptionNew) && getter) change.newValue = getter();
        observer->observeValueForKeyPathOfObjectChangeContext(keyPath, this, change, context);
    }
}

namespace {

bool removeObservation(NSObject* owner, NSObject* observer, const std::string& key, bool anyContext,
                       void* context) {
    std::shared_ptr<fnd::detail::KvoObservation> removed;
    auto& ex = owner->extras();
    std::lock_guard<std::mutex> guard(ex.mutex);
    // The most recent matching registration goes first, as on the platform.
    for (auto it = ex.observations.rbegin(); it != ex.observations.rend(); ++it) {
        const auto& o = *it;
        if (o->observer.pointer() == observer && o->key == key &&
            (anyContext || o->context == context)) {
            o->active = false;
            removed = o;
            ex.observations.erase(std::next(it).base());
            return true;
        }
    }
    return false;
}

}  // namespace

void NSObject::removeObserverForKeyPath(NSObject* observer, const std::string& keyPath) {
    if (!removeObservation(this, observer, keyPath, true, nullptr)) {
        fnd::diag(fnd::DiagLevel::Warning, "kvo", "removing unknown observer of '%s' on %s",
                  keyPath.c_str(), className().c_str());
    }
}

void NSObject::removeObserverForKeyPathContext(NSObject* observer, const std::string& keyPath,
                                               void* context) {
    if (!removeObservation(this, observer, keyPath, false, context)) {
        fnd::diag(fnd::DiagLevel::Warning, "kvo", "removing unknown observer of '%s' on %s",
                  keyPath.c_str(), className().c_str());
    }
}

void NSObject::observeValueForKeyPathOfObjectChangeContext(const std::string&, NSObject*,
                                                           const NSKeyValueChange&, void*) {}

void NSObject::didChangeValueForKey(const std::string& key, const fnd::Value& oldV,
                                    const fnd::Value& newV) {
    fnd::detail::notifyKvo(this, key, oldV, newV);
}

namespace fnd::detail {

void registerKvoGetter(NSObject* owner, const char* key, std::function<Value()> getter) {
    auto& ex = owner->extras();
    std::lock_guard<std::mutex> guard(ex.mutex);
    ex.getters[key] = std::move(getter);
}

void notifyKvo(NSObject* owner, const std::string& key, const Value& oldV, const Value& newV) {
    std::vector<std::shared_ptr<KvoObservation>> snapshot;
    {
        auto& ex = owner->extras();
        std::lock_guard<std::mutex> guard(ex.mutex);
        for (const auto& o : ex.observations) {
            if (o->key == key) snapshot.push_back(o);
        }
    }
    for (const auto& o : snapshot) {
        if (!o->active.load()) continue;  // removed during this delivery
        Ref<NSObject> observer = o->observer.lock();
        if (!observer) continue;
        NSKeyValueChange change;
        if (o->options & NSKeyValueObservingOptionNew) change.newValue = newV;
        if (o->options & NSKeyValueObservingOptionOld) change.oldValue = oldV;
        observer->observeValueForKeyPathOfObjectChangeContext(key, owner, change, o->context);
    }
}

}  // namespace fnd::detail
