// The box account store in a temporary folder: the login bookkeeping, the sealed file, the
// atomic rewrite and the one-time reading of the older scrambled file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "Library/LibCloud/AccountFile.h"
#include "Library/LibCloud/AccountStore.h"
#include "Library/LibCloud/ApInfo.h"
#include "tests/LibCloud/CloudTestSupport.h"

namespace {

using namespace cloudtest;

cloud::Account Acc(std::string hwid, std::string name, std::string password, std::string last) {
    return cloud::Account{std::move(hwid), std::move(name), std::move(password), std::move(last),
                          ""};
}

class AccountStoreTest : public ::testing::Test {
protected:
    void SetUp() override { CloudProcess::ResetLoginTextsForTesting(); }
    void TearDown() override { CloudProcess::ResetLoginTextsForTesting(); }

    // The accounts as a fresh process reads them back from the folder.
    std::vector<cloud::Account> Reloaded() {
        return AccountStore(m_folder.path(), m_keys.path()).Accounts();
    }
    std::string File() { return ReadFile(m_folder.file("account.txt")); }

    TempFolder m_folder;
    TempFolder m_keys;  // the private data folder
    RecordingNetwork m_events;
};

TEST_F(AccountStoreTest, LoginSequenceKeepsOneLastLoginPerBox) {
    CloudProcess process(&m_events, m_folder.path(), m_keys.path());
    process.LoginSucc("teacher1", "H1", "p1", LoginMemory::WithPassword);
    EXPECT_EQ(Reloaded(), (std::vector<cloud::Account>{Acc("H1", "teacher1", "p1", "1")}));
    process.LoginSucc("student1", "H1", "s1", LoginMemory::WithPassword);
    EXPECT_EQ(Reloaded(), (std::vector<cloud::Account>{Acc("H1", "teacher1", "p1", "0"),
                                                       Acc("H1", "student1", "s1", "1")}));
    process.LoginSucc("teacher1", "H2", "p1", LoginMemory::WithPassword);
    EXPECT_EQ(Reloaded(), (std::vector<cloud::Account>{Acc("H1", "teacher1", "p1", "0"),
                                                       Acc("H1", "student1", "s1", "1"),
                                                       Acc("H2", "teacher1", "p1", "1")}));
    process.LoginSucc("teacher1", "H1", "p2", LoginMemory::WithPassword);
    const std::vector<cloud::Account> expected = {Acc("H1", "teacher1", "p2", "1"),
                                                  Acc("H1", "student1", "s1", "0"),
                                                  Acc("H2", "teacher1", "p1", "1")};
    EXPECT_EQ(Reloaded(), expected);
    EXPECT_EQ(process.GetAccountList(), expected);

    AP_Entity_Struct box;
    box.m_strHWID = "H1";
    EXPECT_TRUE(process.IsKnownAP(&box));
    EXPECT_EQ(box.m_strAccountName, "teacher1");
    EXPECT_EQ(box.m_strPassword, "p2");
    EXPECT_EQ(CloudProcess::GetLoginTexts().hwid, "H1");
    EXPECT_TRUE(m_events.Take().empty());  // no box listed: no SMB status
}

TEST_F(AccountStoreTest, BoxWithOnlyOlderAccountsIsNotKnown) {
    std::string line = "H1#teacher1#p1#0";
    accountfile::encryption(line);
    std::ofstream(m_folder.file("account.txt"), std::ios::trunc) << line << "\n";
    CloudProcess process(&m_events, m_folder.path(), m_keys.path());
    AP_Entity_Struct box;
    box.m_strHWID = "H1";
    EXPECT_FALSE(process.IsKnownAP(&box));
    EXPECT_TRUE(box.m_strAccountName.empty());
}

TEST_F(AccountStoreTest, LoginRecordsTheListedBoxAddressAndReportsItsSmbStatus) {
    CloudProcess process(&m_events, m_folder.path(), m_keys.path());
    process.ProcessPacket(Json(MakeBox("H1", "10.1.2.3")));
    m_events.Take();
    process.LoginSucc("teacher1", "H1", "p1", LoginMemory::WithPassword);
    EXPECT_EQ(m_events.TakeCodes(), std::vector<int>{NOTIFY_SMB_STATUS});
    EXPECT_EQ(Reloaded().at(0).m_strLastLoginIp, "10.1.2.3");
    const CloudLoginTexts login = CloudProcess::GetLoginTexts();
    EXPECT_EQ(login.ip, "10.1.2.3");
    EXPECT_EQ(login.mask, "255.255.255.0");
    EXPECT_EQ(login.mode, "bridge");

    process.LoginSucc("teacher1", "H7", "p1",
                      LoginMemory::WithPassword);  // not listed: no address, no status
    EXPECT_TRUE(m_events.Take().empty());
    EXPECT_EQ(Reloaded().at(1).m_strLastLoginIp, "");
    EXPECT_EQ(CloudProcess::GetLoginTexts().ip, "10.1.2.3");
}

// A remembered login travels with the only box's announcement together with the address it
// was made at, so the login screen can refuse to send the password anywhere else; without
// the teacher's choice to remember it, only the account travels.
TEST_F(AccountStoreTest, OnlyBoxEventCarriesTheLoginAddressAndThePasswordOnlyWhenKept) {
    struct Case {
        const char* name;
        LoginMemory memory;
        const char* kept;
    };
    for (const Case& c : {Case{"kept", LoginMemory::WithPassword, "p1"},
                          Case{"account only", LoginMemory::AccountOnly, ""}}) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        {
            RecordingNetwork seedEvents;
            CloudProcess seed(&seedEvents, folder.path(), m_keys.path());
            seed.ProcessPacket(Json(MakeBox("H1", "10.1.2.3")));
            seed.LoginSucc("teacher1", "H1", "p1", c.memory);
        }
        EXPECT_EQ(AccountStore(folder.path(), m_keys.path()).Accounts().at(0).m_strPassword,
                  c.kept);
        CloudProcess process(&m_events, folder.path(), m_keys.path());
        process.ProcessPacket(Json(MakeBox("H1", "10.9.9.9")));
        std::vector<Event> events = m_events.Take();
        std::erase_if(events, [](const Event& e) { return e.code == NOTIFY_SMB_STATUS; });
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].code, NOTIFY_AP_ONLY_KNOWN);
        EXPECT_EQ(events[0].box.m_strIp, "10.9.9.9");
        EXPECT_EQ(events[0].box.m_strAccountName, "teacher1");
        EXPECT_EQ(events[0].box.m_strPassword, c.kept);
        EXPECT_EQ(events[0].box.m_strLastLoginIp, "10.1.2.3");
        EXPECT_EQ(ApInfo::fromRecord(events[0].box)->m_strLastLoginIp(), "10.1.2.3");
    }
}

TEST_F(AccountStoreTest, AnyBytesInFieldsRoundTrip) {
    const std::string name = "a#b#c\n" + std::string(200, 'n');
    std::string password = "#p\0w\n#" + std::string(200, '#');
    password[2] = '\0';
    {
        CloudProcess process(&m_events, m_folder.path(), m_keys.path());
        process.LoginSucc(name, "H#1", password, LoginMemory::WithPassword);
        process.LoginSucc("other", "H2", "x", LoginMemory::WithPassword);
    }
    const std::vector<cloud::Account> accounts = Reloaded();
    ASSERT_EQ(accounts.size(), 2u);
    EXPECT_EQ(accounts[0], Acc("H#1", name, password, "1"));
    EXPECT_EQ(accounts[1], Acc("H2", "other", "x", "1"));
}

TEST_F(AccountStoreTest, FileIsSealedPrivateAndHoldsNoSecretText) {
    {
        CloudProcess process(&m_events, m_folder.path(), m_keys.path());
        process.LoginSucc("teacher-name", "H1", "Secret-Password-42", LoginMemory::WithPassword);
    }
    const std::string contents = File();
    EXPECT_EQ(contents.find("Secret-Password"), std::string::npos);
    EXPECT_EQ(contents.find("teacher-name"), std::string::npos);
    EXPECT_EQ(contents.rfind(std::string(accountfile::kHeader) + "\n", 0), 0u);
    for (const std::string& path : {m_folder.file("account.txt"), m_keys.file("account.key")}) {
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0) << path;
        EXPECT_EQ(info.st_mode & 0777, 0600u) << path;
    }
    EXPECT_FALSE(std::filesystem::exists(m_folder.file("account.key")));
    // Sealed under another installation's key, the lines cannot be opened and are skipped.
    std::filesystem::remove(m_keys.file("account.key"));
    AccountStore other(m_folder.path(), m_keys.path());
    EXPECT_TRUE(other.Accounts().empty());
    EXPECT_EQ(other.SkippedLines(), 1u);
}

// A key that older versions kept beside the logins is read once and moved to the private data
// folder; one already there wins, and an old key that differs from it is left where it is.
TEST_F(AccountStoreTest, KeyBesideTheLoginsMovesToThePrivateFolderOnce) {
    enum class Private { kNone, kSame, kOther };
    for (const Private held : {Private::kNone, Private::kSame, Private::kOther}) {
        SCOPED_TRACE(static_cast<int>(held));
        TempFolder documents, keys;
        {
            CloudProcess old(&m_events, documents.path(), documents.path());  // the old layout
            old.LoginSucc("teacher1", "H1", "p1", LoginMemory::WithPassword);
        }
        const std::string oldKey = ReadFile(documents.file("account.key"));
        ASSERT_EQ(oldKey.size(), accountfile::kKeyBytes);
        const std::string otherKey(accountfile::kKeyBytes, 'k');
        if (held != Private::kNone)
            ASSERT_TRUE(WriteFileAtomically(keys.file("account.key"),
                                            held == Private::kSame ? oldKey : otherKey, 0600));

        const AccountStore store(documents.path(), keys.path());
        const bool moved = held != Private::kOther;
        EXPECT_EQ(ReadFile(keys.file("account.key")), moved ? oldKey : otherKey);
        EXPECT_EQ(std::filesystem::exists(documents.file("account.key")), !moved);
        struct stat info {};
        ASSERT_EQ(stat(keys.file("account.key").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        if (moved) {
            EXPECT_EQ(store.Accounts(),
                      (std::vector<cloud::Account>{Acc("H1", "teacher1", "p1", "1")}));
            EXPECT_EQ(AccountStore(documents.path(), keys.path()).Accounts(), store.Accounts());
        }
    }
}

TEST_F(AccountStoreTest, IdenticalSecondLoginLeavesTheFileUntouched) {
    CloudProcess process(&m_events, m_folder.path(), m_keys.path());
    process.LoginSucc("teacher1", "H1", "p1", LoginMemory::WithPassword);
    const std::string before = File();
    struct stat first {};
    stat(m_folder.file("account.txt").c_str(), &first);
    process.LoginSucc("teacher1", "H1", "p1", LoginMemory::WithPassword);
    struct stat second {};
    stat(m_folder.file("account.txt").c_str(), &second);
    EXPECT_EQ(File(), before);  // a rewrite would seal under fresh nonces
    EXPECT_EQ(first.st_ino, second.st_ino);
}

TEST_F(AccountStoreTest, FailedWriteLeavesTheOldFileAndKeepsMemory) {
    CloudProcess process(&m_events, m_folder.path(), m_keys.path());
    process.LoginSucc("teacher1", "H1", "p1", LoginMemory::WithPassword);
    const std::string before = File();

    std::filesystem::create_directory(m_folder.file("account.txt.tmp"));  // cannot be opened
    process.LoginSucc("teacher1", "H1", "p2", LoginMemory::WithPassword);
    EXPECT_EQ(File(), before);
    EXPECT_EQ(process.AccountWriteFailures(), 1u);
    EXPECT_EQ(process.GetAccountList().at(0).m_strPassword, "p2");
    std::filesystem::remove(m_folder.file("account.txt.tmp"));

    // A full disk: the write stops part-way.
    signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit tiny = saved;
    tiny.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    process.LoginSucc("teacher2", "H1", "p3", LoginMemory::WithPassword);
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(File(), before);
    EXPECT_EQ(process.AccountWriteFailures(), 2u);
    EXPECT_FALSE(std::filesystem::exists(m_folder.file("account.txt.tmp")));
    EXPECT_EQ(Reloaded(), (std::vector<cloud::Account>{Acc("H1", "teacher1", "p1", "1")}));
}

TEST_F(AccountStoreTest, ScrambledFileIsReadOnceAndRewrittenSealed) {
    const std::string longName(300, 'L');
    std::string text;
    for (std::string line :
         {std::string("H1#teacher1#p1#1"), std::string("no separators"), std::string(""),
          std::string("H2#only#two"), "H3#" + longName + "#p3#0", std::string("H4#a#b#1#extra")}) {
        accountfile::encryption(line);
        text += line + "\n";
    }
    std::ofstream(m_folder.file("account.txt"), std::ios::binary) << text;

    const std::vector<cloud::Account> expected = {Acc("H1", "teacher1", "p1", "1"),
                                                  Acc("H3", longName, "p3", "0")};
    EXPECT_EQ(Reloaded(), expected);
    EXPECT_EQ(File().rfind(std::string(accountfile::kHeader), 0), 0u);
    EXPECT_EQ(File().find("teacher1"), std::string::npos);
    EXPECT_EQ(Reloaded(), expected);  // the sealed rewrite reads back the same
}

TEST_F(AccountStoreTest, MissingFileGivesAnEmptyStoreAndFirstLoginCreatesIt) {
    CloudProcess process(&m_events, m_folder.path(), m_keys.path());
    EXPECT_TRUE(process.GetAccountList().empty());
    EXPECT_FALSE(std::filesystem::exists(m_folder.file("account.txt")));
    process.LoginFailed("teacher1", "H1");
    EXPECT_FALSE(std::filesystem::exists(m_folder.file("account.txt")));
    process.LoginSucc("teacher1", "H1", "p1", LoginMemory::WithPassword);
    EXPECT_TRUE(std::filesystem::exists(m_folder.file("account.txt")));
}

TEST(AccountFileReader, MalformedSealedLinesAreSkipped) {
    accountfile::Key key{};
    key[0] = 7;
    const std::string good = accountfile::WriteAccountFile({Acc("H1", "a", "b", "1")}, key);
    const std::string header = std::string(accountfile::kHeader) + "\n";
    const std::string line = good.substr(header.size(), good.size() - header.size() - 1);
    std::string flipped = line;
    flipped[10] = flipped[10] == 'A' ? 'B' : 'A';
    const std::string file = header + line + "\n" + "not base64!\n" + flipped + "\n" +
                             line.substr(0, 20) + "\n\n" + line;  // no final newline
    accountfile::ReadResult read = accountfile::ReadAccountFile(file, &key);
    EXPECT_FALSE(read.legacy);
    EXPECT_EQ(read.accounts.size(), 2u);
    EXPECT_EQ(read.skippedLines, 3u);
}

}  // namespace
