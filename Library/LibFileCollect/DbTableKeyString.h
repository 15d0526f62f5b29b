// DbTableKeyString: one history record, a key/value table of its own in the database its
// definition names. Every operation opens the database, runs one statement and closes it, so
// objects on separate queues never share a handle; one object, one thread at a time.
// A failed statement prints its operation's number, the error code and message and the
// operation ends normally.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Library/LibFileCollect/DbTableDefs.h"

class SqliteDatabase;

class DbTableKeyString {
public:
    // Table names of the database at `path` in creation order; only history table names are
    // listed. None when the database cannot be opened.
    static std::optional<std::vector<std::string>> getAllTablesFromDbFile(const std::string& path);

    DbTableKeyString(std::shared_ptr<const DbTableKeyStringDef> definition, bool createIfNotExist);

    void createTable();
    void dropTable();
    bool isTableExist();
    void insertPair(const std::string& key, const std::string& value);
    void deletePair(const std::string& key);
    std::optional<std::string> getValue(const std::string& key);
    std::string getValue(const std::string& key, const std::string& fallback);
    void updatePair(const std::string& key, const std::string& value);
    void updatePair(const std::string& key, const std::string& value, bool insert);
    void deleteAll();
    void dumpAll();

private:
    // An open database and the table, or none (after printing why).
    bool Open(SqliteDatabase& db, std::string& table);
    static void ReportFailure(int operation, const SqliteDatabase& db);

    std::shared_ptr<const DbTableKeyStringDef> m_tableDef;
    std::optional<std::string> m_dbPath;
};
