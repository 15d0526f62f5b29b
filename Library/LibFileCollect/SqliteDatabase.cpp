#include "Library/LibFileCollect/SqliteDatabase.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

namespace {
// Objects on other queues open the same file for one short statement each: waiting this long
// for their lock loses no write, while a file held far longer still fails in the end.
constexpr int kBusyTimeoutMs = 5000;
// Statements kept per database: a progress event's few statements on its record stay, while
// a load that prepares one per record does not grow the set without bound.
constexpr size_t kKeptStatements = 64;
}  // namespace

SqliteDatabase::~SqliteDatabase() { Close(); }

bool SqliteDatabase::Open(const std::string& path, OpenMode mode) {
    Close();
    int flags = SQLITE_OPEN_READWRITE;
    if (mode == OpenMode::kCreate) {
        flags |= SQLITE_OPEN_CREATE;
        const std::filesystem::path folder = std::filesystem::path(path).parent_path();
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
    }
    if (sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        RecordError();
        Close();
        return false;
    }
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    // A garbage file opens lazily; reading its schema tells it apart from a database.
    if (sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) !=
        SQLITE_OK) {
        RecordError();
        Close();
        return false;
    }
    m_errorCode = 0;
    m_errorMessage.clear();
    return true;
}

void SqliteDatabase::Close() {
    for (const auto& [sql, statement] : m_statements) sqlite3_finalize(statement);
    m_statements.clear();
    if (m_db != nullptr) sqlite3_close(m_db);
    m_db = nullptr;
}

void SqliteDatabase::RecordError() {
    m_errorCode = m_db != nullptr ? sqlite3_errcode(m_db) : SQLITE_CANTOPEN;
    m_errorMessage = m_db != nullptr ? sqlite3_errmsg(m_db) : "unable to open database";
}

sqlite3_stmt* SqliteDatabase::Prepare(const std::string& sql,
                                      std::initializer_list<std::string> params) {
    m_errorCode = 0;
    m_errorMessage.clear();
    if (m_db == nullptr) {
        RecordError();
        return nullptr;
    }
    const auto kept = m_statements.find(sql);
    sqlite3_stmt* statement =
        kept != m_statements.end() && !sqlite3_stmt_busy(kept->second) ? kept->second : nullptr;
    if (statement == nullptr) {
        if (sqlite3_prepare_v2(m_db, sql.c_str(), static_cast<int>(sql.size()), &statement,
                               nullptr) != SQLITE_OK) {
            RecordError();
            return nullptr;
        }
        if (kept == m_statements.end()) {
            if (m_statements.size() >= kKeptStatements) {
                // A running one (an outer query's) stays; it is reset when that query ends.
                std::erase_if(m_statements, [](const auto& entry) {
                    if (sqlite3_stmt_busy(entry.second)) return false;
                    sqlite3_finalize(entry.second);
                    return true;
                });
            }
            m_statements.emplace(sql, statement);
        }
    }
    int index = 1;
    for (const std::string& value : params) {
        if (sqlite3_bind_text(statement, index++, value.data(), static_cast<int>(value.size()),
                              SQLITE_TRANSIENT) != SQLITE_OK) {
            RecordError();
            Finish(statement);
            return nullptr;
        }
    }
    return statement;
}

void SqliteDatabase::Finish(sqlite3_stmt* statement) {
    const auto kept = m_statements.find(sqlite3_sql(statement));
    if (kept == m_statements.end() || kept->second != statement) {
        sqlite3_finalize(statement);
        return;
    }
    // A reset statement holds no lock and no read of a table, so tables stay droppable.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

bool SqliteDatabase::Execute(const std::string& sql, std::initializer_list<std::string> params) {
    sqlite3_stmt* statement = Prepare(sql, params);
    if (statement == nullptr) return false;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) RecordError();
    Finish(statement);
    return rc == SQLITE_DONE;
}

bool SqliteDatabase::Query(const std::string& sql, std::initializer_list<std::string> params,
                           const std::function<bool(const Row&)>& onRow) {
    sqlite3_stmt* statement = Prepare(sql, params);
    if (statement == nullptr) return false;
    const Row row(statement);
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (!onRow(row)) {
            rc = SQLITE_DONE;
            break;
        }
    }
    if (rc != SQLITE_DONE) RecordError();
    Finish(statement);
    return rc == SQLITE_DONE;
}

std::string SqliteDatabase::Row::Text(int column) const {
    if (column < 0 || column >= sqlite3_column_count(m_statement)) return {};
    const unsigned char* text = sqlite3_column_text(m_statement, column);
    if (text == nullptr) return {};
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<size_t>(sqlite3_column_bytes(m_statement, column)));
}

std::string SqliteDatabase::Row::Text(const std::string& name) const {
    const int count = sqlite3_column_count(m_statement);
    for (int i = 0; i < count; ++i) {
        const char* columnName = sqlite3_column_name(m_statement, i);
        if (columnName != nullptr && name == columnName) return Text(i);
    }
    return {};
}
