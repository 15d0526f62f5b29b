#include "Library/LibTeacherFrame/LoginAccountPassword.h"

#include <sodium.h>

namespace {

bool SodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

}  // namespace

PasswordHashCost PasswordHashCost::Interactive() {
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

PasswordHashCost PasswordHashCost::Minimum() {
    return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

std::optional<std::string> HashPassword(const std::string& password, PasswordHashCost cost) {
    if (!SodiumReady()) return std::nullopt;
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.data(), password.size(), cost.opsLimit, cost.memLimit) !=
        0) {
        return std::nullopt;
    }
    return std::string(hash);
}

bool IsPasswordHash(const std::string& text) {
    if (!SodiumReady() || text.size() >= crypto_pwhash_STRBYTES) return false;
    if (text.rfind("$argon2", 0) != 0) return false;
    // needs_rehash answers -1 only for a string that is no well-formed hash.
    return crypto_pwhash_str_needs_rehash(text.c_str(), crypto_pwhash_OPSLIMIT_MIN,
                                          crypto_pwhash_MEMLIMIT_MIN) != -1;
}

bool PasswordMatchesHash(const std::string& hash, const std::string& password) {
    if (!SodiumReady()) return false;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

bool PlainPasswordMatches(const std::string& stored, const std::string& password) {
    if (stored.size() != password.size()) return false;
    if (stored.empty()) return true;
    return sodium_memcmp(stored.data(), password.data(), stored.size()) == 0;
}
