#include "Platform/Foundation/UserDefaults.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PropertyList.h"

namespace {

constexpr const char* kFallbackIdentifier = "classroom.teacher";

std::string standardPath() {
    std::string id = NSBundle::mainBundle()->bundleIdentifier();
    if (id.empty()) id = kFallbackIdentifier;
    const std::string folder =
        fnd::stringByAppendingPathComponent(fnd::AppPaths::library(), "Preferences");
    NSFileManager::defaultManager().createDirectoryAtPathWithIntermediateDirectoriesAttributesError(
        folder, true, {{NSFilePosixPermissions, 0700}});
    return fnd::stringByAppendingPathComponent(folder, id + ".plist");
}

}  // namespace

struct NSUserDefaults::Store : std::enable_shared_from_this<NSUserDefaults::Store> {
    mutable std::mutex mutex;  // guards everything below
    std::string path;          // empty for the standard store until first use
    bool standard = false;
    bool loaded = false;
    fnd::Dictionary values;
    fnd::Dictionary registered;
    bool dirty = false;
    bool writeScheduled = false;
    uint64_t generation = 0;  // bumps on reset so a scheduled write of old state is dropped

    void loadLocked() {
        if (loaded) return;
        loaded = true;
        if (standard && path.empty()) path = standardPath();
        if (!NSFileManager::defaultManager().fileExistsAtPath(path)) return;
        auto v = fnd::readPropertyListFile(path);
        if (!v || !v->isDictionary()) {
            fnd::diag(fnd::DiagLevel::Warning, "resources",
                      "user defaults %s unreadable; starting empty", path.c_str());
            return;
        }
        values = v->toDictionary();
    }

    fnd::Value get(const std::string& key) {
        std::lock_guard<std::mutex> guard(mutex);
        loadLocked();
        if (auto it = values.find(key); it != values.end()) return it->second;
        if (auto it = registered.find(key); it != registered.end()) return it->second;
        return {};
    }

    void scheduleWrite() {
        uint64_t gen;
        {
            std::lock_guard<std::mutex> guard(mutex);
            if (writeScheduled) return;
            writeScheduled = true;
            gen = generation;
        }
        // One write at the end of the turn, however many keys changed in it.
        std::weak_ptr<Store> weak = shared_from_this();
        DispatchQueue::main().async([weak, gen] {
            auto self = weak.lock();
            if (!self) return;
            {
                std::lock_guard<std::mutex> guard(self->mutex);
                if (gen != self->generation) return;
                self->writeScheduled = false;
            }
            self->synchronize();
        });
    }

    bool synchronize() {
        fnd::Dictionary snapshot;
        std::string target;
        {
            std::lock_guard<std::mutex> guard(mutex);
            loadLocked();
            if (!dirty) return true;
            snapshot = values;
            target = path;
            dirty = false;
        }
        fnd::Ref<NSError> error;
        if (!fnd::writePropertyListFile(target, fnd::Value(std::move(snapshot)), 0600, &error)) {
            fnd::diag(fnd::DiagLevel::Error, "resources", "user defaults: cannot write %s: %s",
                      target.c_str(), error ? error->localizedDescription().c_str() : "?");
            std::lock_guard<std::mutex> guard(mutex);
            dirty = true;
            return false;
        }
        return true;
    }
};

NSUserDefaults::NSUserDefaults() : m_store(std::make_shared<Store>()) {}

NSUserDefaults::NSUserDefaults(std::string path) : NSUserDefaults() {
    m_store->path = std::move(path);
}

NSUserDefaults::~NSUserDefaults() { m_store->synchronize(); }

NSUserDefaults& NSUserDefaults::standardUserDefaults() {
    static auto* d = [] {
        auto* defaults = new NSUserDefaults;  // never destroyed
        defaults->m_store->standard = true;
        return defaults;
    }();
    return *d;
}

void NSUserDefaults::resetStandardUserDefaults() {
    Store& s = *standardUserDefaults().m_store;
    std::lock_guard<std::mutex> guard(s.mutex);
    s.path.clear();
    s.loaded = false;
    s.values.clear();
    s.registered.clear();
    s.dirty = false;
    s.writeScheduled = false;
    ++s.generation;
}

std::string NSUserDefaults::path() const {
    std::lock_guard<std::mutex> guard(m_store->mutex);
    m_store->loadLocked();
    return m_store->path;
}

fnd::Value NSUserDefaults::objectForKey(const std::string& key) const { return m_store->get(key); }

std::optional<std::string> NSUserDefaults::stringForKey(const std::string& key) const {
    const fnd::Value v = objectForKey(key);
    if (v.isString() || v.isNumber()) return v.toString();  // the platform gives numbers as text
    return std::nullopt;
}

int64_t NSUserDefaults::integerForKey(const std::string& key) const {
    return objectForKey(key).toInt();
}
bool NSUserDefaults::boolForKey(const std::string& key) const { return objectForKey(key).toBool(); }
double NSUserDefaults::doubleForKey(const std::string& key) const {
    return objectForKey(key).toDouble();
}

std::optional<fnd::Array> NSUserDefaults::arrayForKey(const std::string& key) const {
    const fnd::Value v = objectForKey(key);
    if (!v.isArray()) return std::nullopt;
    return v.toArray();
}

std::optional<fnd::Dictionary> NSUserDefaults::dictionaryForKey(const std::string& key) const {
    const fnd::Value v = objectForKey(key);
    if (!v.isDictionary()) return std::nullopt;
    return v.toDictionary();
}

std::optional<fnd::Data> NSUserDefaults::dataForKey(const std::string& key) const {
    const fnd::Value v = objectForKey(key);
    if (!v.isData()) return std::nullopt;
    return v.toData();
}

void NSUserDefaults::setObjectForKey(const fnd::Value& value, const std::string& key) {
    if (!value.isNull() && !value.isPropertyListValue()) {
        fnd::diag(fnd::DiagLevel::Error, "resources",
                  "user defaults: value for '%s' is not a property list; not stored", key.c_str());
        return;
    }
    {
        std::lock_guard<std::mutex> guard(m_store->mutex);
        m_store->loadLocked();
        if (value.isNull()) {
            m_store->values.erase(key);
        } else {
            m_store->values[key] = value;
        }
        m_store->dirty = true;
    }
    m_store->scheduleWrite();
}

void NSUserDefaults::registerDefaults(const fnd::Dictionary& defaults) {
    std::lock_guard<std::mutex> guard(m_store->mutex);
    for (const auto& [k, v] : defaults) m_store->registered[k] = v;
}

bool NSUserDefaults::synchronize() { return m_store->synchronize(); }

fnd::Dictionary NSUserDefaults::dictionaryRepresentation() const {
    std::lock_guard<std::mutex> guard(m_store->mutex);
    m_store->loadLocked();
    fnd::Dictionary all = m_store->registered;
    for (const auto& [k, v] : m_store->values) all[k] = v;
    return all;
}
