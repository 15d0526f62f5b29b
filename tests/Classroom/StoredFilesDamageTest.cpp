// Every file the console keeps, cut short: its store starts, says so in the log and for the
// screen, keeps the cut file aside byte for byte, keeps what could be read, and a following
// save writes the usual name and never the kept copy. A missing file is a first start.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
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
#include "tests/support/UnprivilegedChild.h"

namespace {

// The cloud logins' key lives apart from them, in a private folder of its own.
std::string KeyFolder(const std::string& folder) {
    const std::string keys = folder + "/private";
    std::filesystem::create_directories(keys);
    return keys;
}

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Cuts the file just after the first occurrence of mark.
void CutAfter(const std::string& path, const std::string& mark) {
    const size_t at = ReadAll(path).find(mark);
    ASSERT_NE(at, std::string::npos) << mark;
    fs::resize_file(path, at + mark.size());
}

std::vector<std::string> KeptCopies(const std::string& folder) {
    std::vector<std::string> kept;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().find(".damaged-") != std::string::npos)
            kept.push_back(entry.path().string());
    }
    return kept;
}

LoginAccount Teacher(const std::string& name) {
    return {name, "pw-" + name, name + " class", {name + " class", "Spare"}};
}

std::vector<std::string> TeacherNames(const LoginAccountDocument& doc) {
    std::vector<std::string> names;
    for (const LoginAccount& account : doc.GetAccounts()) names.push_back(account.name);
    return names;
}

tagMEMBERINFO Student(const std::string& name, uint8_t lastMacByte) {
    tagMEMBERINFO member;
    StoreMemberName(member.loginName, name);
    member.userName = member.loginName;
    member.defaultName = member.loginName;
    member.macAddress = {0x02, 0, 0, 0, 0, lastMacByte};
    return member;
}

std::vector<std::string> StudentNames(const CClassModelDocument& doc) {
    std::vector<tagMEMBERINFO> members;
    doc.GetMembers(members);
    std::vector<std::string> names;
    for (const tagMEMBERINFO& member : members) names.push_back(MemberNameToUtf8(member.loginName));
    return names;
}

int RowCount(SqliteDatabase& db) {
    int rows = -1;
    db.Query("SELECT count(*) FROM history", {}, [&](const SqliteDatabase::Row& row) {
        rows = std::stoi(row.Text(0));
        return false;
    });
    return rows;
}

// One kind of file: how a whole one is made, where it is cut, and its store's three steps.
struct StoredFile {
    const char* name;
    const char* file;  // under the folder
    std::function<void(const std::string& folder)> makeWhole;
    std::string cutAfter;  // inside the last record, which is lost with the cut
    // Opens the store on the folder and checks that what could be read is there.
    std::function<void(const std::string& folder)> openAndCheckReadable;
    // Opens the store again, saves a change and checks both the old and the new are there.
    std::function<void(const std::string& folder)> saveAndCheck;
};

std::vector<StoredFile> StoredFiles() {
    const auto accounts = [](const std::string& folder) {
        return LoginAccountDocument(folder, PasswordHashCost::Minimum());
    };
    const std::string cls = "Class Data/Maths.cls";
    return {
        {"teacher accounts", "loginAccount.xml",
         [=](const std::string& folder) {
             auto doc = accounts(folder);
             for (const char* name : {"anna", "ben", "cara"}) doc.AddAccount(Teacher(name));
         },
         "<name>cara</name>",
         [=](const std::string& folder) {
             auto doc = accounts(folder);
             ASSERT_EQ(TeacherNames(doc), (std::vector<std::string>{"anna", "ben"}));
             EXPECT_TRUE(doc.VerifyPassword("ben", "pw-ben"));
             EXPECT_EQ(doc.GetAccounts()[1].classNames,
                       (std::vector<std::string>{"ben class", "Spare"}));
         },
         [=](const std::string& folder) {
             accounts(folder).AddAccount(Teacher("dan"));
             EXPECT_EQ(TeacherNames(accounts(folder)),
                       (std::vector<std::string>{"anna", "ben", "dan"}));
         }},
        {"options", "config.xml",
         [](const std::string& folder) {
             OrvPreferencesParam param;
             param.MaxTransRate = 77;
             param.LimitFileCount = 5;
             OrvPreferencesDocument(folder).SaveOrvPreferences(param);
         },
         "<LimitFileCount value=\"5",
         [](const std::string& folder) {
             OrvPreferencesDocument doc(folder);
             EXPECT_EQ(doc.getOrvPreferences().MaxTransRate, 77);
             EXPECT_EQ(doc.getOrvPreferences().LimitFileCount, 100);  // cut: the default
         },
         [](const std::string& folder) {
             OrvPreferencesParam param = OrvPreferencesDocument(folder).getOrvPreferences();
             param.BatteryThresholdNum = 15;
             OrvPreferencesDocument(folder).SaveOrvPreferences(param);
             const OrvPreferencesParam saved = OrvPreferencesDocument(folder).getOrvPreferences();
             EXPECT_EQ(saved.MaxTransRate, 77);
             EXPECT_EQ(saved.BatteryThresholdNum, 15);
         }},
        {"cloud box logins", "account.txt",
         [](const std::string& folder) {
             AccountStore store(folder, KeyFolder(folder));
             store.RecordLogin("box-1", "anna", "p1", "10.0.0.1");
             store.RecordLogin("box-2", "ben", "p2", "10.0.0.2");
             ASSERT_TRUE(store.Save(store.Accounts()));
         },
         "classroom-cloud-accounts 1\n",  // then one whole line and a part: cut below
         [](const std::string& folder) {
             AccountStore store(folder, KeyFolder(folder));
             cloud::Account found;
             EXPECT_TRUE(store.FindLastLogin("box-1", found));
             EXPECT_EQ(found.m_strPassword, "p1");
             EXPECT_FALSE(store.FindLastLogin("box-2", found));
         },
         [](const std::string& folder) {
             AccountStore store(folder, KeyFolder(folder));
             store.RecordLogin("box-3", "cara", "p3", "10.0.0.3");
             ASSERT_TRUE(store.Save(store.Accounts()));
             cloud::Account found;
             EXPECT_TRUE(AccountStore(folder, KeyFolder(folder)).FindLastLogin("box-1", found));
             EXPECT_TRUE(AccountStore(folder, KeyFolder(folder)).FindLastLogin("box-3", found));
         }},
        {"class file", "Class Data/Maths.cls",
         [=](const std::string& folder) {
             fs::create_directories(folder + "/Class Data");
             CClassModelDocument doc;
             doc.SetMembers({Student("Anna", 1), Student("Ben", 2), Student("Cara", 3)});
             doc.SetClassModelName("Maths");
             ASSERT_TRUE(doc.SaveFile(folder + "/" + cls));
         },
         "<name>Cara",
         [=](const std::string& folder) {
             CClassModelDocument doc;
             EXPECT_EQ(doc.LoadStoredFile(folder + "/" + cls), StoredRead::kKeptAside);
             EXPECT_EQ(StudentNames(doc), (std::vector<std::string>{"Anna", "Ben"}));
         },
         [=](const std::string& folder) {
             CClassModelDocument doc;
             EXPECT_EQ(doc.LoadStoredFile(folder + "/" + cls), StoredRead::kWhole);
             std::vector<tagMEMBERINFO> members;
             doc.GetMembers(members);
             members.push_back(Student("Dan", 4));
             doc.SetMembers(members);
             ASSERT_TRUE(doc.SaveFile(folder + "/" + cls));
             CClassModelDocument again;
             again.LoadStoredFile(folder + "/" + cls);
             EXPECT_EQ(StudentNames(again), (std::vector<std::string>{"Anna", "Ben", "Dan"}));
         }},
        {"history database", "FileCastDB",
         [](const std::string& folder) {
             SqliteDatabase db;
             ASSERT_TRUE(db.Open(folder + "/FileCastDB", SqliteDatabase::OpenMode::kCreate));
             ASSERT_TRUE(db.Execute("CREATE TABLE history(k TEXT, v TEXT)"));
             // Enough rows for many pages, so a cut loses the last pages only.
             for (int i = 0; i < 400; ++i)
                 ASSERT_TRUE(db.Execute("INSERT INTO history VALUES(?, ?)",
                                        {std::to_string(i), std::string(200, 'v')}));
         },
         "",  // cut to half: below
         [](const std::string& folder) {
             SqliteDatabase db;
             ASSERT_TRUE(db.Open(folder + "/FileCastDB", SqliteDatabase::OpenMode::kExisting));
             const int rows = RowCount(db);
             EXPECT_GT(rows, 100);
             EXPECT_LT(rows, 400);
             bool inOrder = true;
             int next = 0;
             db.Query("SELECT k FROM history ORDER BY rowid", {}, [&](const auto& row) {
                 inOrder = inOrder && row.Text(0) == std::to_string(next++);
                 return true;
             });
             EXPECT_TRUE(inOrder);
         },
         [](const std::string& folder) {
             SqliteDatabase db;
             ASSERT_TRUE(db.Open(folder + "/FileCastDB", SqliteDatabase::OpenMode::kExisting));
             const int rows = RowCount(db);
             ASSERT_TRUE(db.Execute("INSERT INTO history VALUES('new', 'row')"));
             db.Close();
             ASSERT_TRUE(db.Open(folder + "/FileCastDB", SqliteDatabase::OpenMode::kExisting));
             EXPECT_EQ(RowCount(db), rows + 1);
         }},
    };
}

class StoredFilesDamageTest : public fnd::test::MainLoopTest {
protected:
    void SetUp() override {
        fnd::test::MainLoopTest::SetUp();
        fnd::DamagedFiles::take();
    }
};

// One row: made whole, cut, opened (said, kept aside, what was read kept), then saved to.
void CheckCutFile(const StoredFile& row, const std::string& root) {
    const std::string folder = root + "/" + fs::path(row.file).stem().string();
    fs::create_directories(folder);
    const std::string path = folder + "/" + row.file;
    row.makeWhole(folder);
    if (row.cutAfter.empty()) {
        fs::resize_file(path, fs::file_size(path) / 2);
    } else if (std::string(row.file) == "account.txt") {
        // The header, the first login whole, then half of the second login's line.
        const std::string text = ReadAll(path);
        const size_t second = text.find('\n', text.find('\n') + 1) + 1;
        fs::resize_file(path, second + (text.size() - second) / 2);
    } else {
        CutAfter(path, row.cutAfter);
    }
    const std::string cut = ReadAll(path);
    const std::string keptFolder = fs::path(path).parent_path().string();

    auto capture = fnd::Diag::capture();
    row.openAndCheckReadable(folder);
    EXPECT_TRUE(capture.contains("files", "cannot be read whole"));
    const std::vector<std::string> kept = KeptCopies(keptFolder);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadAll(kept[0]), cut);
    const std::vector<fnd::KeptDamagedFile> reported = fnd::DamagedFiles::take();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].path, path);
    EXPECT_EQ(reported[0].keptPath, kept[0]);

    capture.clear();
    row.saveAndCheck(folder);
    EXPECT_FALSE(capture.contains("files", "cannot be read whole"));
    EXPECT_EQ(KeptCopies(keptFolder), kept);
    EXPECT_EQ(ReadAll(kept[0]), cut);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(StoredFilesDamageTest, ACutFileIsKeptAsideSaidAndWhatWasReadIsKept) {
    for (const StoredFile& row : StoredFiles()) {
        SCOPED_TRACE(row.name);
        CheckCutFile(row, tempRoot());
        runUntilIdle();
    }
}

TEST_F(StoredFilesDamageTest, AMissingFileIsAFirstStartWithNothingKeptAside) {
    auto capture = fnd::Diag::capture();
    const std::string folder = tempRoot();
    EXPECT_TRUE(LoginAccountDocument(folder, PasswordHashCost::Minimum()).GetAccounts().empty());
    EXPECT_EQ(OrvPreferencesDocument(folder).LoadOrvPreferences(), 0);
    EXPECT_TRUE(AccountStore(folder, KeyFolder(folder)).Accounts().empty());
    CClassModelDocument doc;
    EXPECT_EQ(doc.LoadStoredFile(folder + "/Maths.cls"), StoredRead::kMissing);
    SqliteDatabase db;
    EXPECT_FALSE(db.Open(folder + "/FileCastDB", SqliteDatabase::OpenMode::kExisting));
    EXPECT_TRUE(KeptCopies(folder).empty());
    EXPECT_TRUE(fnd::DamagedFiles::take().empty());
    EXPECT_EQ(capture.count(fnd::DiagLevel::Warning, "files"), 0u);
}

// What stands in a history database's place and cannot be opened at all (a folder) is kept
// aside and said as a damaged file is; a new database takes the place and records.
TEST_F(StoredFilesDamageTest, ADatabasePlaceThatCannotBeOpenedIsKeptAsideAndANewOneRecords) {
    const std::string folder = tempRoot() + "/teacher";
    fs::create_directories(folder + "/FileCastDB/inside");
    auto capture = fnd::Diag::capture();
    SqliteDatabase db;
    ASSERT_TRUE(db.Open(folder + "/FileCastDB", SqliteDatabase::OpenMode::kExisting));
    EXPECT_TRUE(capture.contains("files", "cannot be read whole"));
    const std::vector<std::string> kept = KeptCopies(folder);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(fs::is_directory(kept[0] + "/inside"));
    EXPECT_EQ(fnd::DamagedFiles::take().size(), 1u);
    ASSERT_TRUE(db.Execute("CREATE TABLE history(k TEXT, v TEXT)"));
    ASSERT_TRUE(db.Execute("INSERT INTO history VALUES('new', 'row')"));
    db.Close();
    ASSERT_TRUE(db.Open(folder + "/FileCastDB", SqliteDatabase::OpenMode::kExisting));
    EXPECT_EQ(RowCount(db), 1);
    runUntilIdle();
}

// A damaged file whose folder allows no rename stays where it is and is never written over.
void CheckDamagedFileThatCannotBeMoved(const std::string& folder) {
    {
        auto doc = LoginAccountDocument(folder, PasswordHashCost::Minimum());
        doc.AddAccount(Teacher("anna"));
        doc.AddAccount(Teacher("ben"));
    }
    CutAfter(folder + "/loginAccount.xml", "<name>ben</name>");
    const std::string cut = ReadAll(folder + "/loginAccount.xml");
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    auto capture = fnd::Diag::capture();
    auto doc = LoginAccountDocument(folder, PasswordHashCost::Minimum());
    fs::permissions(folder, fs::perms::owner_all);  // writable again, yet still held
    EXPECT_EQ(TeacherNames(doc), std::vector<std::string>{"anna"});
    doc.AddAccount(Teacher("cara"));
    EXPECT_FALSE(doc.SaveAccounts());
    EXPECT_EQ(capture.count(fnd::DiagLevel::Error, "files"), 1u);
    EXPECT_EQ(ReadAll(folder + "/loginAccount.xml"), cut);
    EXPECT_TRUE(KeptCopies(folder).empty());
}

// Root renames in any folder: as root the case runs as an unprivileged user.
TEST_F(StoredFilesDamageTest, ADamagedFileThatCannotBeMovedIsNeverWrittenOver) {
    const std::string folder = tempRoot() + "/locked";
    fs::create_directories(folder);
    if (::geteuid() != 0) {
        CheckDamagedFileThatCannotBeMoved(folder);
        return;
    }
    fs::permissions(tempRoot(), fs::perms::owner_all | fs::perms::others_exec);
    test_support::AsUnprivilegedUser(folder, [&] { CheckDamagedFileThatCannotBeMoved(folder); });
}

}  // namespace
