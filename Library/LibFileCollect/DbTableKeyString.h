// DbTableKeyString: one history record, a key/value table of its own in the database its
// definition names. Every operation runs its statement on the process's one handle of that
// database (HistoryConnection), under the handle's lock, so objects on separate queues take
// turns; one object, one thread at a time. Several operations run as one transaction inside a
// HistoryTransaction. A failed statement prints its operation, the error code and message; a
// write then answers false. A file another process is writing is waited for a few seconds.
#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Library/LibFileCollect/DbTableDefs.h"
#include "Library/LibFileCollect/HistoryConnection.h"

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
    // Every (key, value) row in one statement; none when the table cannot be read.
    std::optional<std::vector<std::pair<std::string, std::string>>> getAllPairs();
    void dumpAll();

private:
    // The locked database and the table's name, or none (after printing why).
    HistoryConnection::Lock Open(std::string& table);
    // Runs one write on the open database; false, after printing why, when it fails.
    static bool Write(SqliteDatabase& db, int operation, const std::string& sql,
                      std::initializer_list<std::string> params);
    static void ReportFailure(int operation, const SqliteDatabase& db);

    std::shared_ptr<const DbTableKeyStringDef> m_tableDef;
    std::optional<std::string> m_dbPath;
};
