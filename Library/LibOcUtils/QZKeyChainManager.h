// QZKeyChainManager: values kept as keychain generic-password items whose service and account
// are both the key, in keyed-archive form. QZUUIDManager: a UUID text kept there under a key,
// made on first request. The keychain holds identifiers only. Class operations, main thread.
#pragma once

#include <optional>
#include <string>

#include "Platform/Foundation/Value.h"

class QZKeyChainManager {
public:
    // Generic password, service = account = key, readable after the first unlock.
    static fnd::Dictionary getKeychainQuery(const std::string& key);
    // Replaces the key's item with the archived value. False when the value cannot be archived
    // or the item cannot be stored.
    static bool saveData(const std::string& key, const fnd::Value& value);
    // The key's value, or none (no item, or an item that is not one of our archives).
    static std::optional<fnd::Value> load(const std::string& key);
    static void deleteItem(const std::string& key);  // `delete:`
};

class QZUUIDManager {
public:
    // The UUID text (36 characters) under the key, made and stored when there is none.
    static std::string getUUID(const std::string& key);
    // Stores a non-empty text; an empty one stores nothing.
    static void saveUUIDData(const std::string& key, const std::string& uuid);
    static void deleteUUID(const std::string& key);
    // The chip identifier has no counterpart on this platform: always none.
    static std::optional<std::string> dieID() { return std::nullopt; }
};
