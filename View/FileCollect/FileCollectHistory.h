// FileCollectHistory: the received-files records of the members, one "FileCollectDB" per member
// under "FileCollectionDB"/<MAC key>/ in the documents folder, one key/value table per received
// file (path, name, the student's MAC, the date). Every call goes through the process's one
// handle of that database, so the views use it on their background queues. Any thread, one
// call at a time per object.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One record as read, each missing value at its default.
struct FileCollectRecord {
    std::string uuid;
    std::string name;
    std::string path;
    std::string studentMac;
    std::string date = "0";  // seconds since 1970, decimal
};

class FileCollectHistory {
public:
    explicit FileCollectHistory(std::string documents) : m_documents(std::move(documents)) {}

    // 12 lower-case hexadecimal digits of a 6-byte hardware address.
    static std::string macKey(const uint8_t* mac);

    // Writes a record of a received file under a fresh identifier; false when it could not.
    bool write(const std::string& macKey, const std::string& path, const std::string& studentMac,
               double now) const;
    // The member's table names in creation order; none when the member has no database.
    std::optional<std::vector<std::string>> tableNames(const std::string& macKey) const;
    // The record of one table; none for a name that is no history table.
    std::optional<FileCollectRecord> read(const std::string& macKey,
                                          const std::string& tableName) const;
    bool drop(const std::string& macKey, const std::string& uuid) const;
    // Drops every record of the member naming `path`; how many went.
    size_t dropNaming(const std::string& macKey, const std::string& path) const;
    // Closes the databases no call holds now; they open again at the next call.
    static void closeIdleHandles();

private:
    std::string m_documents;
};

// The received file a record names, when it is a regular file inside the received-files
// folder once every link is resolved; none otherwise (the record came from a student).
std::optional<std::string> receivedFileInside(const std::string& folder, const std::string& path);
