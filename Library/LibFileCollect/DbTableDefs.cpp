#include "Library/LibFileCollect/DbTableDefs.h"

#include <algorithm>
#include <filesystem>

#include "Platform/Foundation/UUID.h"

namespace {
constexpr size_t kUuidLength = 36;
constexpr size_t kMacDigits = 12;

std::optional<std::string> TableNameFor(const char* head, const std::string& uuid) {
    auto parsed = NSUUID::initWithUUIDString(uuid);
    if (!parsed) return std::nullopt;
    std::string text = parsed->UUIDString();  // upper case whatever the caller gave
    std::replace(text.begin(), text.end(), '-', '_');
    return head + text;
}

std::optional<std::string> UuidFromTableName(const std::string& head,
                                             const std::string& tableName) {
    if (tableName.compare(0, head.size(), head) != 0) return std::nullopt;
    std::string text = tableName.substr(head.size());
    std::replace(text.begin(), text.end(), '_', '-');
    return text;
}

bool IsPlainFolderName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}
}  // namespace

bool IsHistoryTableName(const std::string& name) {
    for (const std::string head :
         {DbTableFileCastDef::TABLE_HEAD, DbTableFileCollectDef::TABLE_HEAD}) {
        if (name.size() != head.size() + kUuidLength || name.compare(0, head.size(), head) != 0)
            continue;
        std::string text = name.substr(head.size());
        std::replace(text.begin(), text.end(), '_', '-');
        auto parsed = NSUUID::initWithUUIDString(text);
        if (parsed && parsed->UUIDString() == text) return true;
    }
    return false;
}

DbTableFileCastDef::DbTableFileCastDef(std::string documents, std::string teacherName)
    : m_documents(std::move(documents)), m_teacherName(std::move(teacherName)) {}

bool DbTableFileCastDef::initWithUuid(const std::string& uuid) {
    m_tableName = TableNameFor(TABLE_HEAD, uuid);
    return m_tableName.has_value();
}

std::optional<std::string> DbTableFileCastDef::getDbName() const {
    if (m_documents.empty() || !IsPlainFolderName(m_teacherName)) return std::nullopt;
    return (std::filesystem::path(m_documents) / m_teacherName / "FileCastDB").string();
}

std::optional<std::string> DbTableFileCastDef::getUuidFromTableName(const std::string& tableName) {
    return UuidFromTableName(TABLE_HEAD, tableName);
}

DbTableFileCollectDef::DbTableFileCollectDef(std::string documents)
    : m_documents(std::move(documents)) {}

bool DbTableFileCollectDef::initWithUuid(const std::string& uuid) {
    m_tableName = TableNameFor(TABLE_HEAD, uuid);
    return m_tableName.has_value();
}

bool DbTableFileCollectDef::setDbName(const std::string& mac) {
    const bool valid = !m_documents.empty() && mac.size() == kMacDigits &&
                       std::all_of(mac.begin(), mac.end(), [](char c) {
                           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                       });
    if (!valid) {
        m_dbName.reset();
        return false;
    }
    m_dbName =
        (std::filesystem::path(m_documents) / "FileCollectionDB" / mac / "FileCollectDB").string();
    return true;
}

std::optional<std::string> DbTableFileCollectDef::getUuidFromTableName(
    const std::string& tableName) {
    return UuidFromTableName(TABLE_HEAD, tableName);
}
