// The distribution page's history records: a long history loads in creation order in one go
// with interrupted entries put back, and an event's write runs on the page's queue, its record
// reaching the main queue after it, in the events' order.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Library/LibFileCollect/HistoryConnection.h"
#include "Library/LibFileCollect/SqliteDatabase.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/testing/MainLoopTest.h"
#include "View/FileSend/FileCastHistory.h"

namespace {

class FileCastHistoryTest : public fnd::test::MainLoopTest {
protected:
    FileCastHistory records() const { return FileCastHistory(tempRoot(), "teacher"); }
    std::string uuidOf(const std::string& name) {
        auto made = records().add({name, tempRoot() + "/" + name, false, 1000, 1});
        EXPECT_TRUE(made.has_value()) << name;
        return made ? made->uuid : std::string();
    }
    // The state as a separate handle of the file sees it: only what was committed.
    std::string committedState(const std::string& uuid) {
        SqliteDatabase reader;
        if (!reader.Open(tempRoot() + "/teacher/FileCastDB", SqliteDatabase::OpenMode::kExisting))
            return "no database";
        std::string table = "FILECAST_" + uuid, value = "none";
        for (char& c : table)
            if (c == '-') c = '_';
        reader.Query("SELECT Value FROM " + table + " WHERE Key=?", {"FileStateInt"},
                     [&](const SqliteDatabase::Row& row) {
                         value = row.Text(0);
                         return false;
                     });
        return value;
    }
};

TEST_F(FileCastHistoryTest, ManyRecordsLoadInCreationOrderWithInterruptedOnesReady) {
    constexpr size_t kRecords = 300;
    std::vector<std::string> uuids;
    auto fill = std::make_unique<HistoryTransaction>(tempRoot() + "/teacher/FileCastDB");
    for (size_t i = 0; i < kRecords; ++i) {
        // Names that sort otherwise than they were made.
        uuids.push_back(uuidOf("file" + std::to_string((i * 211) % kRecords)));
        if (i % 100 == 3) records().applyProgress(uuids.back(), 0, 0);
        if (i % 100 == 5) records().applyProgress(uuids.back(), 200, 1000);
    }
    fill.reset();
    const auto running = records().loadAll(true);
    ASSERT_EQ(running.size(), kRecords);
    EXPECT_EQ(running[3].state, kFileCastSubmitting) << "a running cast keeps its entries";

    const auto loaded = records().loadAll(false);
    ASSERT_EQ(loaded.size(), kRecords);
    for (size_t i = 0; i < kRecords; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(loaded[i].uuid, uuids[i]);
        EXPECT_EQ(loaded[i].name, "file" + std::to_string((i * 211) % kRecords));
        EXPECT_EQ(loaded[i].size, "1000");
        const int64_t state = i % 100 == 5 ? kFileCastSubmitted : kFileCastReady;
        EXPECT_EQ(loaded[i].state, state);
        EXPECT_EQ(loaded[i].progress, -1);
        if (i % 100 == 3) EXPECT_EQ(committedState(uuids[i]), "0") << "the repair is written";
    }
}

TEST_F(FileCastHistoryTest, AnEventsWriteRunsOnTheQueueAndItsRecordReachesTheMainQueueAfter) {
    const std::string uuid = uuidOf("a.txt");
    const std::string gone = uuidOf("gone.txt");
    fnd::Ref<DispatchQueue> queue = DispatchQueue::create("serialQueue");
    const auto onQueue = [&](fnd::Block work) { queue->async(std::move(work)); };
    // The queue is held: nothing may be written meanwhile, the main thread included.
    std::promise<void> gate;
    queue->async([opened = gate.get_future().share()] { opened.wait(); });

    std::vector<std::optional<FileCastRecord>> shown;
    const auto show = [&](std::optional<FileCastRecord> record) { shown.push_back(record); };
    for (int64_t percent : {0, 50, 200})
        records().writeThenShow(
            uuid,
            [uuid, percent](const FileCastHistory& r) { r.applyProgress(uuid, percent, 1234); },
            show, onQueue);
    records().drop(gone);
    records().writeThenShow(
        gone, [gone](const FileCastHistory& r) { r.applyProgress(gone, 0, 0); }, show, onQueue);
    runUntilIdle();
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(committedState(uuid), "0") << "written before the queue ran";

    gate.set_value();
    ASSERT_TRUE(waitFor([&] { return shown.size() == 4; })) << "the four records shown";
    ASSERT_TRUE(shown[0] && shown[1] && shown[2]);
    EXPECT_EQ(shown[0]->state, kFileCastSubmitting);
    EXPECT_EQ(shown[0]->progress, 0);
    EXPECT_EQ(shown[1]->progress, 50);
    EXPECT_EQ(shown[2]->state, kFileCastSubmitted);
    EXPECT_EQ(shown[2]->progress, -1);
    EXPECT_EQ(shown[2]->date, 1234);
    EXPECT_EQ(shown[3], std::nullopt) << "a dropped record is neither written nor shown";
    EXPECT_EQ(committedState(uuid), "20");
    queue->sync([] {});
}

TEST_F(FileCastHistoryTest, OutcomesNameWhoMissedAnEntryUntilARepeatReachesThem) {
    const CastRecipient anna{"0a0000000001", "Anna"}, ben{"0a0000000002", "Ben"},
        cleo{"0a0000000003", "Cleo"}, dan{"0a0000000004", "Dan"};
    const std::string uuid = uuidOf("lesson.bin");
    ASSERT_TRUE(records().applyProgress(uuid, 0, 0));
    ASSERT_TRUE(records().applyOutcome(uuid, {anna, cleo, dan}, {ben}));
    ASSERT_TRUE(records().applyProgress(uuid, 200, 1000));
    auto record = records().read(uuid);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->state, kFileCastSubmitted);
    EXPECT_EQ(record->recipients, 4);
    EXPECT_EQ(record->missed, std::vector<CastRecipient>{ben});

    // A repeat to Ben cut short, by a stop or by the end of the process, leaves it sent to
    // the three it reached.
    records().applyProgress(uuid, 0, 0);
    records().applyProgress(uuid, -1, 0);
    EXPECT_EQ(records().read(uuid)->state, kFileCastSubmitted);
    records().applyProgress(uuid, 0, 0);
    EXPECT_EQ(records().loadAll(false).at(0).state, kFileCastSubmitted);
    EXPECT_EQ(records().read(uuid)->missed, std::vector<CastRecipient>{ben});

    // The repeat that reaches him leaves nobody missed, still out of four.
    ASSERT_TRUE(records().applyOutcome(uuid, {ben}, {}));
    record = records().read(uuid);
    EXPECT_EQ(record->recipients, 4);
    EXPECT_TRUE(record->missed.empty());

    // A name keeps to its one line; a record gone takes no outcome.
    const std::string odd = uuidOf("odd.txt");
    ASSERT_TRUE(records().applyOutcome(odd, {}, {{"0a0000000009", "Tab\tand\nline"}}));
    EXPECT_EQ(records().read(odd)->missed,
              (std::vector<CastRecipient>{{"0a0000000009", "Tab and line"}}));
    records().drop(odd);
    EXPECT_FALSE(records().applyOutcome(odd, {anna}, {}));
}

// Each recipient's outcome is written as it becomes known (all lack the entry at the cast's
// start, each has it once its reports pass the end), so a process ending at any point leaves
// exactly who has it: sent to those, or ready again when no one took it, then counted afresh.
TEST_F(FileCastHistoryTest, AnOutcomeWrittenPerRecipientSurvivesTheProcessEndingAtAnyPoint) {
    const CastRecipient anna{"0a0000000001", "Anna"}, ben{"0a0000000002", "Ben"},
        cleo{"0a0000000003", "Cleo"};
    struct Case {
        const char* name;
        std::vector<CastRecipient> took;
        int64_t state;
        std::vector<CastRecipient> missed;
    } cases[] = {
        {"no one took it", {}, kFileCastReady, {}},
        {"one took it", {ben}, kFileCastSubmitted, {anna, cleo}},
        {"all took it", {anna, ben, cleo}, kFileCastSubmitted, {}},
    };
    for (const bool stopped : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (stopped ? ", stopped" : ", process ended"));
            const std::string uuid = uuidOf("lesson.bin");
            ASSERT_TRUE(records().applyProgress(uuid, 0, 0));
            ASSERT_TRUE(records().applyOutcome(uuid, {}, {anna, ben, cleo}));
            for (const CastRecipient& r : c.took)
                ASSERT_TRUE(records().applyOutcome(uuid, {r}, {}));
            if (stopped) ASSERT_TRUE(records().applyProgress(uuid, -1, 0));
            FileCastRecord after;
            for (const FileCastRecord& r : records().loadAll(false))
                if (r.uuid == uuid) after = r;
            EXPECT_EQ(after.state, c.state);
            EXPECT_EQ(after.missed, c.missed);
            EXPECT_EQ(after.recipients, c.state == kFileCastReady ? 0 : 3);
            if (c.state == kFileCastReady) {
                // Its next cast, to two, counts two.
                ASSERT_TRUE(records().applyOutcome(uuid, {}, {anna, ben}));
                EXPECT_EQ(records().read(uuid)->recipients, 2);
            }
            records().drop(uuid);
        }
    }
}

}  // namespace
