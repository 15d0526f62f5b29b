#include "View/FileCollect/FileCollectHistory.h"

#include <filesystem>
#include <memory>

#include "Library/LibFileCollect/DbTableKeyString.h"
#include "Library/LibFileCollect/HistoryConnection.h"
#include "Platform/Foundation/String.h"
#include "Platform/Foundation/UUID.h"

namespace fs = std::filesystem;

std::string FileCollectHistory::macKey(const uint8_t* mac) {
    return fnd::stringWithFormat("%02x%02x%02x%02x%02x%02x", mac[0], mac[1], mac[2], mac[3], mac[4],
                                 mac[5]);
}

bool FileCollectHistory::write(const std::string& macKey, const std::string& path,
                               const std::string& studentMac, double now) const {
    std::error_code ec;
    fs::create_directories(fs::path(m_documents) / "FileCollectionDB" / macKey, ec);
    auto def = std::make_shared<DbTableFileCollectDef>(m_documents);
    if (!def->initWithUuid(NSUUID::UUID()->UUIDString()) || !def->setDbName(macKey)) return false;
    DbTableKeyString table(def, true);
    const std::string name = path.empty() ? "" : fs::path(path).filename().string();
    return table.insertPair(def->KEY_FILE_PATH, path) &&
           table.insertPair(def->KEY_FILE_NAME, name) &&
           table.insertPair(def->KEY_FILE_STUDENTMAC, studentMac) &&
           table.insertPair(def->KEY_FILE_DATE, fnd::stringWithFormat("%f", now));
}

std::optional<std::vector<std::string>> FileCollectHistory::tableNames(
    const std::string& macKey) const {
    DbTableFileCollectDef def(m_documents);
    std::error_code ec;
    if (!def.setDbName(macKey) || !fs::exists(*def.getDbName(), ec)) return std::nullopt;
    return DbTableKeyString::getAllTablesFromDbFile(*def.getDbName());
}

std::optional<FileCollectRecord> FileCollectHistory::read(const std::string& macKey,
                                                          const std::string& tableName) const {
    const auto uuid = DbTableFileCollectDef::getUuidFromTableName(tableName);
    if (!uuid) return std::nullopt;
    auto def = std::make_shared<DbTableFileCollectDef>(m_documents);
    if (!def->initWithUuid(*uuid) || !def->setDbName(macKey)) return std::nullopt;
    DbTableKeyString table(def, false);
    FileCollectRecord r;
    r.uuid = *uuid;
    r.name = table.getValue(def->KEY_FILE_NAME, "");
    r.path = table.getValue(def->KEY_FILE_PATH, "");
    r.studentMac = table.getValue(def->KEY_FILE_STUDENTMAC, "");
    r.date = table.getValue(def->KEY_FILE_DATE, "0");
    return r;
}

bool FileCollectHistory::drop(const std::string& macKey, const std::string& uuid) const {
    auto def = std::make_shared<DbTableFileCollectDef>(m_documents);
    if (!def->initWithUuid(uuid) || !def->setDbName(macKey)) return false;
    return DbTableKeyString(def, false).dropTable();
}

size_t FileCollectHistory::dropNaming(const std::string& macKey, const std::string& path) const {
    size_t dropped = 0;
    const auto tables = tableNames(macKey);
    if (!tables) return 0;
    for (const std::string& table : *tables) {
        const auto record = read(macKey, table);
        if (record && record->path == path && drop(macKey, record->uuid)) ++dropped;
    }
    return dropped;
}

void FileCollectHistory::closeIdleHandles() { HistoryConnection::closeIdle(); }

std::optional<std::string> receivedFileInside(const std::string& folder, const std::string& path) {
    if (folder.empty() || path.empty()) return std::nullopt;
    std::error_code ec;
    const fs::path root = fs::canonical(folder, ec);
    if (ec) return std::nullopt;
    const fs::path file = fs::canonical(path, ec);
    if (ec || !fs::is_regular_file(fs::symlink_status(file, ec)) || ec) return std::nullopt;
    // Inside means below the root, component by component, never the root itself.
    auto f = file.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++f)
        if (f == file.end() || *f != *r) return std::nullopt;
    if (f == file.end()) return std::nullopt;
    return file.string();
}
