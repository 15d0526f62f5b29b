#include "Library/LibFileCollect/SqliteDatabase.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

#include "Platform/Foundation/DamagedFiles.h"

namespace {
// Objects on other queues open the same file for one short statement each: waiting this long
// for their lock loses no write, while a file held far longer still fails in the end.
constexpr int kBusyTimeoutMs = 5000;
// Statements kept per database: a progress event's few statements on its record stay, while
// a load that prepares one per record does not grow the set without bound.
constexpr size_t kKeptStatements = 64;

// The name as an SQL identifier: double-quoted, inner quotes doubled.
std::string Quoted(const std::string& name) {
    std::string quoted = "\"";
    for (const char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// Whole pages of a file whose header gives this page size; a page the cut went through would
// read as rows of whatever is left of it.
off_t WholePages(off_t size, const uint8_t pageSizeField[2]) {
    // Big-endian; 1 stands for 65536. Anything but a power of two from 512 on is no page size.
    const unsigned field = static_cast<unsigned>(pageSizeField[0]) << 8 | pageSizeField[1];
    const off_t pageSize = field == 1 ? 65536 : field;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) return size;
    return size / pageSize * pageSize;
}

// A copy of the kept file that SQLite can open: a cut file's header still counts the pages it
// lost, and SQLite refuses even its schema then. A header whose page count is marked stale
// (its "valid for" number differs from the change counter) makes SQLite count the file's
// pages instead; the page the cut went through is left out. The kept file itself is never
// touched. Empty when no copy could be made.
std::string ReadableCopy(const std::string& keptPath) {
    // The header's page size, its change counter and the number saying for which change its
    // page count holds.
    constexpr off_t kPageSizeAt = 16;
    constexpr off_t kChangeCounterAt = 24;
    constexpr off_t kValidForAt = 92;
    std::string copy = keptPath + ".reading-XXXXXX";
    const int fd = ::mkostemp(copy.data(), O_CLOEXEC);
    if (fd < 0) return {};
    ::close(fd);
    std::error_code error;
    std::filesystem::copy_file(keptPath, copy, std::filesystem::copy_options::overwrite_existing,
                               error);
    const int out = error ? -1 : ::open(copy.c_str(), O_RDWR | O_CLOEXEC);
    uint8_t counter[4] = {};
    uint8_t pageSize[2] = {};
    struct stat info {};
    bool patched = out >= 0 && ::pread(out, counter, sizeof counter, kChangeCounterAt) == 4 &&
                   ::pread(out, pageSize, sizeof pageSize, kPageSizeAt) == 2 &&
                   ::fstat(out, &info) == 0;
    counter[0] ^= 0xFF;  // any number but the change counter
    patched = patched && ::pwrite(out, counter, sizeof counter, kValidForAt) == 4 &&
              ::ftruncate(out, WholePages(info.st_size, pageSize)) == 0;
    if (out >= 0) ::close(out);
    if (!patched) {
        ::unlink(copy.c_str());
        return {};
    }
    return copy;
}

bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

bool IsNonEmptyFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

}  // namespace

SqliteDatabase::~SqliteDatabase() { Close(); }

bool SqliteDatabase::Open(const std::string& path, OpenMode mode) {
    Close();
    if (OpenChecked(path, mode)) return true;
    // A file that is there but is no whole database is not written over: it goes aside and
    // what can be read of it moves into a new one at its path. So does anything else in its
    // place that cannot be opened (a folder, a file the console may not read), as the other
    // stores do.
    const bool damaged =
        (m_errorCode == SQLITE_CORRUPT || m_errorCode == SQLITE_NOTADB) && IsNonEmptyFile(path);
    const bool unopenable = m_errorCode == SQLITE_CANTOPEN && Exists(path);
    if (!damaged && !unopenable) return false;
    const std::string kept = fnd::DamagedFiles::keepAside(path, "A history database");
    if (kept.empty() || !OpenChecked(path, OpenMode::kCreate)) return false;
    CopyReadableTables(kept);
    m_errorCode = 0;
    m_errorMessage.clear();
    return true;
}

bool SqliteDatabase::OpenChecked(const std::string& path, OpenMode mode) {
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
    ::chmod(path.c_str(), 0600);  // history is the teacher's alone, an older file's too
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    // A garbage file opens lazily, a cut one even reads its schema: only a check of every
    // page tells either apart from a database. The tables are small.
    bool whole = false;
    const bool checked = Query("PRAGMA quick_check(1)", {}, [&](const Row& row) {
        whole = row.Text(0) == "ok";
        return false;
    });
    if (!checked || !whole) {
        if (checked) m_errorCode = SQLITE_CORRUPT;  // a finding, not a failed statement
        Close();
        return false;
    }
    m_errorCode = 0;
    m_errorMessage.clear();
    return true;
}

void SqliteDatabase::CopyReadableTables(const std::string& keptPath) {
    const std::string readable = ReadableCopy(keptPath);
    if (readable.empty()) return;
    // A cut file's schema names tables whose pages it lost, and SQLite refuses the whole schema
    // for one of them; with the schema's checks relaxed each table reads on its own. Only rows
    // are read from the damaged file, never written to it.
    Execute("PRAGMA writable_schema = ON");
    if (!Execute("ATTACH DATABASE ? AS damaged", {readable})) {
        Execute("PRAGMA writable_schema = OFF");
        ::unlink(readable.c_str());
        return;
    }
    std::vector<std::pair<std::string, std::string>> tables;
    // The schema's own rows stay readable up to a page the cut took; the rows before it count.
    Query("SELECT name, sql FROM damaged.sqlite_master WHERE type = 'table'", {},
          [&](const Row& row) {
              tables.emplace_back(row.Text(0), row.Text(1));
              return true;
          });
    for (const auto& [name, sql] : tables) {
        // Only a table's own definition is run, never other text the file may hold.
        if (name.rfind("sqlite_", 0) == 0 || sql.rfind("CREATE TABLE ", 0) != 0) continue;
        // Row by row from the table itself (an index may be what the cut took), so a damaged
        // page loses its own rows only; a table none of whose pages is left is not made.
        std::vector<std::string> rowids;
        const bool allRead = Query("SELECT rowid FROM damaged." + Quoted(name) + " NOT INDEXED", {},
                                   [&](const Row& row) {
                                       rowids.push_back(row.Text(0));
                                       return true;
                                   });
        if ((!allRead && rowids.empty()) || !Execute(sql)) continue;
        const std::string copy = "INSERT INTO main." + Quoted(name) + " SELECT * FROM damaged." +
                                 Quoted(name) + " WHERE rowid = ?";
        for (const std::string& rowid : rowids) Execute(copy, {rowid});
    }
    for (auto& [sql, statement] : m_statements) sqlite3_finalize(statement);
    m_statements.clear();
    Execute("DETACH DATABASE damaged");
    Execute("PRAGMA writable_schema = OFF");
    ::unlink(readable.c_str());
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
