#include "Library/LibFileCollect/DbTableKeyString.h"

#include <algorithm>
#include <cstdio>

#include "Library/LibComm/Log.h"
#include "Library/LibFileCollect/SqliteDatabase.h"

namespace {
// Record dumps are diagnostics of the file distribution: its level and module in the shared log.
constexpr unsigned kDumpLogLevel = 3, kDumpLogModule = 10;
// Numbers naming each operation in its failure line.
enum Operation {
    kCreateTable = 85,
    kDropTable = 104,
    kInsertPair = 133,
    kDeletePair = 151,
    kGetValue = 170,
    kGetValueDefault = 195,
    kUpdatePair = 219,
    kDeleteAll = 245,
    kDumpAll = 263,
};

std::optional<std::vector<std::string>> ListTables(SqliteDatabase& db) {
    std::vector<std::string> names;
    const bool ok = db.Query("SELECT name FROM sqlite_master WHERE type=?", {"table"},
                             [&](const SqliteDatabase::Row& row) {
                                 std::string name = row.Text("name");
                                 if (IsHistoryTableName(name)) names.push_back(std::move(name));
                                 return true;
                             });
    if (!ok) return std::nullopt;
    return names;
}
}  // namespace

std::optional<std::vector<std::string>> DbTableKeyString::getAllTablesFromDbFile(
    const std::string& path) {
    SqliteDatabase db;
    if (!db.Open(path, SqliteDatabase::OpenMode::kExisting)) return std::nullopt;
    return ListTables(db);
}

DbTableKeyString::DbTableKeyString(std::shared_ptr<const DbTableKeyStringDef> definition,
                                   bool createIfNotExist)
    : m_tableDef(std::move(definition)) {
    if (m_tableDef) m_dbPath = m_tableDef->getDbName();
    if (createIfNotExist) createTable();
}

bool DbTableKeyString::Open(SqliteDatabase& db, std::string& table) {
    const std::optional<std::string> name = m_tableDef ? m_tableDef->getTableName() : std::nullopt;
    if (!m_dbPath || !name || !IsHistoryTableName(*name) ||
        !db.Open(*m_dbPath, SqliteDatabase::OpenMode::kCreate)) {
        std::printf("db cannot open!\n");
        return false;
    }
    table = *name;
    return true;
}

bool DbTableKeyString::Write(SqliteDatabase& db, int operation, const std::string& sql,
                             std::initializer_list<std::string> params) {
    if (db.Execute(sql, params)) return true;
    ReportFailure(operation, db);
    return false;
}

void DbTableKeyString::ReportFailure(int operation, const SqliteDatabase& db) {
    std::printf("lineNumber:%d, ErrorCode:%d, ErrorMsg:%s\n", operation, db.ErrorCode(),
                db.ErrorMessage().c_str());
}

bool DbTableKeyString::createTable() {
    SqliteDatabase db;
    std::string table;
    if (!Open(db, table)) return false;
    // IF NOT EXISTS: another object may create the same table between a look and a create.
    return Write(db, kCreateTable,
                 "CREATE TABLE IF NOT EXISTS " + table + " (Key TEXT PRIMARY KEY, Value TEXT)", {});
}

bool DbTableKeyString::dropTable() {
    SqliteDatabase db;
    std::string table;
    if (!Open(db, table)) return false;
    return Write(db, kDropTable, "DROP TABLE IF EXISTS " + table, {});
}

bool DbTableKeyString::isTableExist() {
    const std::optional<std::string> name = m_tableDef ? m_tableDef->getTableName() : std::nullopt;
    if (!m_dbPath || !name) return false;
    const auto names = getAllTablesFromDbFile(*m_dbPath);
    return names && std::find(names->begin(), names->end(), *name) != names->end();
}

bool DbTableKeyString::insertPair(const std::string& key, const std::string& value) {
    SqliteDatabase db;
    std::string table;
    if (!Open(db, table)) return false;
    return Write(db, kInsertPair, "INSERT INTO " + table + " (Key, Value) VALUES (?, ?)",
                 {key, value});
}

bool DbTableKeyString::deletePair(const std::string& key) {
    SqliteDatabase db;
    std::string table;
    if (!Open(db, table)) return false;
    return Write(db, kDeletePair, "DELETE FROM " + table + " WHERE Key=?", {key});
}

std::optional<std::string> DbTableKeyString::getValue(const std::string& key) {
    SqliteDatabase db;
    std::string table;
    if (!Open(db, table)) return std::nullopt;
    std::optional<std::string> value;
    if (!db.Query("SELECT Value FROM " + table + " WHERE Key=?", {key},
                  [&](const SqliteDatabase::Row& row) {
                      value = row.Text(0);
                      return false;
                  }))
        ReportFailure(kGetValue, db);
    return value;
}

std::string DbTableKeyString::getValue(const std::string& key, const std::string& fallback) {
    SqliteDatabase db;
    std::string table;
    if (!Open(db, table)) return fallback;
    std::string value = fallback;
    if (!db.Query("SELECT Value FROM " + table + " WHERE Key=?", {key},
                  [&](const SqliteDatabase::Row& row) {
                      value = row.Text("Value");
                      return false;
                  }))
        ReportFailure(kGetValueDefault, db);
    return value;
}

bool DbTableKeyString::updatePair(const std::string& key, const std::string& value) {
    SqliteDatabase db;
    std::string table;
    if (!Open(db, table)) return false;
    return Write(db, kUpdatePair, "UPDATE " + table + " SET Value=? WHERE Key=?", {value, key});
}

bool DbTableKeyString::updatePair(const std::string& key, const std::string& value, bool insert) {
    if (!insert) return updatePair(key, value);
    SqliteDatabase db;
    std::string table;
    if (!Open(db, table)) return false;
    // One statement: a read then an insert could meet a row another object wrote in between.
    return Write(
        db, kUpdatePair,
        "INSERT INTO " + table +
            " (Key, Value) VALUES (?, ?) ON CONFLICT(Key) DO UPDATE SET Value=excluded.Value",
        {key, value});
}

bool DbTableKeyString::deleteAll() {
    SqliteDatabase db;
    std::string table;
    if (!Open(db, table)) return false;
    return Write(db, kDeleteAll, "DELETE FROM " + table, {});
}

void DbTableKeyString::dumpAll() {
    SqliteDatabase db;
    std::string table;
    if (!Open(db, table)) return;
    ORV_LOG(kDumpLogLevel, kDumpLogModule, "dumpAll begin");
    if (!db.Query("SELECT Key, Value FROM " + table, {}, [](const SqliteDatabase::Row& row) {
            ORV_LOG(kDumpLogLevel, kDumpLogModule, "Key:%s, value:%s", row.Text(0).c_str(),
                    row.Text(1).c_str());
            return true;
        }))
        ReportFailure(kDumpAll, db);
    ORV_LOG(kDumpLogLevel, kDumpLogModule, "dumpAll end");
}
