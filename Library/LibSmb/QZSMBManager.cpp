#include "Library/LibSmb/QZSMBManager.h"

#include <fcntl.h>
#include <libsmbclient.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "Library/LibComm/Log.h"
#include "Library/LibSmb/SmbError.h"
#include "Library/LibSmb/SmbUrl.h"

namespace {

constexpr unsigned kLogModule = 9;  // the cloud-box client and its SMB layer

// Entries a share root offers that the screens never show.
bool isHiddenEntry(const char* name) {
    static const char* const kHidden[] = {".", "..", "IPC$", "ADMIN$", "C$", "G$"};
    if (name[0] == '\0') return true;
    for (const char* h : kHidden)
        if (std::strcmp(name, h) == 0) return true;
    return false;
}

void copyCut(char* buffer, int length, const std::string& text) {
    if (!buffer || length <= 0) return;
    size_t n = std::min(text.size(), static_cast<size_t>(length - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

QZSMBItemStat statRecord(const struct stat& st) {
    QZSMBItemStat out;
    out.lastModified = st.st_mtim.tv_sec;
    out.lastAccess = st.st_atim.tv_sec;
    out.creationTime = st.st_ctim.tv_sec;
    out.size = st.st_size;
    out.mode = static_cast<uint16_t>(st.st_mode & 0xFFFF);
    return out;
}

const std::string& orEmpty(const std::optional<std::string>& s) {
    static const std::string kEmpty;
    return s ? *s : kEmpty;
}

// A context initialised once and never freed keeps the library up for the process: it shuts
// down whenever its last initialised context goes, and loses its log file's name each time.
SMBCCTX* s_keptUp = nullptr;  // under the manager's lock

void keepLibraryUpLocked() {
    if (s_keptUp) return;
    SMBCCTX* ctx = smbc_new_context();
    if (ctx && !smbc_init_context(ctx)) {
        smbc_free_context(ctx, 1);
        return;
    }
    s_keptUp = ctx;
}

}  // namespace

QZSMBManager::QZSMBManager() = default;

QZSMBManager::~QZSMBManager() {
    // Only reached once disconnected (a connected manager holds itself).
    const Locked locked;
    if (m_ctx) smbc_free_context(m_ctx, 1);
}

void QZSMBManager::setServerPath(std::string url) {
    const Locked locked;
    m_serverPath = std::move(url);
}
std::string QZSMBManager::serverPath() const {
    const Locked locked;
    return m_serverPath;
}
void QZSMBManager::setAuth(std::optional<QZSMBAuth> auth) {
    const Locked locked;
    m_auth = std::move(auth);
}
std::optional<QZSMBAuth> QZSMBManager::auth() const {
    const Locked locked;
    return m_auth;
}
void QZSMBManager::setConfig(std::optional<QZSMBConfig> config) {
    const Locked locked;
    m_config = std::move(config);
}
std::optional<QZSMBConfig> QZSMBManager::config() const {
    const Locked locked;
    return m_config;
}
bool QZSMBManager::isConnected() const {
    const Locked locked;
    return m_ctx != nullptr && !m_disconnectPending;
}
SMBCCTX* QZSMBManager::smbClientContext() const {
    const Locked locked;
    return m_disconnectPending ? nullptr : m_ctx;
}

// Called by the library inside a call made under s_clientLock, so the credentials are stable.
void QZSMBManager::authCallback(SMBCCTX* ctx, const char*, const char*, char* wg, int wglen,
                                char* un, int unlen, char* pw, int pwlen) {
    auto* self = static_cast<QZSMBManager*>(smbc_getOptionUserData(ctx));
    if (!self || !self->m_auth) return;
    const QZSMBAuth& auth = *self->m_auth;
    const std::string& user = orEmpty(auth.username);
    copyCut(un, unlen, user.empty() ? std::string("guest") : user);
    copyCut(pw, pwlen, orEmpty(auth.password));
    copyCut(wg, wglen, orEmpty(auth.workgroup));
}

void QZSMBManager::applyConfigLocked(SMBCCTX* ctx) {
    const QZSMBConfig& c = *m_config;
    smbc_setTimeout(ctx, static_cast<int>(c.timeout));
    smbc_setDebug(ctx, static_cast<int>(c.debugLevel));
    smbc_setOptionDebugToStderr(ctx, c.debugToStderr);
    smbc_setOptionFullTimeNames(ctx, c.fullTimeNames);
    smbc_setOptionOpenShareMode(ctx, static_cast<smbc_share_mode>(c.shareMode));
    smbc_setOptionSmbEncryptionLevel(ctx, static_cast<smbc_smb_encrypt_level>(c.encryptionLevel));
    smbc_setOptionCaseSensitive(ctx, c.caseSensitive);
    smbc_setOptionBrowseMaxLmbCount(ctx, static_cast<int>(c.browseMaxLmbCount));
    smbc_setOptionUrlEncodeReaddirEntries(ctx, c.urlEncodeReaddirEntries);
    smbc_setOptionOneSharePerServer(ctx, c.oneSharePerServer);
    smbc_setOptionUseKerberos(ctx, c.useKerberos);
    smbc_setOptionFallbackAfterKerberos(ctx, c.fallbackAfterKerberos);
    smbc_setOptionNoAutoAnonymousLogin(ctx, c.noAutoAnonymousLogin);
    smbc_setOptionUseCCache(ctx, c.useCCache);
    smbc_setOptionUseNTHash(ctx, c.useNTHash);
    if (!c.netbiosName.empty()) smbc_setNetbiosName(ctx, c.netbiosName.c_str());
    const std::string& workgroup = m_auth ? orEmpty(m_auth->workgroup) : orEmpty({});
    const std::string& user = m_auth ? orEmpty(m_auth->username) : orEmpty({});
    if (!workgroup.empty()) smbc_setWorkgroup(ctx, workgroup.c_str());
    if (!user.empty()) smbc_setUser(ctx, user.c_str());
}

bool QZSMBManager::connect() {
    const Locked locked;
    if (m_ctx) {
        // A disconnect waiting for a transfer is called off by a new connect.
        m_disconnectPending = false;
        return true;
    }
    keepLibraryUpLocked();
    SMBCCTX* ctx = smbc_new_context();
    if (!ctx) return false;
    smbc_setFunctionAuthDataWithContext(ctx, &QZSMBManager::authCallback);
    smbc_setOptionUserData(ctx, this);
    if (!m_config) m_config = QZSMBConfig{};
    applyConfigLocked(ctx);
    // smbc_set_context is never called: nothing here uses the process-wide compatibility API.
    if (!smbc_init_context(ctx)) {
        ORV_LOG(1, kLogModule, "smbc_init_context failed (errno:%d)", errno);
        smbc_free_context(ctx, 0);
        return false;
    }
    m_ctx = ctx;
    m_selfHold = fnd::Ref<QZSMBManager>(this);
    return true;
}

void QZSMBManager::closeContextLocked(fnd::Ref<QZSMBManager>& selfHold) {
    // A polite free purges the cached server connections inside the library's own talloc
    // frame. A context that still has files open is then shut down anyway, since nobody can
    // reach those handles any more.
    if (smbc_free_context(m_ctx, 0) != 0) smbc_free_context(m_ctx, 1);
    m_ctx = nullptr;
    m_disconnectPending = false;
    selfHold = std::move(m_selfHold);
}

void QZSMBManager::disconnect() {
    fnd::Ref<QZSMBManager> selfHold;  // released after the lock, possibly the last reference
    {
        const Locked locked;
        if (!m_ctx) return;
        if (m_leases > 0) {
            m_disconnectPending = true;
            return;
        }
        closeContextLocked(selfHold);
    }
}

bool QZSMBManager::beginTransfer() {
    const Locked locked;
    if (!m_ctx || m_disconnectPending) return false;
    ++m_leases;
    return true;
}

void QZSMBManager::endTransfer() {
    fnd::Ref<QZSMBManager> selfHold;
    {
        const Locked locked;
        if (m_leases > 0) --m_leases;
        if (m_leases == 0 && m_disconnectPending && m_ctx) closeContextLocked(selfHold);
    }
}

std::optional<std::vector<fnd::Ref<QZSMBItem>>> QZSMBManager::fetchContents() {
    return fetchContentsAtPathError(serverPath(), nullptr);
}

std::optional<std::vector<fnd::Ref<QZSMBItem>>> QZSMBManager::fetchContentsAtPathError(
    const std::string& url, fnd::Ref<NSError>* error) {
    const Locked locked;
    SMBCFILE* dir = m_ctx ? smbc_getFunctionOpendir(m_ctx)(m_ctx, url.c_str()) : nullptr;
    if (!dir) {
        int err = m_ctx ? errno : ENOTCONN;
        fnd::setError(error, smb::makeError(smb::errorCodeFromErrno(err),
                                            "Unable open dir:%@ (errno:%d)", url, err));
        return std::nullopt;
    }
    std::vector<fnd::Ref<QZSMBItem>> items;
    if (!listFolderLocked(url, dir, items)) listBrowseLocked(url, dir, items);
    smbc_getFunctionClosedir(m_ctx)(m_ctx, dir);
    return items;
}

// A folder of a share comes with every entry's attributes, so no entry costs a request of its
// own. False when the listing held no entry at all, not even "." (a server's or a
// workgroup's listing).
bool QZSMBManager::listFolderLocked(const std::string& url, SMBCFILE* dir,
                                    std::vector<fnd::Ref<QZSMBItem>>& items) {
    bool any = false;
    struct stat st {};
    while (const libsmb_file_info* info = smbc_getFunctionReaddirPlus2(m_ctx)(m_ctx, dir, &st)) {
        any = true;
        if (!info->name || isHiddenEntry(info->name)) continue;
        const std::string child = smb::childURL(url, info->name);
        if (S_ISDIR(st.st_mode))
            items.push_back(
                QZSMBDirectory::directoryWithTypePathStat(QZSMBItem::kDir, child, statRecord(st)));
        else
            items.push_back(
                QZSMBItem::itemWithTypePathStat(QZSMBItem::kFile, child, statRecord(st)));
    }
    return any;
}

// Workgroups, servers and shares, each share stat'ed.
void QZSMBManager::listBrowseLocked(const std::string& url, SMBCFILE* dir,
                                    std::vector<fnd::Ref<QZSMBItem>>& items) {
    while (struct smbc_dirent* entry = smbc_getFunctionReaddir(m_ctx)(m_ctx, dir)) {
        if (isHiddenEntry(entry->name)) continue;
        const int64_t type = entry->smbc_type;
        if (type == QZSMBItem::kWorkgroup || type == QZSMBItem::kServer) {
            items.push_back(QZSMBItem::itemWithTypePathStat(
                type, "smb://" + smb::encodePathComponent(entry->name), std::nullopt));
            continue;
        }
        const std::string child = smb::childURL(url, entry->name);
        switch (type) {
            case QZSMBItem::kFileShare:
            case QZSMBItem::kIpcShare:
            case QZSMBItem::kDir:
                items.push_back(
                    QZSMBDirectory::directoryWithTypePathStat(type, child, statLocked(child)));
                break;
            case QZSMBItem::kPrinterShare:
            case QZSMBItem::kCommsShare:
            case QZSMBItem::kFile:
            case QZSMBItem::kLink:
                items.push_back(
                    QZSMBItem::itemWithTypePathStat(QZSMBItem::kFile, child, statLocked(child)));
                break;
            default:
                break;
        }
    }
}

std::optional<QZSMBItemStat> QZSMBManager::statAtPath(const std::string& url) {
    const Locked locked;
    return statLocked(url);
}

std::optional<QZSMBItemStat> QZSMBManager::statLocked(const std::string& url) {
    if (!m_ctx) return std::nullopt;
    struct stat st {};
    if (smbc_getFunctionStat(m_ctx)(m_ctx, url.c_str(), &st) < 0) return std::nullopt;
    return statRecord(st);
}

fnd::Ref<QZSMBItem> QZSMBManager::createFolderAtPathError(const std::string& url,
                                                          fnd::Ref<NSError>* error) {
    const Locked locked;
    const char* kReason = "Unable mkdir:%@ (errno:%d)";
    if (!m_ctx || smbc_getFunctionMkdir(m_ctx)(m_ctx, url.c_str(), 0) < 0) {
        int err = m_ctx ? errno : ENOTCONN;
        fnd::setError(error, smb::makeError(smb::errorCodeFromErrno(err), kReason, url, err));
        return nullptr;
    }
    auto st = statLocked(url);
    if (!st) {
        fnd::setError(error, smb::makeError(QZSMBErrorUnknown, kReason, url, 0));
        return nullptr;
    }
    return QZSMBDirectory::directoryWithTypePathStat(QZSMBItem::kDir, url, st);
}

fnd::Ref<QZSMBItem> QZSMBManager::createFileOverwriteError(const std::string& url, bool overwrite,
                                                           fnd::Ref<NSError>* error) {
    const Locked locked;
    const char* kReason = "Unable create:%@ (errno:%d)";
    const int flags = overwrite ? (O_WRONLY | O_CREAT | O_TRUNC) : (O_WRONLY | O_CREAT | O_EXCL);
    SMBCFILE* file = openLocked(url, flags);
    if (!file) {
        int err = m_ctx ? errno : ENOTCONN;
        fnd::setError(error, smb::makeError(smb::errorCodeFromErrno(err), kReason, url, err));
        return nullptr;
    }
    smbc_getFunctionClose(m_ctx)(m_ctx, file);
    auto st = statLocked(url);
    if (!st) {
        fnd::setError(error, smb::makeError(QZSMBErrorUnknown, kReason, url, 0));
        return nullptr;
    }
    return QZSMBDirectory::directoryWithTypePathStat(QZSMBItem::kFile, url, st);
}

fnd::Ref<QZSMBItem> QZSMBManager::renameNewPathError(const std::string& oldURL,
                                                     const std::string& newURL,
                                                     fnd::Ref<NSError>* error) {
    const Locked locked;
    return renameLocked(oldURL, newURL, error);
}

fnd::Ref<QZSMBItem> QZSMBManager::renameNoReplaceNewPathError(const std::string& oldURL,
                                                              const std::string& newURL,
                                                              fnd::Ref<NSError>* error) {
    const Locked locked;
    if (m_ctx) {
        struct stat target {};
        if (smbc_getFunctionStat(m_ctx)(m_ctx, newURL.c_str(), &target) == 0) {
            // The target found is the item itself under another case: the same file id.
            struct stat source {};
            const bool sameItem =
                smb::parentURL(oldURL) == smb::parentURL(newURL) &&
                smbc_getFunctionStat(m_ctx)(m_ctx, oldURL.c_str(), &source) == 0 &&
                source.st_ino == target.st_ino;
            if (!sameItem) {
                fnd::setError(error,
                              smb::makeError(QZSMBErrorItemAlreadyExists,
                                             "Unable rename file:%@ (errno:%d)", oldURL, EEXIST));
                return nullptr;
            }
        }
    }
    return renameLocked(oldURL, newURL, error);
}

fnd::Ref<QZSMBItem> QZSMBManager::renameLocked(const std::string& oldURL, const std::string& newURL,
                                               fnd::Ref<NSError>* error) {
    if (!m_ctx || smbc_getFunctionRename(m_ctx)(m_ctx, oldURL.c_str(), m_ctx, newURL.c_str()) < 0) {
        int err = m_ctx ? errno : ENOTCONN;
        fnd::setError(error, smb::makeError(smb::errorCodeFromErrno(err),
                                            "Unable rename file:%@ (errno:%d)", oldURL, err));
        return nullptr;
    }
    auto st = statLocked(newURL);
    if (!st) {
        fnd::setError(error,
                      smb::makeError(QZSMBErrorUnknown, "Unable create:%@ (errno:%d)", newURL, 0));
        return nullptr;
    }
    const int64_t type = S_ISDIR(st->mode) ? QZSMBItem::kDir : QZSMBItem::kFile;
    return QZSMBDirectory::directoryWithTypePathStat(type, newURL, st);
}

bool QZSMBManager::deleteItemError(const QZSMBItem* item, fnd::Ref<NSError>* error) {
    const Locked locked;
    const std::string path = item ? item->path() : std::string();
    if (!m_ctx || !item) {
        fnd::setError(error, smb::makeError(QZSMBErrorInvalidArg,
                                            "Unable unlink file:%@ (errno:%d)", path, EINVAL));
        return false;
    }
    int err = 0;
    if (smbc_getFunctionUnlink(m_ctx)(m_ctx, path.c_str()) == 0) {
        // Over SMB2 the library answers success for a folder that still holds entries and
        // keeps it: a folder still there goes through the rmdir fallback.
        struct stat st {};
        if (smbc_getFunctionStat(m_ctx)(m_ctx, path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return true;
        err = EISDIR;
    } else {
        err = errno;
    }
    if (err == EISDIR || err == EINVAL) {
        if (smbc_getFunctionRmdir(m_ctx)(m_ctx, path.c_str()) == 0) return true;
        err = errno;
        fnd::setError(error, smb::makeError(smb::errorCodeFromErrno(err),
                                            "Unable rmdir file:%@ (errno:%d)", path, err));
        return false;
    }
    fnd::setError(error, smb::makeError(smb::errorCodeFromErrno(err),
                                        "Unable unlink file:%@ (errno:%d)", path, err));
    return false;
}

SMBCFILE* QZSMBManager::openLocked(const std::string& url, int flags) {
    if (!m_ctx) return nullptr;
    return smbc_getFunctionOpen(m_ctx)(m_ctx, url.c_str(), flags, 0);
}

SMBCFILE* QZSMBManager::openFile(const std::string& url) {
    const Locked locked;
    return openLocked(url, O_RDONLY);
}

SMBCFILE* QZSMBManager::openFileForWrite(const std::string& url) {
    const Locked locked;
    return openLocked(url, O_WRONLY);
}

SMBCFILE* QZSMBManager::createFileExclusive(const std::string& url) {
    const Locked locked;
    return openLocked(url, O_WRONLY | O_CREAT | O_EXCL);
}

int32_t QZSMBManager::readSmbFileWithBufferLength(SMBCFILE* file, uint8_t* buffer, int32_t length) {
    if (!file || !buffer || length <= 0) return -1;
    const Locked locked;
    if (!m_ctx) return -1;
    ssize_t n = smbc_getFunctionRead(m_ctx)(m_ctx, file, buffer, static_cast<size_t>(length));
    return n < 0 ? -1 : static_cast<int32_t>(n);
}

int32_t QZSMBManager::writeSmbFileWithBufferLength(SMBCFILE* file, const uint8_t* buffer,
                                                   int32_t length) {
    if (!file || !buffer || length <= 0) return -1;
    const Locked locked;
    if (!m_ctx) return -1;
    ssize_t n = smbc_getFunctionWrite(m_ctx)(m_ctx, file, buffer, static_cast<size_t>(length));
    if (n < 0) {
        int err = errno;
        auto e = smb::makeErrnoOnlyError(err, "Unable write: (errno:%d)");
        ORV_LOG(1, kLogModule, "err:%d;description%s", err, e->localizedDescription().c_str());
        return -1;
    }
    return static_cast<int32_t>(n);
}

void QZSMBManager::closeFile(SMBCFILE* file) {
    if (!file) return;
    const Locked locked;
    if (m_ctx) smbc_getFunctionClose(m_ctx)(m_ctx, file);
}

int32_t QZSMBManager::readSmbFileAt(SMBCFILE* file, int64_t offset, uint8_t* buffer,
                                    int32_t length) {
    if (!file || !buffer || length <= 0 || offset < 0) return -1;
    const Locked locked;
    if (!m_ctx || smbc_getFunctionLseek(m_ctx)(m_ctx, file, offset, SEEK_SET) < 0) return -1;
    ssize_t n = smbc_getFunctionRead(m_ctx)(m_ctx, file, buffer, static_cast<size_t>(length));
    return n < 0 ? -1 : static_cast<int32_t>(n);
}

int32_t QZSMBManager::writeSmbFileAt(SMBCFILE* file, int64_t offset, const uint8_t* buffer,
                                     int32_t length) {
    if (!file || !buffer || length <= 0 || offset < 0) return -1;
    const Locked locked;
    if (!m_ctx || smbc_getFunctionLseek(m_ctx)(m_ctx, file, offset, SEEK_SET) < 0) return -1;
    ssize_t n = smbc_getFunctionWrite(m_ctx)(m_ctx, file, buffer, static_cast<size_t>(length));
    if (n < 0) ORV_LOG(1, kLogModule, "Unable write: (errno:%d)", errno);
    return n < 0 ? -1 : static_cast<int32_t>(n);
}

std::unique_ptr<QZSMBManager::Lane> QZSMBManager::newLane() {
    if (!smb::clientSlotsReady()) return nullptr;
    const Locked locked;
    if (!m_ctx || m_disconnectPending) return nullptr;
    SMBCCTX* ctx = smbc_new_context();
    if (!ctx) return nullptr;
    std::unique_ptr<Lane> lane(new Lane(ctx, m_auth));
    smbc_setFunctionAuthDataWithContext(ctx, &Lane::authCallback);
    smbc_setOptionUserData(ctx, lane.get());
    applyConfigLocked(ctx);
    if (!smbc_init_context(ctx)) {
        smbc_free_context(ctx, 0);
        lane->m_ctx = nullptr;
        return nullptr;
    }
    smbc_setFunctionRead(ctx, smbc_getFunctionRead(m_ctx));
    smbc_setFunctionWrite(ctx, smbc_getFunctionWrite(m_ctx));
    smbc_setFunctionLseek(ctx, smbc_getFunctionLseek(m_ctx));
    return lane;
}

std::unique_ptr<QZSMBManager::Lane> QZSMBManager::openLane(const std::string& url, int flags) {
    std::unique_ptr<Lane> lane = newLane();
    return lane && lane->open(url, flags) ? std::move(lane) : nullptr;
}

void QZSMBManager::Lane::authCallback(SMBCCTX* ctx, const char*, const char*, char* wg, int wglen,
                                      char* un, int unlen, char* pw, int pwlen) {
    const auto* self = static_cast<const Lane*>(smbc_getOptionUserData(ctx));
    if (!self || !self->m_auth) return;
    const std::string& user = orEmpty(self->m_auth->username);
    copyCut(un, unlen, user.empty() ? std::string("guest") : user);
    copyCut(pw, pwlen, orEmpty(self->m_auth->password));
    copyCut(wg, wglen, orEmpty(self->m_auth->workgroup));
}

// Connecting takes round trips and a logon: in the lanes' role, so that the manager's context
// goes on reading meanwhile.
bool QZSMBManager::Lane::open(const std::string& url, int flags) {
    if (m_file) return true;
    const std::lock_guard<std::mutex> lock(s_laneLock);
    const smb::ClientRoleScope role(smb::ClientRole::Lanes);
    m_file = smbc_getFunctionOpen(m_ctx)(m_ctx, url.c_str(), flags, 0);
    if (!m_file)
        ORV_LOG(1, kLogModule, "no second connection for %s (errno:%d)", url.c_str(), errno);
    return m_file != nullptr;
}

QZSMBManager::Lane::~Lane() {
    if (!m_ctx) return;
    const Locked locked;
    if (m_file) smbc_getFunctionClose(m_ctx)(m_ctx, m_file);
    if (smbc_free_context(m_ctx, 0) != 0) smbc_free_context(m_ctx, 1);
}

int32_t QZSMBManager::Lane::readAt(int64_t offset, uint8_t* buffer, int32_t length) {
    if (!m_file || !buffer || length <= 0 || offset < 0) return -1;
    const std::lock_guard<std::mutex> lock(s_laneLock);
    const smb::ClientRoleScope role(smb::ClientRole::Lanes);
    if (smbc_getFunctionLseek(m_ctx)(m_ctx, m_file, offset, SEEK_SET) < 0) return -1;
    ssize_t n = smbc_getFunctionRead(m_ctx)(m_ctx, m_file, buffer, static_cast<size_t>(length));
    return n < 0 ? -1 : static_cast<int32_t>(n);
}

int32_t QZSMBManager::Lane::writeAt(int64_t offset, const uint8_t* buffer, int32_t length) {
    if (!m_file || !buffer || length <= 0 || offset < 0) return -1;
    const std::lock_guard<std::mutex> lock(s_laneLock);
    const smb::ClientRoleScope role(smb::ClientRole::Lanes);
    if (smbc_getFunctionLseek(m_ctx)(m_ctx, m_file, offset, SEEK_SET) < 0) return -1;
    ssize_t n = smbc_getFunctionWrite(m_ctx)(m_ctx, m_file, buffer, static_cast<size_t>(length));
    return n < 0 ? -1 : static_cast<int32_t>(n);
}
