// DbTableKeyString: one history record, a key/value table of its own in the database its
// definition names. Every operation opens the database, runs one statement and closes it, so
// objects on separate queues never share a handle; one object, one thread at a time.
// A failed statement prints its operation, the error code and message; a write then answers
// false. A file another object is writing is waited for a few seconds before that counts.
#pragma once

#include <initializer_list>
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

    // Writes answer false when the database cannot be opened or their statement failed
    // (an insert of a key already present included); callers may ignore the answer.
    bool createTable();  // true when the table exists afterwards
    bool dropTable();    // true when the table is gone afterwards
    bool isTableExist();
    bool insertPair(const std::string& key, const std::string& value);
    bool deletePair(const std::string& key);
    std::optional<std::string> getValue(const std::string& key);
    std::string getValue(const std::string& key, const std::string& fallback);
    bool updatePair(const std::string& key, const std::string& value);
    // With `insert`, a missing key is inserted in the same statement.
    bool updatePair(const std::string& key, const std::string& value, bool insert);
    bool deleteAll();
    void dumpAll();

private:
    // An open database and the table, or none (after printing why).
    bool Open(SqliteDatabase& db, std::string& table);
    // Runs one write on the open database; false, after printing why, when it fails.
    static bool Write(SqliteDatabase& db, int operation, const std::string& sql,
                      std::initializer_list<std::string> params);
    static void ReportFailure(int operation, const SqliteDatabase& db);

    std::shared_ptr<const DbTableKeyStringDef> m_tableDef;
    std::optional<std::string> m_dbPath;
};
