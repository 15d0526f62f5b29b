// Every store the console keeps, cut at each of its records' boundaries and inside each record:
// every record whose bytes are whole in the cut file comes back, and none of the cut one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "Library/LibCloud/AccountStore.h"
#include "Library/LibFileCollect/SqliteDatabase.h"
#include "Library/LibTeacherFrame/ClassModel.h"
#include "Library/LibTeacherFrame/LoginAccount.h"
#include "Library/LibTeacherFrame/Preferences.h"
#include "Platform/Foundation/DamagedFiles.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/testing/MainLoopTest.h"

namespace {

namespace fs = std::filesystem;

std::string WholeText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// One record of a whole file: what the store gives back for it, and where its bytes lie.
struct Record {
    std::string key;
    size_t begin;
    size_t end;  // just past its last byte
};

// The spans from each `open` to just past the `close` that follows it, from `from` on.
std::vector<std::pair<size_t, size_t>> Spans(const std::string& text, const std::string& open,
                                             const std::string& close, size_t from = 0) {
    std::vector<std::pair<size_t, size_t>> spans;
    for (size_t at = text.find(open, from); at != std::string::npos; at = text.find(open, at + 1)) {
        const size_t end = text.find(close, at);
        if (end == std::string::npos) break;
        spans.emplace_back(at, end + close.size());
    }
    return spans;
}

// A store: how its whole file is made, its records found in it, and what the store reads back
// from a folder (one key per record it holds).
struct Store {
    const char* name;
    std::string file;  // under the folder
    std::function<void(const std::string& folder)> make;
    std::function<std::vector<Record>(const std::string& whole)> records;
    std::function<std::vector<std::string>(const std::string& folder)> read;
};

// The cloud logins' key lives apart from them, in a private folder of its own.
std::string CloudKeyFolder(const std::string& folder) { return folder + "/private"; }

// The keys in one line, in a fixed order, so a failure shows both sides whole.
std::string Joined(std::vector<std::string> keys) {
    std::sort(keys.begin(), keys.end());
    std::string text;
    for (const std::string& key : keys) text += key + "; ";
    return text;
}

Store Accounts() {
    return {
        "teacher accounts", "loginAccount.xml",
        [](const std::string& folder) {
            LoginAccountDocument doc(folder, PasswordHashCost::Minimum());
            for (const char* name : {"alice", "ben", "cara"})
                doc.AddAccount({name, std::string("pw-") + name, "Maths", {"Maths", "Art"}});
        },
        [](const std::string& whole) {
            std::vector<Record> records;
            for (const auto& [begin, end] : Spans(whole, "<account>", "</account>")) {
                const size_t name = whole.find("<name>", begin) + 6;
                records.push_back({whole.substr(name, whole.find('<', name) - name), begin, end});
            }
            return records;
        },
        [](const std::string& folder) {
            std::vector<std::string> keys;
            LoginAccountDocument doc(folder, PasswordHashCost::Minimum());
            for (const LoginAccount& account : doc.GetAccounts()) {
                // A whole record: its password and its classes with it.
                if (doc.VerifyPassword(account.name, "pw-" + account.name) &&
                    account.classNames == std::vector<std::string>{"Maths", "Art"} &&
                    account.lastClass == "Maths")
                    keys.push_back(account.name);
                else
                    keys.push_back(account.name + " (not whole)");
            }
            return keys;
        }};
}

// Each option element and its field, every one given a value other than its default.
struct Option {
    const char* element;
    int OrvPreferencesParam::*field;
    int value;
};
const Option kOptions[] = {
    {"AutoConnect", &OrvPreferencesParam::AutoConnect, 1},
    {"ShowDefaultSlient", &OrvPreferencesParam::ShowDefaultSlient, 0},
    {"SilentTextColor", &OrvPreferencesParam::SilentTextColor, 7},
    {"SilentBackgndColor", &OrvPreferencesParam::SilentBackgndColor, 8},
    {"AutoCleanHandUp", &OrvPreferencesParam::AutoCleanHandUp, 0},
    {"NotifyHandUp", &OrvPreferencesParam::NotifyHandUp, 0},
    {"NotifyReceiveMsg", &OrvPreferencesParam::NotifyReceiveMsg, 0},
    {"BatteryShowAlways", &OrvPreferencesParam::BatteryShowAlways, 0},
    {"BatteryThresholdNum", &OrvPreferencesParam::BatteryThresholdNum, 15},
    {"BindInterface", &OrvPreferencesParam::BindInterface, 1},
    {"NetworkType", &OrvPreferencesParam::NetworkType, 1},
    {"MaxTransRate", &OrvPreferencesParam::MaxTransRate, 77},
    {"MaxPacketSize", &OrvPreferencesParam::MaxPacketSize, 3},
    {"TransReliability", &OrvPreferencesParam::TransReliability, 2},
    {"WindowMode", &OrvPreferencesParam::WindowMode, 1},
    {"ScreenBroadcastQuality", &OrvPreferencesParam::ScreenBroadcastQuality, 0},
    {"TcpComMode", &OrvPreferencesParam::TcpComMode, 1},
    {"FileCastDuplicate", &OrvPreferencesParam::FileCastDuplicate, 0},
    {"FileCastError", &OrvPreferencesParam::FileCastError, 0},
    {"SaveInClassFolder", &OrvPreferencesParam::SaveInClassFolder, 0},
    {"NotifyFileReceived", &OrvPreferencesParam::NotifyFileReceived, 0},
    {"IsLimitFileSize", &OrvPreferencesParam::IsLimitFileSize, 1},
    {"LimitFileSize", &OrvPreferencesParam::LimitFileSize, 11},
    {"IsLimitFileCount", &OrvPreferencesParam::IsLimitFileCount, 1},
    {"LimitFileCount", &OrvPreferencesParam::LimitFileCount, 5},
};
constexpr const char* kSilentText = "Eyes to the front";

Store Options() {
    return {"options", "config.xml",
            [](const std::string& folder) {
                OrvPreferencesParam param;
                for (const Option& option : kOptions) param.*option.field = option.value;
                param.SlientText = kSilentText;
                OrvPreferencesDocument(folder).SaveOrvPreferences(param);
            },
            [](const std::string& whole) {
                std::vector<Record> records;
                for (const auto& [begin, end] : Spans(whole, " value=\"", "/>")) {
                    const size_t open = whole.rfind('<', begin) + 1;
                    records.push_back({whole.substr(open, begin - open), open - 1, end});
                }
                std::sort(records.begin(), records.end(),
                          [](const Record& a, const Record& b) { return a.begin < b.begin; });
                return records;
            },
            [](const std::string& folder) {
                const OrvPreferencesParam read = OrvPreferencesDocument(folder).getOrvPreferences();
                std::vector<std::string> keys;
                for (const Option& option : kOptions) {
                    if (read.*option.field == option.value) keys.push_back(option.element);
                }
                if (read.SlientText == kSilentText) keys.push_back("SlientText");
                return keys;
            }};
}

Store ClassFile() {
    const std::string file = "alice/Class Data/Maths.cls";
    return {
        "class file", file,
        [file](const std::string& folder) {
            WriteAll(folder + "/" + file,
                     "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\" ?>\n"
                     "<classmodel version=\"2.0\" name=\"Maths\">\n"
                     "    <students>\n"
                     "        <student>\n"
                     "            <name>Anna</name>\n"
                     "            <ComputerName>PC-01</ComputerName>\n"
                     "            <address mac=\"001A2B3C4D5E\" IP=\"10.200.0.7\" />\n"
                     "            <group id=\"2\" leader=\"1\" x=\"5\" y=\"6\" />\n"
                     "        </student>\n"
                     "        <student>\n"
                     "            <name>Ben</name>\n"
                     "            <address mac=\"AABBCCDDEEFF\" IP=\"10.200.0.8\" />\n"
                     "        </student>\n"
                     "    </students>\n"
                     "    <groups>\n"
                     "        <group id=\"2\" function_mask=\"255\" arrange=\"0\" "
                     "name=\"Red team\" cx=\"300\" cy=\"200\" />\n"
                     "        <group id=\"3\" function_mask=\"-1\" arrange=\"1\" name=\"Blue\" "
                     "cx=\"0\" cy=\"0\" />\n"
                     "    </groups>\n"
                     "</classmodel>\n");
        },
        [](const std::string& whole) {
            std::vector<Record> records;
            for (const auto& [begin, end] : Spans(whole, "<student>", "</student>")) {
                const size_t name = whole.find("<name>", begin) + 6;
                records.push_back(
                    {"student " + whole.substr(name, whole.find('<', name) - name), begin, end});
            }
            for (const auto& [begin, end] : Spans(whole, "<group ", "/>", whole.find("<groups>"))) {
                const size_t name = whole.find("name=\"", begin) + 6;
                records.push_back(
                    {"group " + whole.substr(name, whole.find('"', name) - name), begin, end});
            }
            return records;
        },
        [file](const std::string& folder) {
            CClassModelDocument doc;
            doc.LoadStoredFile(folder + "/" + file);
            std::vector<tagMEMBERINFO> members;
            doc.GetMembers(members);
            std::vector<GROUPINFO> groups;
            doc.GetGroups(groups);
            std::vector<std::string> keys;
            for (const tagMEMBERINFO& member : members)
                keys.push_back("student " + MemberNameToUtf8(member.loginName));
            for (const GROUPINFO& group : groups)
                keys.push_back("group " + MemberNameToUtf8(group.name));
            return keys;
        }};
}

Store CloudLogins() {
    return {"cloud box logins", "account.txt",
            [](const std::string& folder) {
                fs::create_directories(CloudKeyFolder(folder));
                AccountStore store(folder, CloudKeyFolder(folder));
                for (int box = 1; box <= 3; ++box)
                    store.RecordLogin("box-" + std::to_string(box), "teacher",
                                      "p" + std::to_string(box), "10.0.0." + std::to_string(box));
                ASSERT_TRUE(store.Save(store.Accounts()));
            },
            [](const std::string& whole) {
                // The header, then one sealed login a line; a line's text whole is the record.
                std::vector<Record> records;
                size_t begin = whole.find('\n') + 1;
                for (int box = 1; begin < whole.size(); ++box) {
                    const size_t end = whole.find('\n', begin);
                    records.push_back({"box-" + std::to_string(box), begin, end});
                    begin = end + 1;
                }
                return records;
            },
            [](const std::string& folder) {
                std::vector<std::string> keys;
                const AccountStore store(folder, CloudKeyFolder(folder));
                for (const cloud::Account& login : store.Accounts()) {
                    const bool whole = login.m_strPassword == "p" + login.m_strHWID.substr(4) &&
                                       login.m_strAccountName == "teacher";
                    keys.push_back(login.m_strHWID + (whole ? "" : " (not whole)"));
                }
                return keys;
            }};
}

// A history database: one table per distributed or collected file, as the history keeps them.
Store Database(const char* name, const std::string& file, const char* tableHead) {
    constexpr int kRows = 10;
    return {
        name, file,
        [=](const std::string& folder) {
            SqliteDatabase db;
            ASSERT_TRUE(db.Open(folder + "/" + file, SqliteDatabase::OpenMode::kCreate));
            for (int table = 0; table < 3; ++table) {
                const std::string tableName =
                    tableHead + std::string("0000000") + std::to_string(table) + "_AAAA";
                ASSERT_TRUE(db.Execute("CREATE TABLE " + tableName +
                                       " (Key TEXT PRIMARY KEY, Value TEXT)"));
                for (int row = 0; row < kRows; ++row)
                    ASSERT_TRUE(db.Execute("INSERT INTO " + tableName + " VALUES (?, ?)",
                                           {"Key" + std::to_string(row), "value"}));
            }
        },
        [=](const std::string& whole) {
            // A table's rows lie on its root page (small tables); the page bounds it.
            const size_t pageSize =
                static_cast<uint8_t>(whole[16]) << 8 | static_cast<uint8_t>(whole[17]);
            const std::string copy =
                fs::temp_directory_path() / ("history-layout-" + std::to_string(::getpid()));
            WriteAll(copy, whole);
            std::vector<Record> records;
            {
                SqliteDatabase db;
                EXPECT_TRUE(db.Open(copy, SqliteDatabase::OpenMode::kExisting));
                db.Query("SELECT name, rootpage FROM sqlite_master WHERE type = 'table'", {},
                         [&](const SqliteDatabase::Row& row) {
                             const size_t page = std::stoul(row.Text(1));
                             records.push_back({row.Text(0) + " " + std::to_string(kRows) + " rows",
                                                (page - 1) * pageSize, page * pageSize});
                             return true;
                         });
            }
            fs::remove(copy);
            std::sort(records.begin(), records.end(),
                      [](const Record& a, const Record& b) { return a.begin < b.begin; });
            return records;
        },
        [=](const std::string& folder) {
            std::vector<std::string> keys;
            SqliteDatabase db;
            if (!db.Open(folder + "/" + file, SqliteDatabase::OpenMode::kExisting)) return keys;
            std::vector<std::pair<size_t, std::string>> tables;
            db.Query("SELECT rootpage, name FROM sqlite_master WHERE type = 'table'", {},
                     [&](const SqliteDatabase::Row& row) {
                         tables.emplace_back(std::stoul(row.Text(0)), row.Text(1));
                         return true;
                     });
            std::sort(tables.begin(), tables.end());
            for (const auto& [page, table] : tables) {
                std::string rows;
                db.Query("SELECT count(*) FROM " + table, {}, [&](const SqliteDatabase::Row& row) {
                    rows = row.Text(0);
                    return false;
                });
                keys.push_back(table + " " + rows + " rows");
            }
            return keys;
        }};
}

std::vector<Store> Stores() {
    return {Accounts(),
            Options(),
            ClassFile(),
            CloudLogins(),
            Database("distribution history", "alice/FileCastDB", "FILECAST_"),
            Database("collection history", "FileCollectionDB/001a2b3c4d5e/FileCollectDB",
                     "FILECOLLECT_")};
}

class StoredFilesCutTest : public fnd::test::MainLoopTest {
protected:
    void SetUp() override {
        fnd::test::MainLoopTest::SetUp();
        fnd::DamagedFiles::take();
    }
};

TEST_F(StoredFilesCutTest, EveryRecordWholeInACutFileComesBack) {
    auto capture = fnd::Diag::capture();  // each cut file is said
    for (const Store& store : Stores()) {
        SCOPED_TRACE(store.name);
        const std::string root = tempRoot() + "/" + fs::path(store.file).filename().string();
        const std::string wholeFolder = root + "/whole";
        fs::create_directories(wholeFolder);
        store.make(wholeFolder);
        const std::string whole = WholeText(wholeFolder + "/" + store.file);
        const std::vector<Record> records = store.records(whole);
        ASSERT_GE(records.size(), 2u);
        std::vector<std::string> all;
        for (const Record& record : records) all.push_back(record.key);
        ASSERT_EQ(Joined(store.read(wholeFolder)), Joined(all));

        // At each boundary and inside each record.
        std::set<size_t> cuts;
        for (const Record& record : records) {
            cuts.insert(record.begin);
            cuts.insert((record.begin + record.end) / 2);
            cuts.insert(record.end);
        }
        for (const size_t cut : cuts) {
            if (cut >= whole.size()) continue;
            SCOPED_TRACE("cut at " + std::to_string(cut) + " of " + std::to_string(whole.size()));
            const std::string folder = root + "/cut-" + std::to_string(cut);
            fs::create_directories(folder);
            if (fs::exists(CloudKeyFolder(wholeFolder)))
                fs::copy(CloudKeyFolder(wholeFolder), CloudKeyFolder(folder));
            WriteAll(folder + "/" + store.file, whole.substr(0, cut));
            std::vector<std::string> expected;
            for (const Record& record : records)
                if (record.end <= cut) expected.push_back(record.key);
            EXPECT_EQ(Joined(store.read(folder)), Joined(expected));
            // What was read went back under the usual name: a second start finds it all.
            EXPECT_EQ(Joined(store.read(folder)), Joined(expected));
            fnd::DamagedFiles::take();
            runUntilIdle();
        }
    }
}

}  // namespace
