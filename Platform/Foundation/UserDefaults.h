// User defaults (a plist dictionary in <Library>/Preferences/<CFBundleIdentifier>.plist) and
// keyed archives of NSCoding objects. NSUserDefaults is thread-safe; a change schedules one
// write at the end of the main-loop turn and synchronize() writes at once (atomically, 0600).
#pragma once

#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class NSUserDefaults {
public:
    static NSUserDefaults& standardUserDefaults();
    // Forgets the standard instance's state; the next use re-reads the file under the current
    // AppPaths (tests, after AppPaths::useTestRoot).
    static void resetStandardUserDefaults();
    // A store over one file (tests and tools); the file is read on first use.
    explicit NSUserDefaults(std::string path);
    NSUserDefaults(const NSUserDefaults&) = delete;
    NSUserDefaults& operator=(const NSUserDefaults&) = delete;

    fnd::Value objectForKey(const std::string& key) const;  // null when absent
    std::optional<std::string> stringForKey(const std::string& key) const;
    int64_t integerForKey(const std::string& key) const;
    bool boolForKey(const std::string& key) const;
    double doubleForKey(const std::string& key) const;
    std::optional<fnd::Array> arrayForKey(const std::string& key) const;
    std::optional<fnd::Dictionary> dictionaryForKey(const std::string& key) const;
    std::optional<fnd::Data> dataForKey(const std::string& key) const;

    // A null value removes the key; a value a plist cannot hold is refused with a diag error.
    void setObjectForKey(const fnd::Value& value, const std::string& key);
    void setIntegerForKey(int64_t value, const std::string& key) { setObjectForKey(value, key); }
    void setBoolForKey(bool value, const std::string& key) { setObjectForKey(value, key); }
    void setDoubleForKey(double value, const std::string& key) { setObjectForKey(value, key); }
    void removeObjectForKey(const std::string& key) { setObjectForKey(fnd::Value(), key); }

    void registerDefaults(const fnd::Dictionary& defaults);  // in-memory fallback
    bool synchronize();                                      // writes now if changed
    fnd::Dictionary dictionaryRepresentation() const;        // registered, then stored values
    std::string path() const;

    ~NSUserDefaults();  // writes what is still pending

    struct Store;  // private to the implementation

private:
    NSUserDefaults();
    std::shared_ptr<Store> m_store;  // shared with a pending end-of-turn write
};

// ---- keyed archives ----

class NSCoder;

// Implemented by archivable classes, which also register with fnd::registerClass.
class NSCoding {
public:
    virtual ~NSCoding() = default;
    virtual void encodeWithCoder(NSCoder& coder) const = 0;
    // Returns this object, or nullptr when the archive does not fit.
    virtual NSObject* initWithCoder(const NSCoder& coder) = 0;
};

class NSCoder {
public:
    void encodeObjectForKey(const NSObject* object, const std::string& key);
    void encodeIntegerForKey(int64_t v, const std::string& key) { m_fields[key] = v; }
    void encodeBoolForKey(bool v, const std::string& key) { m_fields[key] = v; }
    void encodeDoubleForKey(double v, const std::string& key) { m_fields[key] = v; }
    void encodeStringForKey(const std::string& v, const std::string& key) { m_fields[key] = v; }
    // Plist values; objects inside arrays and dictionaries are archived too.
    void encodeValueForKey(const fnd::Value& v, const std::string& key);

    fnd::Ref<NSObject> decodeObjectForKey(const std::string& key) const;
    int64_t decodeIntegerForKey(const std::string& key) const;
    bool decodeBoolForKey(const std::string& key) const;
    double decodeDoubleForKey(const std::string& key) const;
    std::string decodeStringForKey(const std::string& key) const;
    fnd::Value decodeValueForKey(const std::string& key) const;
    bool containsValueForKey(const std::string& key) const { return m_fields.count(key) > 0; }

    // Internals of the archiver.
    explicit NSCoder(int depth = 0) : m_depth(depth) {}
    NSCoder(fnd::Dictionary fields, int depth) : m_fields(std::move(fields)), m_depth(depth) {}
    const fnd::Dictionary& fields() const { return m_fields; }
    bool failed() const { return m_failed; }

private:
    fnd::Dictionary m_fields;
    int m_depth = 0;
    bool m_failed = false;
};

class NSKeyedArchiver {
public:
    // An XML plist {"$archiver": "fnd", "$class": name, fields...}; empty when the object (or
    // a nested one) is not a registered NSCoding class.
    static fnd::Data archivedDataWithRootObject(const NSObject* object);
};

class NSKeyedUnarchiver {
public:
    // nullptr with a diag warning when the data is not one of our archives.
    static fnd::Ref<NSObject> unarchiveObjectWithData(const fnd::Data& data);
};
