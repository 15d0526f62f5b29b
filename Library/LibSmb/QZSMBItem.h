// Plain records of the SMB layer: an entry of a share (QZSMBItem, with its stat), the library
// options applied at connect (QZSMBConfig) and the credentials (QZSMBAuth).
// Immutable once made by the manager; safe to hand between threads.
#pragma once

#include "Platform/Foundation/Object.h"

#include <cstdint>
#include <optional>
#include <string>

struct QZSMBItemStat {
    int64_t lastModified = 0;  // seconds since 1970
    int64_t lastAccess = 0;
    int64_t creationTime = 0;  // the status-change time
    int64_t size = 0;
    uint16_t mode = 0;  // file-type bits and permissions
};

class QZSMBItem : public NSObject {
public:
    // Directory-entry types as the library reports them.
    enum : int64_t {
        kWorkgroup = 1,
        kServer = 2,
        kFileShare = 3,
        kPrinterShare = 4,
        kCommsShare = 5,
        kIpcShare = 6,
        kDir = 7,
        kFile = 8,
        kLink = 9,
    };

    static fnd::Ref<QZSMBItem> itemWithTypePathStat(int64_t type, std::string path,
                                                    std::optional<QZSMBItemStat> stat);
    void copyFromItem(const QZSMBItem& other);

    int64_t type() const { return m_type; }
    const std::string& path() const { return m_path; }
    const std::optional<QZSMBItemStat>& stat() const { return m_stat; }
    // The last component of the path with its percent escapes decoded (the name to show).
    std::string name() const;
    bool isDirectory() const { return m_type == 3 || m_type == 6 || m_type == 7; }
    std::string description() const override;

protected:
    int64_t m_type = 0;
    std::string m_path;
    std::optional<QZSMBItemStat> m_stat;
};

// A folder-like entry; callers tell folders from files by isDirectory, never by the class.
class QZSMBDirectory : public QZSMBItem {
public:
    static fnd::Ref<QZSMBDirectory> directoryWithTypePathStat(int64_t type, std::string path,
                                                              std::optional<QZSMBItemStat> stat);
};

struct QZSMBConfig {
    uint64_t timeout = 20000;  // ms
    uint64_t debugLevel = 0;
    bool debugToStderr = true;
    bool fullTimeNames = true;
    uint64_t shareMode = 4;  // deny none
    uint64_t encryptionLevel = 0;
    bool caseSensitive = false;
    uint64_t browseMaxLmbCount = 3;
    bool urlEncodeReaddirEntries = false;
    bool oneSharePerServer = false;
    bool useKerberos = false;
    bool fallbackAfterKerberos = true;
    bool noAutoAnonymousLogin = false;
    bool useCCache = false;
    bool useNTHash = false;
    std::string netbiosName;
    std::string workgroup;  // never applied: the credentials carry it
    std::string username;   // never applied: the credentials carry it
};

struct QZSMBAuth {
    std::optional<std::string> workgroup;
    std::optional<std::string> username;
    std::optional<std::string> password;

    // No credentials at all when the user name is absent or empty.
    static std::optional<QZSMBAuth> authWithWorkgroupUsernamePassword(
        std::optional<std::string> workgroup, std::optional<std::string> username,
        std::optional<std::string> password);
};
