// QZSMBManager: one libsmbclient context and the synchronous file operations on a share
// (list, stat, mkdir, create, rename, delete, open/read/write/close).
// Owned by a cloud-disk browser; a connected manager also holds itself (the context's user
// data) until disconnect. Any thread may call it: every use of the context is serialised by
// the manager's mutex, so one context is never used by two threads at once, and made in the
// contexts' role (smb::ClientRoleScope). A transfer takes
// a lease (beginTransfer/endTransfer); disconnect during a lease only marks the context, which
// closes when the last lease ends, on the transfer's thread. A transfer may also open lanes:
// further connections of its own to the share, used without the manager's lock.
#pragma once

#include "Library/LibSmb/QZSMBItem.h"
#include "Library/LibSmb/SmbClientSlots.h"
#include "Platform/Foundation/Error.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct _SMBCCTX;
struct _SMBCFILE;
using SMBCFILE = struct _SMBCFILE;

class QZSMBManager : public NSObject {
public:
    QZSMBManager();
    ~QZSMBManager() override;
    QZSMBManager* init() { return this; }

    void setServerPath(std::string url);
    std::string serverPath() const;
    void setAuth(std::optional<QZSMBAuth> auth);
    std::optional<QZSMBAuth> auth() const;
    void setConfig(std::optional<QZSMBConfig> config);
    std::optional<QZSMBConfig> config() const;
    bool isConnected() const;

    bool connect();
    void disconnect();

    // A folder's entries carry the attributes its listing brought (one request for the whole
    // folder); a server's shares are stat'ed one by one.
    std::optional<std::vector<fnd::Ref<QZSMBItem>>> fetchContents();
    std::optional<std::vector<fnd::Ref<QZSMBItem>>> fetchContentsAtPathError(
        const std::string& url, fnd::Ref<NSError>* error);
    std::optional<std::vector<fnd::Ref<QZSMBItem>>> openSMBDirectoryError(
        const std::string& url, fnd::Ref<NSError>* error) {
        return fetchContentsAtPathError(url, error);
    }
    std::optional<QZSMBItemStat> statAtPath(const std::string& url);
    fnd::Ref<QZSMBItem> createFolderAtPathError(const std::string& url, fnd::Ref<NSError>* error);
    fnd::Ref<QZSMBItem> createFileOverwriteError(const std::string& url, bool overwrite,
                                                 fnd::Ref<NSError>* error);
    // Replaces an existing target (the uploader's temporary file takes its place this way).
    fnd::Ref<QZSMBItem> renameNewPathError(const std::string& oldURL, const std::string& newURL,
                                           fnd::Ref<NSError>* error);
    // Refuses an existing target (QZSMBErrorItemAlreadyExists), which a case-insensitive share
    // also finds under another case; only a case-only rename of the item itself passes. The
    // check and the rename run under one lock of this context, not against other clients.
    fnd::Ref<QZSMBItem> renameNoReplaceNewPathError(const std::string& oldURL,
                                                    const std::string& newURL,
                                                    fnd::Ref<NSError>* error);
    bool deleteItemError(const QZSMBItem* item, fnd::Ref<NSError>* error);

    SMBCFILE* openFile(const std::string& url);
    SMBCFILE* openFileForWrite(const std::string& url);
    // Write-only, created exclusively: the transfers' own create (no error value is made).
    SMBCFILE* createFileExclusive(const std::string& url);
    int32_t readSmbFileWithBufferLength(SMBCFILE* file, uint8_t* buffer, int32_t length);
    int32_t writeSmbFileWithBufferLength(SMBCFILE* file, const uint8_t* buffer, int32_t length);
    void closeFile(SMBCFILE* file);
    // At `offset` of a handle of this context, as the calls above.
    int32_t readSmbFileAt(SMBCFILE* file, int64_t offset, uint8_t* buffer, int32_t length);
    int32_t writeSmbFileAt(SMBCFILE* file, int64_t offset, const uint8_t* buffer, int32_t length);

    // One more connection to the share holding one file open, so that a transfer keeps a
    // request out on it while another is out on this context. Made like this context (its
    // credentials, options and read, write and seek operations, whoever set them); its
    // connecting, reads and writes run in the lanes' role, one lane's at a time, without the
    // manager's lock, beside the contexts' calls. Made and closed under the lock; it must end
    // before the transfer's lease does.
    class Lane {
    public:
        ~Lane();
        Lane(const Lane&) = delete;
        Lane& operator=(const Lane&) = delete;
        // Connects and opens `url` with `flags` (O_RDONLY or O_WRONLY); false when it cannot.
        bool open(const std::string& url, int flags);
        int32_t readAt(int64_t offset, uint8_t* buffer, int32_t length);
        int32_t writeAt(int64_t offset, const uint8_t* buffer, int32_t length);

    private:
        friend class QZSMBManager;
        Lane(_SMBCCTX* ctx, std::optional<QZSMBAuth> auth) : m_ctx(ctx), m_auth(std::move(auth)) {}
        static void authCallback(_SMBCCTX* ctx, const char* server, const char* share, char* wg,
                                 int wglen, char* un, int unlen, char* pw, int pwlen);
        _SMBCCTX* m_ctx;
        SMBCFILE* m_file = nullptr;
        // The manager's credentials when it was made: the connection is made without its lock.
        std::optional<QZSMBAuth> m_auth;
    };
    // A lane not yet connected; nullptr when the client library cannot run two calls at once
    // (smb::clientSlotsReady) or when disconnected. Quick: it sends nothing.
    std::unique_ptr<Lane> newLane();
    // newLane, opened; nullptr when either fails.
    std::unique_ptr<Lane> openLane(const std::string& url, int flags);

    // Transfers hold a lease while they use a handle of this manager.
    bool beginTransfer();
    void endTransfer();

    // The libsmbclient context, or nullptr.
    _SMBCCTX* smbClientContext() const;

private:
    static void authCallback(_SMBCCTX* ctx, const char* server, const char* share, char* wg,
                             int wglen, char* un, int unlen, char* pw, int pwlen);
    void applyConfigLocked(_SMBCCTX* ctx);
    std::optional<QZSMBItemStat> statLocked(const std::string& url);
    bool listFolderLocked(const std::string& url, SMBCFILE* dir,
                          std::vector<fnd::Ref<QZSMBItem>>& items);
    void listBrowseLocked(const std::string& url, SMBCFILE* dir,
                          std::vector<fnd::Ref<QZSMBItem>>& items);
    SMBCFILE* openLocked(const std::string& url, int flags);
    fnd::Ref<QZSMBItem> renameLocked(const std::string& oldURL, const std::string& newURL,
                                     fnd::Ref<NSError>* error);
    void closeContextLocked(fnd::Ref<QZSMBManager>& selfHold);

    // Guards every member below and every use of m_ctx, and every lane's open and close. One
    // for the process, as the contexts' role is (smb::clientSlotsReady): only the lanes' reads
    // and writes run beside it, under a lock of their own.
    static inline std::mutex s_clientLock;
    static inline std::mutex s_laneLock;
    // The lock, and the contexts' role for the calls into the library made under it.
    struct Locked {
        std::lock_guard<std::mutex> lock{s_clientLock};
        smb::ClientRoleScope role{smb::ClientRole::Contexts};
    };
    std::string m_serverPath;
    std::optional<QZSMBAuth> m_auth;
    std::optional<QZSMBConfig> m_config;
    _SMBCCTX* m_ctx = nullptr;
    fnd::Ref<QZSMBManager> m_selfHold;  // the context's user-data reference
    int m_leases = 0;
    bool m_disconnectPending = false;
};
