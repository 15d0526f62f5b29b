// SqliteDatabase: the thin SQLite access layer of the history tables. Every key and value
// goes in as a bound parameter; the statement text itself is the caller's fixed text.
// Statements are prepared once and kept (a bounded number) for the next run of the same text.
// One object, one thread at a time; the handle closes with the object. A file another handle
// has locked is waited for a few seconds before a statement fails as busy.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

class SqliteDatabase {
public:
    enum class OpenMode { kExisting, kCreate };

    SqliteDatabase() = default;
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // kCreate makes the file (and its folders) when missing. A file there that is not a
    // whole database is kept aside (fnd::DamagedFiles) and its readable rows are copied into
    // a new one at path; false, with nothing written, when it cannot be moved aside.
    bool Open(const std::string& path, OpenMode mode);
    void Close();

    // One statement with its parameters bound in order; false when it fails.
    bool Execute(const std::string& sql, std::initializer_list<std::string> params = {});

    // Reads a row's columns by position or by name; text, empty for NULL or no such column.
    class Row {
    public:
        explicit Row(sqlite3_stmt* statement) : m_statement(statement) {}
        std::string Text(int column) const;
        std::string Text(const std::string& name) const;

    private:
        sqlite3_stmt* m_statement;
    };
    // Runs a query and calls `onRow` per row until it returns false; false when it fails.
    bool Query(const std::string& sql, std::initializer_list<std::string> params,
               const std::function<bool(const Row&)>& onRow);

    bool HadError() const { return m_errorCode != 0; }
    int ErrorCode() const { return m_errorCode; }
    const std::string& ErrorMessage() const { return m_errorMessage; }

private:
    // Opens and checks every page; false (the handle closed) for a file that is no whole
    // database.
    bool OpenChecked(const std::string& path, OpenMode mode);
    // Tables and rows of the kept damaged file that can be read, into this one.
    void CopyReadableTables(const std::string& keptPath);
    // A kept statement, reset and with `params` bound; a fresh one when the kept one is still
    // running (a statement run from inside another's rows). None after recording why.
    sqlite3_stmt* Prepare(const std::string& sql, std::initializer_list<std::string> params);
    // Resets a kept statement for its next run; finalises any other.
    void Finish(sqlite3_stmt* statement);
    void RecordError();

    sqlite3* m_db = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> m_statements;
    int m_errorCode = 0;
    std::string m_errorMessage;
};
