#include "Library/LibCloud/AccountStore.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Library/LibComm/Log.h"
#include "Platform/Foundation/DamagedFiles.h"

namespace {

constexpr unsigned kLogModule = 9;  // the cloud-box client
constexpr unsigned kPrivateMode = 0600;

std::optional<std::string> ReadSmallFile(const std::string& path, size_t maxBytes) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    std::optional<std::string> contents;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<uint64_t>(info.st_size) <= maxBytes) {
        std::string bytes(static_cast<size_t>(info.st_size), '\0');
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            done += static_cast<size_t>(got);
        }
        bytes.resize(done);
        contents = std::move(bytes);
    }
    close(fd);
    return contents;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(put));
    }
    return true;
}

void SyncFolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view contents, unsigned mode) {
    const std::string temporary = path + ".tmp";
    unlink(temporary.c_str());
    const int fd =
        open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0) return false;
    bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, contents) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok) ok = rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        unlink(temporary.c_str());
        return false;
    }
    SyncFolderOf(path);
    return true;
}

AccountStore::AccountStore(const std::string& folder, const std::string& keyFolder)
    : m_filePath(folder + "/account.txt"), m_keyPath(keyFolder + "/account.key") {
    MoveOldKey(folder + "/account.key");
    LoadKey();
    LoadAccounts();
}

void AccountStore::LoadAccounts() {
    struct stat info {};
    if (lstat(m_filePath.c_str(), &info) != 0 && errno == ENOENT) return;  // a first start
    const std::optional<std::string> contents =
        ReadSmallFile(m_filePath, accountfile::kMaxFileBytes);
    accountfile::ReadResult read;
    if (contents) read = accountfile::ReadAccountFile(*contents, m_key ? &*m_key : nullptr);
    m_accounts = std::move(read.accounts);
    m_skippedLines = read.skippedLines;
    // A line that does not open, or a file with no readable line at all, is damage: a store
    // taken for empty would be written over with nothing.
    const bool damaged = !contents || contents->empty() || read.skippedLines > 0 ||
                         (read.legacy && m_accounts.empty());
    if (damaged) {
        m_heldInPlace = fnd::DamagedFiles::keepAside(m_filePath, "The cloud box logins").empty();
        // What was read goes back under the usual name at once.
        if (!m_heldInPlace && !m_accounts.empty()) Save(m_accounts);
    } else if (read.legacy) {
        Save(m_accounts);  // scrambled passwords are readable: seal them now
    }
}

// The key that sealed this folder's logins becomes the private one; a private key already
// there is kept, and an old one that differs from it stays where it is (never offered, and
// still the only key to the logins it sealed).
void AccountStore::MoveOldKey(const std::string& oldPath) {
    if (oldPath == m_keyPath) return;
    const std::optional<std::string> old = ReadSmallFile(oldPath, accountfile::kKeyBytes);
    if (!old || old->size() != accountfile::kKeyBytes) return;
    const std::optional<std::string> kept = ReadSmallFile(m_keyPath, accountfile::kKeyBytes);
    if (kept && *kept != *old) {
        ORV_LOG(1, kLogModule, "AccountStore: a different key is kept; %s left in place",
                oldPath.c_str());
        return;
    }
    if (!kept && !WriteFileAtomically(m_keyPath, *old, kPrivateMode)) {
        ORV_LOG(1, kLogModule, "AccountStore: key not moved from %s", oldPath.c_str());
        return;
    }
    unlink(oldPath.c_str());
    SyncFolderOf(oldPath);
}

bool AccountStore::LoadKey() {
    const std::optional<std::string> bytes = ReadSmallFile(m_keyPath, accountfile::kKeyBytes);
    if (!bytes || bytes->size() != accountfile::kKeyBytes) return false;
    accountfile::Key key;
    std::memcpy(key.data(), bytes->data(), key.size());
    m_key = key;
    return true;
}

bool AccountStore::MakeKey() {
    if (sodium_init() < 0) return false;
    accountfile::Key key;
    crypto_secretbox_keygen(key.data());
    const std::string_view bytes(reinterpret_cast<const char*>(key.data()), key.size());
    if (!WriteFileAtomically(m_keyPath, bytes, kPrivateMode)) return false;
    m_key = key;
    return true;
}

bool AccountStore::FindLastLogin(const std::string& hwid, cloud::Account& out) const {
    for (const cloud::Account& account : m_accounts) {
        if (account.m_strHWID == hwid && account.m_strLastLogin == "1") {
            out = account;
            return true;
        }
    }
    return false;
}

bool AccountStore::RecordLogin(const std::string& hwid, const std::string& account,
                               const std::string& password, const std::string& boxIp) {
    for (const cloud::Account& a : m_accounts) {
        if (a.m_strHWID == hwid && a.m_strAccountName == account && a.m_strPassword == password &&
            a.m_strLastLogin == "1" && a.m_strLastLoginIp == boxIp) {
            return false;
        }
    }
    bool found = false;
    for (cloud::Account& a : m_accounts) {
        if (a.m_strHWID != hwid) continue;
        if (a.m_strAccountName == account) {
            a.m_strPassword = password;
            a.m_strLastLogin = "1";
            a.m_strLastLoginIp = boxIp;
            found = true;
        } else {
            a.m_strLastLogin = "0";
        }
    }
    if (!found) m_accounts.push_back(cloud::Account{hwid, account, password, "1", boxIp});
    return true;
}

bool AccountStore::RecordPassword(const std::string& hwid, const std::string& password) {
    for (cloud::Account& a : m_accounts) {
        if (a.m_strHWID != hwid || a.m_strLastLogin != "1") continue;
        // An empty password was not remembered: a new one is not remembered either.
        if (a.m_strPassword.empty() || a.m_strPassword == password) return false;
        a.m_strPassword = password;
        return true;
    }
    return false;
}

bool AccountStore::Save(const std::vector<cloud::Account>& accounts) {
    if (m_heldInPlace) {
        ORV_LOG(1, kLogModule, "the account file %s is damaged and stays: not written",
                m_filePath.c_str());
        return false;
    }
    bool ok = m_key.has_value() || MakeKey();
    if (ok) {
        const std::string contents = accountfile::WriteAccountFile(accounts, *m_key);
        ok = !contents.empty() && WriteFileAtomically(m_filePath, contents, kPrivateMode);
    }
    if (!ok) {
        ++m_writeFailures;
        ORV_LOG(1, kLogModule, "cannot write the account file %s: %s", m_filePath.c_str(),
                std::strerror(errno));
    }
    return ok;
}
