// FileCastHistory: the file-distribution page's records in the teacher's "FileCastDB", one
// key/value table per list entry named by the entry's identifier. It reads, adds, updates and
// drops records and applies the cast's events to them; the page turns records into rows.
// Every call goes through the database's one handle of the process, a call's several statements
// in one transaction. The page makes its calls on its serial queue. Any thread; the object
// holds only the folder and the teacher's name.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Library/LibFileCollect/DbTableKeyString.h"
#include "Platform/Foundation/Dispatch.h"

// The entry states stored under "FileStateInt".
enum FileCastState : int64_t {
    kFileCastReady = 0,
    kFileCastSubmitting = 10,
    kFileCastSubmitted = 20,
    kFileCastOpenFailed = 101,
};

// A student as the history names it: the hardware address (12 lower-case hexadecimal
// digits) and the name shown when the outcome was written.
struct CastRecipient {
    std::string mac;
    std::string name;
    bool operator==(const CastRecipient&) const = default;
};

// One record as read, each missing key at its default.
struct FileCastRecord {
    std::string uuid;  // the identifier's text
    std::string name;
    std::string path;
    bool directory = false;
    std::string size = "0";   // bytes, decimal
    std::string count = "0";  // files, decimal
    int64_t progress = -1;    // -1 none, else 0..100
    int64_t state = kFileCastReady;
    double date = 0;                    // finish time, seconds since 1970; 0 when never finished
    int64_t recipients = 0;             // 0 until a cast's outcome is written
    std::vector<CastRecipient> missed;  // recipients without the entry, in the order missed
};

// What a new record is made from.
struct FileCastNewEntry {
    std::string name;
    std::string path;
    bool directory = false;
    int64_t size = 0;
    int32_t count = 0;
};

class FileCastHistory {
public:
    // The database lies in `documents`/`teacherName`/.
    FileCastHistory(std::string documents, std::string teacherName);

    // Every record, in the database's order. With no cast running, a record left submitting
    // (the process ended during a cast) is put back first: to sent when its outcome names
    // recipients that took it, else to ready.
    std::vector<FileCastRecord> loadAll(bool castRunning) const;
    // A new record under a fresh identifier; none when it cannot be written.
    std::optional<FileCastRecord> add(const FileCastNewEntry& entry) const;
    std::optional<FileCastRecord> read(const std::string& uuid) const;
    bool drop(const std::string& uuid) const;
    // The cast could not open the entry's file: it stays unsendable until deleted.
    bool markOpenFailed(const std::string& uuid) const;
    // A progress event (-1 stopped or failed, 0 begins, 1..100, 200 every member has it);
    // `now` is the finish time written for 200. False when the record is gone.
    bool applyProgress(const std::string& uuid, int64_t percent, double now) const;
    // A cast's outcome, as it becomes known: the first names the recipients (a cast's start
    // names all of them as without the entry); a later one (a recipient that took it, a repeat
    // to those who missed it) takes the reached off the missed and adds its missed. False when
    // the record is gone.
    bool applyOutcome(const std::string& uuid, const std::vector<CastRecipient>& reached,
                      const std::vector<CastRecipient>& missed) const;

    // Runs `write` and reads the record back through `onQueue` (a serial queue's thread), then
    // hands the record, none when it is gone, to `show` on the main queue. Calls in a row are
    // shown in their order; the main thread does no database work.
    void writeThenShow(const std::string& uuid, std::function<void(const FileCastHistory&)> write,
                       std::function<void(std::optional<FileCastRecord>)> show,
                       const std::function<void(fnd::Block)>& onQueue) const;

private:
    std::optional<std::string> dbPath() const;
    std::shared_ptr<DbTableFileCastDef> definition(const std::string& uuid) const;
    FileCastRecord readTable(DbTableKeyString& table, const DbTableFileCastDef& keys,
                             const std::string& uuid) const;
    // An entry no recipient took is counted afresh by its next cast.
    static void forgetOutcome(DbTableKeyString& table, const DbTableFileCastDef& keys);

    std::string m_documents;
    std::string m_teacherName;
};
