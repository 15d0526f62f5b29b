// HistoryConnection: the process's one open handle per history database. Every record object,
// on whichever queue, reaches a database through it, so the schema (one table per record) is
// read once per process instead of once per statement, and prepared statements are kept.
// A handle is used under its lock; the lock is recursive, so a transaction may hold it while
// record operations on the same thread run inside it. A database file that was removed or
// replaced is noticed at the next use and opened afresh.
// Any thread.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "Library/LibFileCollect/SqliteDatabase.h"

class HistoryConnection {
public:
    struct Shared;

    // The locked handle of one database, or none (false) when it cannot be opened.
    class Lock {
    public:
        Lock() = default;
        Lock(std::shared_ptr<Shared> shared);
        explicit operator bool() const { return m_shared != nullptr; }
        SqliteDatabase& db() const;

    private:
        friend class HistoryTransaction;
        std::shared_ptr<Shared> m_shared;
        std::unique_lock<std::recursive_mutex> m_lock;
    };

    // kCreate makes the file (and its folders) when missing; kExisting answers none then.
    static Lock open(const std::string& path, SqliteDatabase::OpenMode mode);
    // Closes every handle no one holds now (a later open opens it afresh): a finished
    // collection keeps no file open per student.
    static void closeIdle();
};

// Statements of one database between its construction and its end run as one transaction on
// the calling thread; other threads wait for the database meanwhile. Nested ones join the
// outermost. Nothing happens when the database cannot be opened.
class HistoryTransaction {
public:
    explicit HistoryTransaction(const std::string& path,
                                SqliteDatabase::OpenMode mode = SqliteDatabase::OpenMode::kCreate);
    ~HistoryTransaction();
    HistoryTransaction(const HistoryTransaction&) = delete;
    HistoryTransaction& operator=(const HistoryTransaction&) = delete;

private:
    HistoryConnection::Lock m_lock;
    bool m_outermost = false;
};
