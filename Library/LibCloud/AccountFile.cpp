#include "Library/LibCloud/AccountFile.h"

#include <sodium.h>

#include "Library/LibComm/ByteCursor.h"

namespace accountfile {

static_assert(kKeyBytes == crypto_secretbox_KEYBYTES);

namespace {

// The older format's key. Each value is small and odd so no printable byte of a record
// scrambles to 0x00 or 0x0A.
constexpr int32_t m_pwdKey[7] = {3, 7, 5, 11, 9, 13, 1};

constexpr size_t kFieldCount = 5;

bool InitSodium() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::vector<std::string_view> SplitLines(std::string_view contents) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < contents.size()) {
        size_t end = contents.find('\n', start);
        if (end == std::string_view::npos) end = contents.size();
        lines.push_back(contents.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::vector<uint8_t> PackAccount(const cloud::Account& account) {
    const std::string* fields[kFieldCount] = {&account.m_strHWID, &account.m_strAccountName,
                                              &account.m_strPassword, &account.m_strLastLogin,
                                              &account.m_strLastLoginIp};
    size_t size = 0;
    for (const std::string* field : fields) size += 4 + field->size();
    std::vector<uint8_t> packed(size);
    CByteWriter writer(packed);
    for (const std::string* field : fields) {
        writer.WriteU32(static_cast<uint32_t>(field->size()));
        writer.WriteBytes(field->data(), field->size());
    }
    return packed;
}

bool UnpackAccount(std::span<const uint8_t> packed, cloud::Account& account) {
    std::string* fields[kFieldCount] = {&account.m_strHWID, &account.m_strAccountName,
                                        &account.m_strPassword, &account.m_strLastLogin,
                                        &account.m_strLastLoginIp};
    CByteReader reader(packed);
    for (std::string* field : fields) {
        uint32_t length = 0;
        std::span<const uint8_t> bytes;
        if (!reader.ReadU32(length) || !reader.Take(length, bytes)) return false;
        field->assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    return reader.Remaining() == 0 && !account.m_strHWID.empty() &&
           (account.m_strLastLogin == "0" || account.m_strLastLogin == "1");
}

bool OpenSealedLine(std::string_view line, const Key& key, cloud::Account& account) {
    std::vector<uint8_t> sealed(line.size() / 4 * 3 + 3);
    size_t sealedSize = 0;
    const char* end = nullptr;
    if (sodium_base642bin(sealed.data(), sealed.size(), line.data(), line.size(), nullptr,
                          &sealedSize, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != line.data() + line.size()) {
        return false;
    }
    if (sealedSize < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) return false;
    const uint8_t* nonce = sealed.data();
    const uint8_t* box = nonce + crypto_secretbox_NONCEBYTES;
    const size_t boxSize = sealedSize - crypto_secretbox_NONCEBYTES;
    std::vector<uint8_t> packed(boxSize - crypto_secretbox_MACBYTES);
    if (crypto_secretbox_open_easy(packed.data(), box, boxSize, nonce, key.data()) != 0) {
        return false;
    }
    const bool ok = UnpackAccount(packed, account);
    sodium_memzero(packed.data(), packed.size());
    return ok;
}

std::string SealLine(const cloud::Account& account, const Key& key) {
    std::vector<uint8_t> packed = PackAccount(account);
    std::vector<uint8_t> sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES +
                                packed.size());
    uint8_t* nonce = sealed.data();
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, packed.data(), packed.size(), nonce,
                          key.data());
    sodium_memzero(packed.data(), packed.size());
    std::string line(sodium_base64_ENCODED_LEN(sealed.size(), sodium_base64_VARIANT_ORIGINAL),
                     '\0');
    sodium_bin2base64(line.data(), line.size(), sealed.data(), sealed.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    line.resize(line.size() - 1);  // the encoder's NUL
    return line;
}

// hwid#account#password#lastLogin; fewer than three '#', an empty hwid, or a last field other
// than "0" or "1" (a '#' in a field shifted it), is malformed.
bool ReadScrambledLine(std::string_view scrambled, cloud::Account& account) {
    std::string line(scrambled);
    decode(line);
    const size_t first = line.find('#');
    if (first == std::string::npos) return false;
    const size_t second = line.find('#', first + 1);
    if (second == std::string::npos) return false;
    const size_t third = line.find('#', second + 1);
    if (third == std::string::npos) return false;
    account.m_strHWID = line.substr(0, first);
    account.m_strAccountName = line.substr(first + 1, second - first - 1);
    account.m_strPassword = line.substr(second + 1, third - second - 1);
    account.m_strLastLogin = line.substr(third + 1);
    return !account.m_strHWID.empty() &&
           (account.m_strLastLogin == "0" || account.m_strLastLogin == "1");
}

void Shift(std::string& text, int direction) {
    size_t index = 0;
    for (char& c : text) {
        if (c == '\0') break;
        c = static_cast<char>(static_cast<uint8_t>(c) + direction * m_pwdKey[index]);
        index = (index + 1) % 7;
    }
}

}  // namespace

void encryption(std::string& text) { Shift(text, 1); }
void decode(std::string& text) { Shift(text, -1); }

ReadResult ReadAccountFile(std::string_view contents, const Key* key) {
    ReadResult result;
    if (contents.size() > kMaxFileBytes || !InitSodium()) return result;
    std::vector<std::string_view> lines = SplitLines(contents);
    result.legacy = lines.empty() || lines.front() != kHeader;
    if (result.legacy && contents.empty()) result.legacy = false;
    for (size_t i = result.legacy ? 0 : 1; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        cloud::Account account;
        const bool ok = result.legacy ? ReadScrambledLine(lines[i], account)
                                      : key != nullptr && OpenSealedLine(lines[i], *key, account);
        if (ok) {
            result.accounts.push_back(std::move(account));
        } else {
            ++result.skippedLines;
        }
    }
    return result;
}

std::string WriteAccountFile(const std::vector<cloud::Account>& accounts, const Key& key) {
    if (!InitSodium()) return {};
    std::string contents(kHeader);
    contents += '\n';
    for (const cloud::Account& account : accounts) {
        contents += SealLine(account, key);
        contents += '\n';
    }
    return contents;
}

}  // namespace accountfile
