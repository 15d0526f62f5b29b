// History tables: what loading a history costs through the record operations (each opens the
// database, whose schema grows by one table per record), printed beside the floor of reading
// the same rows from one table with one prepared statement over one open database. The loads
// run on a serial queue, as the views run them; the main queue's worst delay meanwhile is
// printed against its 50 ms target.
//   history_tables_bench
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Library/LibFileCollect/DbTableKeyString.h"
#include "Library/LibFileCollect/SqliteDatabase.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/UUID.h"

namespace {

using Clock = std::chrono::steady_clock;
double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

const char* const kCastKeys[] = {"FileName",  "FilePath",     "FileAttribute", "FileSize",
                                 "FileCount", "FileProgress", "FileStateInt",  "FileDate"};
const char* const kCollectKeys[] = {"FilePath", "FileName", "FileStudentMac", "FileDate"};

// Writes `count` records in one transaction (the setup is not what is measured), and the
// same rows into the one-table layout of the floor.
template <size_t N>
std::vector<std::string> Fill(const std::string& path, const std::string& floorPath,
                              const char* head, const char* const (&keys)[N], size_t count) {
    SqliteDatabase db, flat;
    if (!db.Open(path, SqliteDatabase::OpenMode::kCreate) ||
        !flat.Open(floorPath, SqliteDatabase::OpenMode::kCreate))
        std::exit(1);
    db.Execute("BEGIN");
    flat.Execute("BEGIN");
    flat.Execute("CREATE TABLE history (Record TEXT, Key TEXT, Value TEXT)");
    std::vector<std::string> uuids;
    for (size_t i = 0; i < count; ++i) {
        std::string uuid = NSUUID::UUID()->UUIDString();
        std::string table = head + uuid;
        for (char& c : table)
            if (c == '-') c = '_';
        db.Execute("CREATE TABLE " + table + " (Key TEXT PRIMARY KEY, Value TEXT)");
        for (const char* key : keys) {
            db.Execute("INSERT INTO " + table + " (Key, Value) VALUES (?, ?)",
                       {key, "value of " + uuid});
            flat.Execute("INSERT INTO history VALUES (?, ?, ?)", {uuid, key, "value " + uuid});
        }
        uuids.push_back(uuid);
    }
    db.Execute("COMMIT");
    flat.Execute("COMMIT");
    return uuids;
}

// Reads every key of the last `lastRecords` records through the record operations.
template <size_t N, class Def>
size_t LoadThroughOperations(const std::string& path, const char* const (&keys)[N],
                             size_t lastRecords,
                             const std::function<std::shared_ptr<Def>()>& make) {
    auto tables = DbTableKeyString::getAllTablesFromDbFile(path);
    if (!tables) return 0;
    size_t start = tables->size() > lastRecords ? tables->size() - lastRecords : 0;
    size_t values = 0;
    for (size_t i = start; i < tables->size(); ++i) {
        auto def = make();
        def->initWithUuid(*Def::getUuidFromTableName((*tables)[i]));
        DbTableKeyString record(def, false);
        for (const char* key : keys) values += !record.getValue(key, "").empty();
    }
    return values;
}

size_t LoadFloor(const std::string& path, size_t lastRecords, size_t keysPerRecord) {
    SqliteDatabase db;
    if (!db.Open(path, SqliteDatabase::OpenMode::kExisting)) return 0;
    size_t values = 0;
    db.Query("SELECT Key, Value FROM history WHERE rowid > (SELECT max(rowid) FROM history) - ?",
             {std::to_string(lastRecords * keysPerRecord)}, [&](const SqliteDatabase::Row& row) {
                 values += !row.Text(1).empty();
                 return true;
             });
    return values;
}

constexpr double kProbeSeconds = 0.01;
constexpr double kTargetDelayMs = 50;

// A main-queue block due every 10 ms; the worst lateness while the loads run.
struct MainQueueProbe {
    double worstMs = 0;
    void Arm() {
        const auto due = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                            std::chrono::duration<double>(kProbeSeconds));
        DispatchQueue::main().asyncAfter(kProbeSeconds, [this, due] {
            worstMs = std::max(worstMs, MsSince(due));
            Arm();
        });
    }
};

void RunLoads(const std::string& root) {
    for (size_t count : {100u, 1000u}) {
        const std::string teacher = "teacher" + std::to_string(count);
        const std::string castDb = root + "/" + teacher + "/FileCastDB";
        const auto uuids = Fill(castDb, root + "/castfloor" + std::to_string(count),
                                DbTableFileCastDef::TABLE_HEAD, kCastKeys, count);
        auto start = Clock::now();
        const size_t values = LoadThroughOperations<8, DbTableFileCastDef>(
            castDb, kCastKeys, count,
            [&] { return std::make_shared<DbTableFileCastDef>(root, teacher); });
        const double operationsMs = MsSince(start);
        start = Clock::now();
        LoadFloor(root + "/castfloor" + std::to_string(count), count, std::size(kCastKeys));
        std::printf(
            "distribution: %zu records (%zu values) through the operations %.1f ms, "
            "one prepared statement %.2f ms\n",
            count, values, operationsMs, MsSince(start));

        auto def = std::make_shared<DbTableFileCastDef>(root, teacher);
        def->initWithUuid(uuids.front());
        DbTableKeyString record(def, false);
        start = Clock::now();
        constexpr int kRepeats = 50;
        for (int i = 0; i < kRepeats; ++i) record.getValue("FileName", "");
        std::printf("one operation at %zu tables: %.3f ms\n", count, MsSince(start) / kRepeats);

        const std::string mac = count == 100 ? "0011223344aa" : "0011223344bb";
        const std::string collectDb = root + "/FileCollectionDB/" + mac + "/FileCollectDB";
        Fill(collectDb, root + "/collectfloor" + std::to_string(count),
             DbTableFileCollectDef::TABLE_HEAD, kCollectKeys, count);
        start = Clock::now();
        LoadThroughOperations<4, DbTableFileCollectDef>(collectDb, kCollectKeys, 25, [&] {
            auto d = std::make_shared<DbTableFileCollectDef>(root);
            d->setDbName(mac);
            return d;
        });
        const double pageMs = MsSince(start);
        start = Clock::now();
        LoadFloor(root + "/collectfloor" + std::to_string(count), 25, std::size(kCollectKeys));
        std::printf(
            "collection: one page of 25 out of %zu through the operations %.1f ms, "
            "one prepared statement %.2f ms\n",
            count, pageMs, MsSince(start));
    }
}

}  // namespace

int main() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure shows as it comes: the run is long
    char pattern[] = "/tmp/history-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 1;
    const std::string root = pattern;

    fnd::MainLoop::initialize();
    MainQueueProbe probe;
    probe.Arm();
    fnd::Ref<DispatchQueue> serialQueue = DispatchQueue::create("serialQueue");
    serialQueue->async([&] {
        RunLoads(root);
        fnd::MainLoop::stop();
    });
    fnd::MainLoop::run();
    std::printf("main queue worst delay while loading: %.2f ms (target < %.0f ms, ratio %.2f)\n",
                probe.worstMs, kTargetDelayMs, probe.worstMs / kTargetDelayMs);
    std::filesystem::remove_all(root);
    return 0;
}
