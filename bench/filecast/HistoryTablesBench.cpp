// History tables at class scale. First the record operations: loading a history through them
// (the schema grows by one table per record), beside the floor of reading the same rows from one
// table with one prepared statement over one open database, and the cost of one operation; the
// loads run on a serial queue while a main-queue block due every 10 ms notes the main queue's
// worst delay. Then the file-distribution page's history over 1,000 records: its load on the
// page's serial queue, and the main queue's worst delay while 200 progress events arrive (50
// entries going 0, 50, 100, 200, one event every 5 ms from another thread, as the cast's
// reports come) and are handled as the page handles them: the database work, and the record
// handed back to the main queue for its row (the row itself, a view, is not drawn here).
// Each figure is printed as it is measured, with the figure before each database got one handle
// per process beside it.
//   history_tables_bench
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Library/LibFileCollect/DbTableKeyString.h"
#include "Library/LibFileCollect/SqliteDatabase.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/UUID.h"
#include "View/FileSend/FileCastHistory.h"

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

// Today's figures, measured by this program on the code before each database got one handle
// per process (ci build, a shared machine at load average about 22 on 6 cores, one run).
constexpr double kBeforeOperationsMs[] = {20478.1, 747205.0};  // 100, 1,000 records
constexpr double kBeforeOneOperationMs[] = {2.186, 86.890};    // at 100, 1,000 tables
constexpr double kBeforeLoadingDelayMs = 205.03;
constexpr double kBeforePageLoadMs = 483333.8;
constexpr double kBeforeEventsDelayMs = 104624.4;

void PrintBeside(double beforeMs, double nowMs) {
    std::printf("  before: %.1f ms; now %.2f%% of that\n", beforeMs, 100 * nowMs / beforeMs);
}

constexpr double kProbeSeconds = 0.01;
constexpr double kTargetDelayMs = 50;
// Bound on every wait of the run; today's code needs about a minute for the slowest.
constexpr double kPatienceSeconds = 900;

// A main-queue block due every 10 ms; the worst lateness while it runs.
struct MainQueueProbe {
    double worstMs = 0;
    bool running = true;
    void Arm() {
        const auto due = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                            std::chrono::duration<double>(kProbeSeconds));
        DispatchQueue::main().asyncAfter(kProbeSeconds, [this, due] {
            worstMs = std::max(worstMs, MsSince(due));
            if (running) Arm();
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
        PrintBeside(kBeforeOperationsMs[count == 1000], operationsMs);

        auto def = std::make_shared<DbTableFileCastDef>(root, teacher);
        def->initWithUuid(uuids.front());
        DbTableKeyString record(def, false);
        start = Clock::now();
        constexpr int kRepeats = 50;
        for (int i = 0; i < kRepeats; ++i) record.getValue("FileName", "");
        const double oneMs = MsSince(start) / kRepeats;
        std::printf("one operation at %zu tables: %.3f ms\n", count, oneMs);
        PrintBeside(kBeforeOneOperationMs[count == 1000], oneMs);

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

// As the page handles an event: the write and the read back on its serial queue, the record
// handed to the main queue for the row.
void HandleOnMain(const FileCastHistory& records, DispatchQueue& queue, const std::string& uuid,
                  int64_t percent, std::atomic<size_t>& shown) {
    records.writeThenShow(
        uuid, [uuid, percent](const FileCastHistory& r) { r.applyProgress(uuid, percent, 1000); },
        [&shown](std::optional<FileCastRecord> record) {
            if (record) ++shown;
        },
        [&queue](fnd::Block work) { queue.async(std::move(work)); });
}

// The page's history over `count` records: its load, then the progress events as the page
// handles them.
void RunPage(const std::string& root, size_t count) {
    constexpr size_t kEntries = 50;
    const int64_t kSteps[] = {0, 50, 100, 200};
    const std::string documents = root + "/page";
    const auto uuids = Fill(documents + "/teacher/FileCastDB", root + "/pagefloor",
                            DbTableFileCastDef::TABLE_HEAD, kCastKeys, count);
    const FileCastHistory records(documents, "teacher");
    fnd::Ref<DispatchQueue> queue = DispatchQueue::create("serialQueue");

    auto start = Clock::now();
    std::atomic<size_t> loaded{0};
    queue->async([&] { loaded = records.loadAll(false).size(); });
    fnd::MainLoop::runUntil([&] { return loaded.load() != 0; }, kPatienceSeconds);
    const double loadMs = MsSince(start);
    std::printf("page: %zu records load %.1f ms (%zu loaded; goal under 1%% of before)\n", count,
                loadMs, loaded.load());
    PrintBeside(kBeforePageLoadMs, loadMs);

    MainQueueProbe probe;
    probe.Arm();
    start = Clock::now();
    std::atomic<size_t> shown{0};
    std::atomic<bool> fed{false};
    std::thread feeder([&] {
        for (size_t i = 0; i < kEntries; ++i)
            for (int64_t percent : kSteps) {
                DispatchQueue::main().async([&, uuid = uuids[i], percent] {
                    HandleOnMain(records, *queue, uuid, percent, shown);
                });
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        fed = true;
    });
    const size_t events = kEntries * std::size(kSteps);
    fnd::MainLoop::runUntil([&] { return fed && shown == events; }, kPatienceSeconds);
    const double eventsMs = MsSince(start);
    feeder.join();
    probe.running = false;
    fnd::MainLoop::runUntil([] { return false; }, 2 * kProbeSeconds);  // its last turn
    size_t finished = 0;
    for (size_t i = 0; i < kEntries; ++i) {
        const auto record = records.read(uuids[i]);
        finished += record && record->state == kFileCastSubmitted;
    }
    std::printf(
        "page: %zu progress events with %zu records: main queue worst delay %.1f ms "
        "(target < %.0f ms), all shown after %.0f ms, %zu of %zu entries finished\n",
        events, count, probe.worstMs, kTargetDelayMs, eventsMs, finished, kEntries);
    PrintBeside(kBeforeEventsDelayMs, probe.worstMs);
}

}  // namespace

int main() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure shows as it comes: the run is long
    fnd::MainLoop::initialize();
    char pattern[] = "/tmp/history-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 1;
    const std::string root = pattern;

    MainQueueProbe probe;
    probe.Arm();
    std::atomic<bool> loadsDone{false};
    fnd::Ref<DispatchQueue> serialQueue = DispatchQueue::create("serialQueue");
    serialQueue->async([&] {
        RunLoads(root);
        loadsDone = true;
    });
    fnd::MainLoop::runUntil([&] { return loadsDone.load(); }, kPatienceSeconds);
    probe.running = false;
    std::printf("main queue worst delay while loading: %.2f ms (target < %.0f ms, ratio %.2f)\n",
                probe.worstMs, kTargetDelayMs, probe.worstMs / kTargetDelayMs);
    PrintBeside(kBeforeLoadingDelayMs, probe.worstMs);

    RunPage(root, 1000);
    fnd::MainLoop::runUntil([] { return false; }, 2 * kProbeSeconds);
    std::filesystem::remove_all(root);
    return 0;
}
