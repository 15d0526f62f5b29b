// The keychain stand-in: generic-password items {service -> {account -> data}} kept in
// <Library>/keychain.plist (0600, rewritten atomically). It holds identifiers only; secrets
// use the project's sealed-credential helper. Thread-safe.
#pragma once

#include <cstdint>

#include "Platform/Foundation/Value.h"

using OSStatus = int32_t;

enum : OSStatus {
    errSecSuccess = 0,
    errSecParam = -50,
    errSecDuplicateItem = -25299,
    errSecItemNotFound = -25300,
};

inline constexpr const char* kSecClass = "class";
inline constexpr const char* kSecClassGenericPassword = "genericPassword";
inline constexpr const char* kSecAttrService = "service";
inline constexpr const char* kSecAttrAccount = "account";
inline constexpr const char* kSecAttrAccessible = "accessible";  // accepted, no effect here
inline constexpr const char* kSecAttrAccessibleAfterFirstUnlock = "afterFirstUnlock";
inline constexpr const char* kSecValueData = "valueData";
inline constexpr const char* kSecReturnData = "returnData";
inline constexpr const char* kSecMatchLimit = "matchLimit";
inline constexpr const char* kSecMatchLimitOne = "matchLimitOne";

// A query names kSecClass (generic password), kSecAttrService and kSecAttrAccount, all text.
OSStatus SecItemAdd(const fnd::Dictionary& query);  // needs kSecValueData (data)
// With kSecReturnData true, *result receives the data.
OSStatus SecItemCopyMatching(const fnd::Dictionary& query, fnd::Value* result);
OSStatus SecItemUpdate(const fnd::Dictionary& query, const fnd::Dictionary& attributesToUpdate);
OSStatus SecItemDelete(const fnd::Dictionary& query);
