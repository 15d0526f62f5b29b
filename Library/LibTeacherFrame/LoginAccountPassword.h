// Salted slow password hashes for the login account document (libsodium's crypto_pwhash_str).
// Only a plain password typed by the teacher is hashed; a text that already is a stored hash
// is recognised and kept as it is. Free functions; any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

// Work factors of the hash. The default is libsodium's interactive level; tests may lower it.
struct PasswordHashCost {
    unsigned long long opsLimit;
    size_t memLimit;

    static PasswordHashCost Interactive();
    static PasswordHashCost Minimum();
};

// The hash string of password, or nothing when hashing failed (out of memory).
std::optional<std::string> HashPassword(const std::string& password, PasswordHashCost cost);

// True when text is a hash string that HashPassword could have produced.
bool IsPasswordHash(const std::string& text);

// True when password matches the stored hash string.
bool PasswordMatchesHash(const std::string& hash, const std::string& password);

// Compares a plain stored password in constant time for equal lengths.
bool PlainPasswordMatches(const std::string& stored, const std::string& password);
