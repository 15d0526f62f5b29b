#include "Library/LibFileCollect/DbTableKeyString.h"

#include "Library/LibComm/Log.h"
#include "Library/LibFileCollect/HistoryConnection.h"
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
    const HistoryConnection::Lock db =
        HistoryConnection::open(path, SqliteDatabase::OpenMode::kExisting);
    if (!db) return std::nullopt;
    return ListTables(db.db());
}

DbTableKeyString::DbTableKeyString(std::shared_ptr<const DbTableKeyStringDef> definition,
                                   bool createIfNotExist)
    : m_tableDef(std::move(definition)) {
    if (m_tableDef) m_dbPath = m_tableDef->getDbName();
    if (createIfNotExist) createTable();
}

HistoryConnection::Lock DbTableKeyString::Open(std::string& table) {
    const std::optional<std::string> name = m_tableDef ? m_tableDef->getTableName() : std::nullopt;
    HistoryConnection::Lock db;
    if (m_dbPath && name && IsHistoryTableName(*name))
        db = HistoryConnection::open(*m_dbPath, SqliteDatabase::OpenMode::kCreate);
    if (!db) {
        ORV_LOG(2, 6, "history database cannot be opened");
        return {};
    }
    table = *name;
    return db;
}

bool DbTableKeyString::Write(SqliteDatabase& db, int operation, const std::string& sql,
                             std::initializer_list<std::string> params) {
    if (db.Execute(sql, params)) return true;
    ReportFailure(operation, db);
    return false;
}

void DbTableKeyString::ReportFailure(int operation, const SqliteDatabase& db) {
    ORV_LOG(2, 6, "lineNumber:%d, ErrorCode:%d, ErrorMsg:%s", operation, db.ErrorCode(),
            db.ErrorMessage().c_str());
}

bool DbTableKeyString::createTable() {
    std::string table;
    const HistoryConnection::Lock db = Open(table);
    if (!db) return false;
    // IF NOT EXISTS: another object may create the same table between a look and a create.
    return Write(db.db(), kCreateTable,
                 "CREATE TABLE IF NOT EXISTS " + table + " (Key TEXT PRIMARY KEY, Value TEXT)", {});
}

bool DbTableKeyString::dropTable() {
    std::string table;
    const HistoryConnection::Lock db = Open(table);
    if (!db) return false;
    return Write(db.db(), kDropTable, "DROP TABLE IF EXISTS " + table, {});
}

bool DbTableKeyString::isTableExist() {
    const std::optional<std::string> name = m_tableDef ? m_tableDef->getTableName() : std::nullopt;
    if (!m_dbPath || !name || !IsHistoryTableName(*name)) return false;
    const HistoryConnection::Lock db =
        HistoryConnection::open(*m_dbPath, SqliteDatabase::OpenMode::kExisting);
    if (!db) return false;
    // One lookup by name in the schema the handle holds, not a walk over every table.
    bool exists = false;
    db.db().Query("SELECT 1 FROM pragma_table_info(?)", {*name}, [&](const SqliteDatabase::Row&) {
        exists = true;
        return false;
    });
    return exists;
}

bool DbTableKeyString::insertPair(const std::string& key, const std::string& value) {
    std::string table;
    const HistoryConnection::Lock db = Open(table);
    if (!db) return false;
    return Write(db.db(), kInsertPair, "INSERT INTO " + table + " (Key, Value) VALUES (?, ?)",
                 {key, value});
}

bool DbTableKeyString::deletePair(const std::string& key) {
    std::string table;
    const HistoryConnection::Lock db = Open(table);
    if (!db) return false;
    return Write(db.db(), kDeletePair, "DELETE FROM " + table + " WHERE Key=?", {key});
}

std::optional<std::string> DbTableKeyString::getValue(const std::string& key) {
    std::string table;
    const HistoryConnection::Lock db = Open(table);
    if (!db) return std::nullopt;
    std::optional<std::string> value;
    if (!db.db().Query("SELECT Value FROM " + table + " WHERE Key=?", {key},
                       [&](const SqliteDatabase::Row& row) {
                           value = row.Text(0);
                           return false;
                       }))
        ReportFailure(kGetValue, db.db());
    return value;
}

std::string DbTableKeyString::getValue(const std::string& key, const std::string& fallback) {
    std::string table;
    const HistoryConnection::Lock db = Open(table);
    if (!db) return fallback;
    std::string value = fallback;
    if (!db.db().Query("SELECT Value FROM " + table + " WHERE Key=?", {key},
                       [&](const SqliteDatabase::Row& row) {
                           value = row.Text("Value");
                           return false;
                       }))
        ReportFailure(kGetValueDefault, db.db());
    return value;
}

bool DbTableKeyString::updatePair(const std::string& key, const std::string& value) {
    std::string table;
    const HistoryConnection::Lock db = Open(table);
    if (!db) return false;
    return Write(db.db(), kUpdatePair, "UPDATE " + table + " SET Value=? WHERE Key=?",
                 {value, key});
}

bool DbTableKeyString::updatePair(const std::string& key, const std::string& value, bool insert) {
    if (!insert) return updatePair(key, value);
    std::string table;
    const HistoryConnection::Lock db = Open(table);
    if (!db) return false;
    // One statement: a read then an insert could meet a row another object wrote in between.
    return Write(
        db.db(), kUpdatePair,
        "INSERT INTO " + table +
            " (Key, Value) VALUES (?, ?) ON CONFLICT(Key) DO UPDATE SET Value=excluded.Value",
        {key, value});
}

bool DbTableKeyString::deleteAll() {
    std::string table;
    const HistoryConnection::Lock db = Open(table);
    if (!db) return false;
    return Write(db.db(), kDeleteAll, "DELETE FROM " + table, {});
}

std::optional<std::vector<std::pair<std::string, std::string>>> DbTableKeyString::getAllPairs() {
    std::string table;
    const HistoryConnection::Lock db = Open(table);
    if (!db) return std::nullopt;
    std::vector<std::pair<std::string, std::string>> pairs;
    if (!db.db().Query("SELECT Key, Value FROM " + table, {}, [&](const SqliteDatabase::Row& row) {
            pairs.emplace_back(row.Text(0), row.Text(1));
            return true;
        })) {
        ReportFailure(kDumpAll, db.db());
        return std::nullopt;
    }
    return pairs;
}

void DbTableKeyString::dumpAll() {
    std::string table;
    const HistoryConnection::Lock db = Open(table);
    if (!db) return;
    ORV_LOG(kDumpLogLevel, kDumpLogModule, "dumpAll begin");
    if (!db.db().Query("SELECT Key, Value FROM " + table, {}, [](const SqliteDatabase::Row& row) {
            ORV_LOG(kDumpLogLevel, kDumpLogModule, "Key:%s, value:%s", row.Text(0).c_str(),
                    row.Text(1).c_str());
            return true;
        }))
        ReportFailure(kDumpAll, db.db());
    ORV_LOG(kDumpLogLevel, kDumpLogModule, "dumpAll end");
}
