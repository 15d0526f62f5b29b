#include "Library/LibOcUtils/QZKeyChainManager.h"

#include "Library/LibComm/Log.h"
#include "Platform/Foundation/Keychain.h"
#include "Platform/Foundation/UUID.h"
#include "Platform/Foundation/UserDefaults.h"

namespace {
constexpr unsigned kLogLevel = 3;
constexpr unsigned kLogModule = 10;
constexpr const char* kValueField = "value";

// The archiver keeps objects; a plain value travels inside this box.
class KeychainValue : public NSObject, public NSCoding {
public:
    KeychainValue() = default;
    explicit KeychainValue(fnd::Value value) : m_value(std::move(value)) {}
    void encodeWithCoder(NSCoder& coder) const override {
        coder.encodeValueForKey(m_value, kValueField);
    }
    NSObject* initWithCoder(const NSCoder& coder) override {
        if (!coder.containsValueForKey(kValueField)) return nullptr;
        m_value = coder.decodeValueForKey(kValueField);
        return this;
    }
    const fnd::Value& value() const { return m_value; }

private:
    fnd::Value m_value;
};

void registerKeychainValue() {
    static const NSClass* registered = fnd::registerClass<KeychainValue>("QZKeyChainValue");
    (void)registered;
}
}  // namespace

fnd::Dictionary QZKeyChainManager::getKeychainQuery(const std::string& key) {
    return {{kSecClass, kSecClassGenericPassword},
            {kSecAttrService, key},
            {kSecAttrAccount, key},
            {kSecAttrAccessible, kSecAttrAccessibleAfterFirstUnlock}};
}

bool QZKeyChainManager::saveData(const std::string& key, const fnd::Value& value) {
    registerKeychainValue();
    fnd::Dictionary query = getKeychainQuery(key);
    SecItemDelete(query);
    const auto box = fnd::make<KeychainValue>(value);
    const fnd::Data archive = NSKeyedArchiver::archivedDataWithRootObject(box.get());
    if (archive.empty()) return false;
    query[kSecValueData] = archive;
    return SecItemAdd(query) == errSecSuccess;
}

std::optional<fnd::Value> QZKeyChainManager::load(const std::string& key) {
    registerKeychainValue();
    fnd::Dictionary query = getKeychainQuery(key);
    query[kSecReturnData] = true;
    query[kSecMatchLimit] = kSecMatchLimitOne;
    fnd::Value data;
    if (SecItemCopyMatching(query, &data) != errSecSuccess || !data.isData()) return std::nullopt;
    const auto object = NSKeyedUnarchiver::unarchiveObjectWithData(data.toData());
    const auto* box = dynamic_cast<const KeychainValue*>(object.get());
    if (!box) {
        ORV_LOG(kLogLevel, kLogModule, "Unarchive of %s failed: %s", key.c_str(),
                object ? "another class" : "not an archive");
        return std::nullopt;
    }
    return box->value();
}

void QZKeyChainManager::deleteItem(const std::string& key) { SecItemDelete(getKeychainQuery(key)); }

std::string QZUUIDManager::getUUID(const std::string& key) {
    if (const auto stored = QZKeyChainManager::load(key); stored && stored->isString()) {
        if (!stored->toString().empty()) return stored->toString();
    }
    const std::string made = NSUUID::UUID()->UUIDString();
    saveUUIDData(key, made);
    return made;
}

void QZUUIDManager::saveUUIDData(const std::string& key, const std::string& uuid) {
    if (uuid.empty()) return;
    QZKeyChainManager::saveData(key, fnd::Value(uuid));
}

void QZUUIDManager::deleteUUID(const std::string& key) { QZKeyChainManager::deleteItem(key); }
