// The history tables: names made from identifiers, values stored verbatim through bound
// parameters, tables listed in creation order and only history tables ever used by name.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Library/LibFileCollect/DbTableKeyString.h"
#include "Library/LibFileCollect/HistoryConnection.h"
#include "Library/LibFileCollect/SqliteDatabase.h"

namespace {

constexpr const char* kUuidA = "0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9";
constexpr const char* kUuidB = "11111111-2222-4333-8444-555555555555";
constexpr const char* kUuidC = "99999999-8888-4777-8666-555555555555";

class HistoryTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/history-tables-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    std::shared_ptr<DbTableFileCastDef> CastDef(const std::string& uuid) {
        auto def = std::make_shared<DbTableFileCastDef>(root, "teacher");
        EXPECT_TRUE(def->initWithUuid(uuid));
        return def;
    }
    std::string CastDb() const { return root + "/teacher/FileCastDB"; }

    std::string root;
};

TEST_F(HistoryTablesTest, TableNamesComeFromIdentifiersAndGoBack) {
    DbTableFileCastDef cast(root, "teacher");
    ASSERT_TRUE(cast.initWithUuid("0a1b2c3d-4e5f-4061-8293-a4b5c6d7e8f9"));
    EXPECT_EQ(cast.getTableName(), "FILECAST_0A1B2C3D_4E5F_4061_8293_A4B5C6D7E8F9");
    EXPECT_EQ(DbTableFileCastDef::getUuidFromTableName(*cast.getTableName()), kUuidA);
    EXPECT_EQ(DbTableFileCastDef::getUuidFromTableName("FILECOLLECT_0A1B2C3D_4E5F_4061_8293_"
                                                       "A4B5C6D7E8F9"),
              std::nullopt);
    EXPECT_EQ(cast.getDbName(), CastDb());

    // Anything that is not an identifier leaves the definition without a table.
    for (const char* bad : {"", "x; DROP TABLE t", "0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9--"}) {
        DbTableFileCastDef def(root, "teacher");
        EXPECT_FALSE(def.initWithUuid(bad)) << bad;
        EXPECT_EQ(def.getTableName(), std::nullopt) << bad;
    }
    for (const char* teacher : {"", "..", "a/b"})
        EXPECT_EQ(DbTableFileCastDef(root, teacher).getDbName(), std::nullopt) << teacher;

    DbTableFileCollectDef collect(root);
    EXPECT_EQ(collect.getDbName(), std::nullopt);
    for (const char* mac : {"", "0011223344", "00112233445G", "00112233AABB", "../../../etc"})
        EXPECT_FALSE(collect.setDbName(mac)) << mac;
    ASSERT_TRUE(collect.setDbName("0011223344aa"));
    EXPECT_EQ(collect.getDbName(), root + "/FileCollectionDB/0011223344aa/FileCollectDB");
    ASSERT_TRUE(collect.initWithUuid(kUuidB));
    EXPECT_EQ(DbTableFileCollectDef::getUuidFromTableName(*collect.getTableName()), kUuidB);
}

TEST_F(HistoryTablesTest, PairsAreStoredVerbatimAndUpdatedOrInserted) {
    DbTableKeyString record(CastDef(kUuidA), true);
    ASSERT_TRUE(record.isTableExist());
    DbTableFileCastDef keys(root, "teacher");

    const std::string tricky[] = {"it's", "'); DROP TABLE FILECAST_x; --", "\"quoted\" %s ?", ""};
    for (const std::string& value : tricky) {
        EXPECT_TRUE(record.updatePair(keys.KEY_FILE_NAME, value, true));
        EXPECT_EQ(record.getValue(keys.KEY_FILE_NAME), value);
    }
    EXPECT_TRUE(record.insertPair("it's a key", "v"));
    EXPECT_EQ(record.getValue("it's a key", "default"), "v");

    // A repeated insert fails, says so, and leaves the first value.
    EXPECT_FALSE(record.insertPair("it's a key", "second"));
    EXPECT_EQ(record.getValue("it's a key"), "v");

    // Without the flag a missing key stays missing.
    record.updatePair(keys.KEY_FILE_SIZE, "12", false);
    EXPECT_EQ(record.getValue(keys.KEY_FILE_SIZE), std::nullopt);
    EXPECT_EQ(record.getValue(keys.KEY_FILE_SIZE, "-1"), "-1");
    record.updatePair(keys.KEY_FILE_SIZE, "12", true);
    EXPECT_TRUE(record.updatePair(keys.KEY_FILE_SIZE, "13", true));
    EXPECT_EQ(record.getValue(keys.KEY_FILE_SIZE), "13");

    record.deletePair(keys.KEY_FILE_SIZE);
    EXPECT_EQ(record.getValue(keys.KEY_FILE_SIZE), std::nullopt);
    EXPECT_TRUE(record.deleteAll());
    EXPECT_EQ(record.getValue("it's a key"), std::nullopt);
    EXPECT_TRUE(record.isTableExist());
}

TEST_F(HistoryTablesTest, TablesAreListedInCreationOrderAndDroppedOnlyWhenPresent) {
    EXPECT_EQ(DbTableKeyString::getAllTablesFromDbFile(CastDb()), std::nullopt);
    DbTableKeyString b(CastDef(kUuidB), true);
    DbTableKeyString a(CastDef(kUuidA), true);
    DbTableKeyString c(CastDef(kUuidC), true);
    DbTableKeyString(CastDef(kUuidA), true);  // exists already: no second table, no failure
    const std::vector<std::string> expected = {"FILECAST_11111111_2222_4333_8444_555555555555",
                                               "FILECAST_0A1B2C3D_4E5F_4061_8293_A4B5C6D7E8F9",
                                               "FILECAST_99999999_8888_4777_8666_555555555555"};
    EXPECT_EQ(DbTableKeyString::getAllTablesFromDbFile(CastDb()), expected);

    EXPECT_TRUE(a.dropTable());
    EXPECT_FALSE(a.isTableExist());
    EXPECT_TRUE(a.dropTable());  // missing: nothing happens
    EXPECT_EQ(DbTableKeyString::getAllTablesFromDbFile(CastDb()),
              (std::vector<std::string>{expected[0], expected[2]}));

    // Without create, the table stays missing and reads give the default.
    DbTableKeyString missing(CastDef(kUuidA), false);
    EXPECT_FALSE(missing.isTableExist());
    EXPECT_EQ(missing.getValue("FileName", "none"), "none");
}

TEST_F(HistoryTablesTest, ForeignTablesAndUnreadableFilesAreNeverUsed) {
    {
        SqliteDatabase db;
        ASSERT_TRUE(db.Open(CastDb(), SqliteDatabase::OpenMode::kCreate));
        ASSERT_TRUE(db.Execute("CREATE TABLE \"x; DROP TABLE y\" (Key TEXT)"));
        ASSERT_TRUE(db.Execute("CREATE TABLE FILECAST_not_an_id (Key TEXT)"));
    }
    DbTableKeyString record(CastDef(kUuidA), true);
    EXPECT_EQ(DbTableKeyString::getAllTablesFromDbFile(CastDb()),
              (std::vector<std::string>{"FILECAST_0A1B2C3D_4E5F_4061_8293_A4B5C6D7E8F9"}));

    // A file that is no database is kept aside, never read as one nor written over.
    const std::string garbage = root + "/garbage";
    const std::string text = "this is not a database file at all, not even close to one";
    std::ofstream(garbage) << text;
    EXPECT_EQ(DbTableKeyString::getAllTablesFromDbFile(garbage), std::vector<std::string>{});
    size_t kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(root)) {
        if (entry.path().filename().string().starts_with("garbage.damaged-")) {
            std::ifstream in(entry.path());
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
            ++kept;
        }
    }
    EXPECT_EQ(kept, 1u);

    // A definition without a database does nothing and answers defaults.
    auto homeless = std::make_shared<DbTableFileCollectDef>(root);
    ASSERT_TRUE(homeless->initWithUuid(kUuidC));
    DbTableKeyString orphan(homeless, true);
    EXPECT_FALSE(orphan.insertPair("FileName", "a"));
    EXPECT_EQ(orphan.getValue("FileName", "fallback"), "fallback");
    EXPECT_FALSE(orphan.isTableExist());
}

TEST_F(HistoryTablesTest, WritersOnTwoThreadsWaitForEachOtherAndLoseNothing) {
    // Each write opens the file itself, so two records of one database contend for its lock.
    constexpr int kWrites = 12;
    const char* uuids[] = {kUuidA, kUuidB};
    std::vector<std::thread> writers;
    bool allWritten[2] = {true, true};
    for (int w = 0; w < 2; ++w) {
        auto def = CastDef(uuids[w]);
        writers.emplace_back([def, w, &allWritten] {
            DbTableKeyString record(def, true);
            for (int i = 0; i < kWrites; ++i)
                allWritten[w] &=
                    record.updatePair("Key" + std::to_string(i % 4), std::to_string(i), true);
        });
    }
    for (std::thread& writer : writers) writer.join();
    for (int w = 0; w < 2; ++w) {
        EXPECT_TRUE(allWritten[w]) << w;
        DbTableKeyString record(CastDef(uuids[w]), false);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(record.getValue("Key" + std::to_string(k)), std::to_string(kWrites - 4 + k));
    }
}

TEST_F(HistoryTablesTest, ATableIsMadeOnceAndItsKeptStatementsNeverHoldItBack) {
    // Many objects and repeated creates: one table; reads leave nothing that blocks a drop.
    for (int i = 0; i < 3; ++i) {
        DbTableKeyString record(CastDef(kUuidA), true);
        record.updatePair("FileName", "n" + std::to_string(i), true);
        EXPECT_EQ(record.getValue("FileName"), "n" + std::to_string(i));
        EXPECT_TRUE(record.createTable());
    }
    EXPECT_EQ(DbTableKeyString::getAllTablesFromDbFile(CastDb())->size(), 1u);
    DbTableKeyString record(CastDef(kUuidA), false);
    EXPECT_EQ(record.getAllPairs(),
              (std::vector<std::pair<std::string, std::string>>{{"FileName", "n2"}}));
    EXPECT_TRUE(record.dropTable());
    EXPECT_FALSE(record.isTableExist());
    EXPECT_EQ(record.getValue("FileName", "none"), "none");
    EXPECT_EQ(record.getAllPairs(), std::nullopt);
    EXPECT_TRUE(record.createTable());
    EXPECT_EQ(record.getAllPairs()->size(), 0u) << "made afresh, empty";

    // The file removed under the process's open handle: the next write makes a new file that
    // any reader sees, not a ghost of the old one.
    std::filesystem::remove_all(root + "/teacher");
    EXPECT_FALSE(record.isTableExist());
    EXPECT_EQ(DbTableKeyString::getAllTablesFromDbFile(CastDb()), std::nullopt);
    DbTableKeyString again(CastDef(kUuidB), true);
    EXPECT_TRUE(again.insertPair("FileName", "after"));
    SqliteDatabase reader;
    ASSERT_TRUE(reader.Open(CastDb(), SqliteDatabase::OpenMode::kExisting));
    std::string seen;
    reader.Query("SELECT Value FROM FILECAST_11111111_2222_4333_8444_555555555555", {},
                 [&](const SqliteDatabase::Row& row) {
                     seen = row.Text(0);
                     return false;
                 });
    EXPECT_EQ(seen, "after");
}

TEST_F(HistoryTablesTest, ATransactionCommitsItsWritesAtItsEndWhileOtherThreadsWait) {
    DbTableKeyString(CastDef(kUuidA), true);
    std::thread other;
    {
        const HistoryTransaction batch(CastDb());
        DbTableKeyString record(CastDef(kUuidA), false);
        for (int i = 0; i < 20; ++i) record.updatePair("Key" + std::to_string(i), "v", true);
        {
            const HistoryTransaction nested(CastDb());  // joins the outer one
            record.updatePair("Nested", "v", true);
        }
        // Another thread's write waits for the end of this transaction.
        other = std::thread([def = CastDef(kUuidB)] {
            DbTableKeyString(def, true).updatePair("FileName", "other", true);
        });
        SqliteDatabase reader;
        ASSERT_TRUE(reader.Open(CastDb(), SqliteDatabase::OpenMode::kExisting));
        size_t rows = 0;
        reader.Query("SELECT Key FROM FILECAST_0A1B2C3D_4E5F_4061_8293_A4B5C6D7E8F9", {},
                     [&](const SqliteDatabase::Row&) { return ++rows, true; });
        EXPECT_EQ(rows, 0u) << "nothing committed before the end";
    }
    other.join();
    EXPECT_EQ(DbTableKeyString(CastDef(kUuidA), false).getAllPairs()->size(), 21u);
    EXPECT_EQ(DbTableKeyString(CastDef(kUuidB), false).getValue("FileName"), "other");
}

}  // namespace
