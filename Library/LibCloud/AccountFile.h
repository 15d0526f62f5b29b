// The account file's contents, apart from file handling: reading and writing the sealed
// format, and reading the older scrambled format once so it can be rewritten sealed.
//
// Sealed format: a header line, then one line per account: base64 of a random nonce followed
// by the account sealed (crypto_secretbox) with the installation's key. Inside the seal each
// field is a 32-bit little-endian length and its bytes, so any byte may occur in a field.
// Scrambled format: no header; each line holds hwid#account#password#lastLogin with every
// byte shifted by a repeating seven-value key.
// Pure functions; any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Library/LibCloud/CloudTypes.h"

namespace accountfile {

inline constexpr std::string_view kHeader = "classroom-cloud-accounts 1";
inline constexpr size_t kKeyBytes = 32;  // crypto_secretbox_KEYBYTES
// A store holds a few logins; a larger file is not ours and is refused before reading.
inline constexpr size_t kMaxFileBytes = 16 * 1024 * 1024;

using Key = std::array<uint8_t, kKeyBytes>;

struct ReadResult {
    std::vector<cloud::Account> accounts;
    bool legacy = false;      // the file was in the scrambled format
    size_t skippedLines = 0;  // malformed, or sealed with another key
};

// Reads a whole file's contents. Without a key, sealed lines cannot be opened and are skipped.
ReadResult ReadAccountFile(std::string_view contents, const Key* key);

// The whole sealed file for the accounts, each sealed under a fresh random nonce; empty when
// the crypto library cannot start.
std::string WriteAccountFile(const std::vector<cloud::Account>& accounts, const Key& key);

// The scramble of the older format and its inverse, over the bytes up to the first NUL.
void encryption(std::string& text);
void decode(std::string& text);

}  // namespace accountfile
