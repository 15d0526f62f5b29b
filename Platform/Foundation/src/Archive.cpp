// Keyed archives in our own plist form: {"$archiver": "fnd", "$class": name, fields...}.
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/UserDefaults.h"

namespace {

constexpr const char* kClassKey = "$class";
constexpr const char* kArchiverKey = "$archiver";
constexpr const char* kArchiverName = "fnd";
constexpr int kMaxNesting = 32;  // objects inside objects; deeper archives are refused

// The dictionary form of one object, or nullopt when it cannot be archived.
std::optional<fnd::Dictionary> encodeObject(const NSObject* object, int depth) {
    const auto* coding = dynamic_cast<const NSCoding*>(object);
    const NSClass* cls = fnd::classForType(typeid(*object));
    if (!coding || !cls || depth > kMaxNesting) {
        fnd::diag(fnd::DiagLevel::Error, "resources",
                  "cannot archive %s: not a registered coding class", object->className().c_str());
        return std::nullopt;
    }
    NSCoder coder(depth + 1);
    coding->encodeWithCoder(coder);
    if (coder.failed()) return std::nullopt;
    fnd::Dictionary d = coder.fields();
    d[kClassKey] = cls->name();
    return d;
}

std::optional<fnd::Value> encodeValue(const fnd::Value& v, int depth, bool& failed) {
    switch (v.type()) {
        case fnd::Value::Type::Object: {
            if (!v.toObject()) return std::nullopt;
            auto d = encodeObject(v.toObject().get(), depth);
            if (!d) failed = true;
            return d ? std::optional<fnd::Value>(fnd::Value(std::move(*d))) : std::nullopt;
        }
        case fnd::Value::Type::Array: {
            fnd::Array out;
            for (const auto& e : v.toArray()) {
                if (auto c = encodeValue(e, depth + 1, failed)) out.push_back(std::move(*c));
            }
            return fnd::Value(std::move(out));
        }
        case fnd::Value::Type::Dictionary: {
            fnd::Dictionary out;
            for (const auto& [k, e] : v.toDictionary()) {
                if (auto c = encodeValue(e, depth + 1, failed)) out[k] = std::move(*c);
            }
            return fnd::Value(std::move(out));
        }
        default:
            if (!v.isPropertyListValue()) {
                failed = true;
                return std::nullopt;
            }
            return v;
    }
}

fnd::Ref<NSObject> decodeObject(const fnd::Dictionary& d, int depth) {
    auto cls = d.find(kClassKey);
    if (cls == d.end() || !cls->second.isString() || depth > kMaxNesting) return nullptr;
    const NSClass* c = NSClassFromString(cls->second.toString());
    fnd::Ref<NSObject> made = c ? c->alloc() : nullptr;
    auto* coding = dynamic_cast<NSCoding*>(made.get());
    if (!coding) {
        fnd::diag(fnd::DiagLevel::Warning, "resources", "archive names unknown class '%s'",
                  cls->second.toString().c_str());
        return nullptr;
    }
    NSCoder coder(d, depth + 1);
    return fnd::Ref<NSObject>(coding->initWithCoder(coder));
}

fnd::Value decodeValue(const fnd::Value& v, int depth) {
    if (depth > kMaxNesting) return {};
    if (v.isDictionary()) {
        if (v.toDictionary().count(kClassKey))
            return fnd::Value(decodeObject(v.toDictionary(), depth));
        fnd::Dictionary out;
        for (const auto& [k, e] : v.toDictionary()) out[k] = decodeValue(e, depth + 1);
        return fnd::Value(std::move(out));
    }
    if (v.isArray()) {
        fnd::Array out;
        for (const auto& e : v.toArray()) out.push_back(decodeValue(e, depth + 1));
        return fnd::Value(std::move(out));
    }
    return v;
}

}  // namespace

void NSCoder::encodeObjectForKey(const NSObject* object, const std::string& key) {
    if (!object) return;  // nil is simply absent
    auto d = encodeObject(object, m_depth);
    if (!d) {
        m_failed = true;
        return;
    }
    m_fields[key] = std::move(*d);
}

void NSCoder::encodeValueForKey(const fnd::Value& v, const std::string& key) {
    bool failed = false;
    auto encoded = encodeValue(v, m_depth, failed);
    if (failed) m_failed = true;
    if (encoded) m_fields[key] = std::move(*encoded);
}

fnd::Ref<NSObject> NSCoder::decodeObjectForKey(const std::string& key) const {
    auto it = m_fields.find(key);
    if (it == m_fields.end() || !it->second.isDictionary()) return nullptr;
    return decodeObject(it->second.toDictionary(), m_depth);
}

int64_t NSCoder::decodeIntegerForKey(const std::string& key) const {
    auto it = m_fields.find(key);
    return it == m_fields.end() ? 0 : it->second.toInt();
}

bool NSCoder::decodeBoolForKey(const std::string& key) const {
    auto it = m_fields.find(key);
    return it != m_fields.end() && it->second.toBool();
}

double NSCoder::decodeDoubleForKey(const std::string& key) const {
    auto it = m_fields.find(key);
    return it == m_fields.end() ? 0 : it->second.toDouble();
}

std::string NSCoder::decodeStringForKey(const std::string& key) const {
    auto it = m_fields.find(key);
    return it != m_fields.end() && it->second.isString() ? it->second.toString() : std::string();
}

fnd::Value NSCoder::decodeValueForKey(const std::string& key) const {
    auto it = m_fields.find(key);
    return it == m_fields.end() ? fnd::Value() : decodeValue(it->second, m_depth);
}

fnd::Data NSKeyedArchiver::archivedDataWithRootObject(const NSObject* object) {
    if (!object) return {};
    auto d = encodeObject(object, 0);
    if (!d) return {};
    (*d)[kArchiverKey] = kArchiverName;
    auto data = NSPropertyListSerialization::dataWithPropertyList(fnd::Value(std::move(*d)));
    return data ? std::move(*data) : fnd::Data();
}

fnd::Ref<NSObject> NSKeyedUnarchiver::unarchiveObjectWithData(const fnd::Data& data) {
    auto v = NSPropertyListSerialization::propertyListWithData(data);
    if (!v || !v->isDictionary() || (*v)[kArchiverKey].toString() != kArchiverName) {
        fnd::diag(fnd::DiagLevel::Warning, "resources", "not an archive of ours (%zu bytes)",
                  data.size());
        return nullptr;
    }
    return decodeObject(v->toDictionary(), 0);
}
