#include "Platform/Foundation/Keychain.h"

#include <mutex>

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PropertyList.h"

namespace {

std::mutex g_keychainMutex;  // serialises read-modify-write of the file

std::string keychainPath() {
    return fnd::stringByAppendingPathComponent(fnd::AppPaths::library(), "keychain.plist");
}

fnd::Dictionary load() {
    const std::string path = keychainPath();
    if (!NSFileManager::defaultManager().fileExistsAtPath(path)) return {};
    auto v = fnd::readPropertyListFile(path);
    if (!v || !v->isDictionary()) {
        fnd::diag(fnd::DiagLevel::Warning, "resources",
                  "keychain file unreadable; treated as empty");
        return {};
    }
    return v->toDictionary();
}

bool save(const fnd::Dictionary& items) {
    return fnd::writePropertyListFile(keychainPath(), fnd::Value(items), 0600);
}

struct ItemKey {
    std::string service, account;
};

// Checks the parts every call needs.
std::optional<ItemKey> itemKey(const fnd::Dictionary& query) {
    auto cls = query.find(kSecClass);
    auto service = query.find(kSecAttrService);
    auto account = query.find(kSecAttrAccount);
    if (cls == query.end() || cls->second.toString() != kSecClassGenericPassword)
        return std::nullopt;
    if (service == query.end() || !service->second.isString()) return std::nullopt;
    if (account == query.end() || !account->second.isString()) return std::nullopt;
    return ItemKey{service->second.toString(), account->second.toString()};
}

const fnd::Value* findItem(const fnd::Dictionary& items, const ItemKey& k) {
    auto s = items.find(k.service);
    if (s == items.end() || !s->second.isDictionary()) return nullptr;
    auto a = s->second.toDictionary().find(k.account);
    return a == s->second.toDictionary().end() ? nullptr : &a->second;
}

}  // namespace

OSStatus SecItemAdd(const fnd::Dictionary& query) {
    auto key = itemKey(query);
    auto data = query.find(kSecValueData);
    if (!key || data == query.end() || !data->second.isData()) return errSecParam;
    std::lock_guard<std::mutex> guard(g_keychainMutex);
    fnd::Dictionary items = load();
    if (findItem(items, *key)) return errSecDuplicateItem;
    fnd::Dictionary accounts = items[key->service].toDictionary();
    accounts[key->account] = data->second;
    items[key->service] = std::move(accounts);
    return save(items) ? errSecSuccess : errSecParam;
}

OSStatus SecItemCopyMatching(const fnd::Dictionary& query, fnd::Value* result) {
    auto key = itemKey(query);
    if (!key) return errSecParam;
    std::lock_guard<std::mutex> guard(g_keychainMutex);
    const fnd::Dictionary items = load();
    const fnd::Value* item = findItem(items, *key);
    if (!item) return errSecItemNotFound;
    auto wantData = query.find(kSecReturnData);
    if (result)
        *result = (wantData != query.end() && wantData->second.toBool()) ? *item : fnd::Value();
    return errSecSuccess;
}

OSStatus SecItemUpdate(const fnd::Dictionary& query, const fnd::Dictionary& attributesToUpdate) {
    auto key = itemKey(query);
    auto data = attributesToUpdate.find(kSecValueData);
    if (!key || data == attributesToUpdate.end() || !data->second.isData()) return errSecParam;
    std::lock_guard<std::mutex> guard(g_keychainMutex);
    fnd::Dictionary items = load();
    if (!findItem(items, *key)) return errSecItemNotFound;
    fnd::Dictionary accounts = items[key->service].toDictionary();
    accounts[key->account] = data->second;
    items[key->service] = std::move(accounts);
    return save(items) ? errSecSuccess : errSecParam;
}

OSStatus SecItemDelete(const fnd::Dictionary& query) {
    auto key = itemKey(query);
    if (!key) return errSecParam;
    std::lock_guard<std::mutex> guard(g_keychainMutex);
    fnd::Dictionary items = load();
    if (!findItem(items, *key)) return errSecItemNotFound;
    fnd::Dictionary accounts = items[key->service].toDictionary();
    accounts.erase(key->account);
    if (accounts.empty()) {
        items.erase(key->service);
    } else {
        items[key->service] = std::move(accounts);
    }
    return save(items) ? errSecSuccess : errSecParam;
}
