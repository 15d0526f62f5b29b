#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tinyxml.h>

#include "Library/LibTeacherFrame/LoginAccount.h"
#include "tests/LibTeacherFrame/documents/DocumentTestSupport.h"

namespace {

using doctest::ScratchFolder;

LoginAccount Account(const std::string& name, const std::string& password,
                     const std::string& lastClass = "", std::vector<std::string> classes = {}) {
    return {name, password, lastClass, std::move(classes)};
}

// Tests hash at libsodium's lowest cost; the format and the checks are the same.
class LoginAccountTest : public ::testing::Test {
protected:
    LoginAccountDocument Open() {
        return LoginAccountDocument(m_folder.Path(), PasswordHashCost::Minimum());
    }
    std::string FilePath() const { return m_folder / "loginAccount.xml"; }

    ScratchFolder m_folder;
};

std::vector<std::string> Names(const std::vector<LoginAccount>& accounts) {
    std::vector<std::string> names;
    for (const auto& account : accounts) names.push_back(account.name);
    return names;
}

// The file read as a tree: every element's name and text in document order, with the
// password texts replaced by what they must be (a hash of the given plain password).
struct Node {
    std::string path;
    std::string text;
    bool operator==(const Node&) const = default;
};

void Flatten(const TiXmlElement* element, const std::string& parent, std::vector<Node>& out) {
    for (; element; element = element->NextSiblingElement()) {
        const std::string path = parent + "/" + element->Value();
        out.push_back({path, element->GetText() ? element->GetText() : ""});
        Flatten(element->FirstChildElement(), path, out);
    }
}

std::vector<Node> FileTree(const std::string& path) {
    TiXmlDocument doc;
    EXPECT_TRUE(doc.LoadFile(path.c_str()));
    std::vector<Node> nodes;
    Flatten(doc.FirstChildElement(), "", nodes);
    return nodes;
}

TEST_F(LoginAccountTest, FileHasTheAccountTreeWithHashedPasswordsAndModeSixHundred) {
    {
        auto doc = Open();
        doc.AddAccount(Account("anna", "s3cret <&>", "Maths 1", {"Maths 1", "Physics"}));
        doc.AddAccount(Account("ben", "", ""));
        doc.SetLoginedAccount(Account("ben", "ignored", "ignored", {"x"}));
    }
    std::vector<Node> tree = FileTree(FilePath());
    std::vector<std::string> hashes;
    for (Node& node : tree) {
        if (node.path.ends_with("/password")) {
            hashes.push_back(node.text);
            node.text = "<hash>";
        }
    }
    const std::vector<Node> expected = {
        {"/LoginAccounts", ""},
        {"/LoginAccounts/accounts", ""},
        {"/LoginAccounts/accounts/account", ""},
        {"/LoginAccounts/accounts/account/name", "anna"},
        {"/LoginAccounts/accounts/account/password", "<hash>"},
        {"/LoginAccounts/accounts/account/lastClass", "Maths 1"},
        {"/LoginAccounts/accounts/account/classNames", ""},
        {"/LoginAccounts/accounts/account/classNames/className", "Maths 1"},
        {"/LoginAccounts/accounts/account/classNames/className", "Physics"},
        {"/LoginAccounts/accounts/account", ""},
        {"/LoginAccounts/accounts/account/name", "ben"},
        {"/LoginAccounts/accounts/account/password", "<hash>"},
        {"/LoginAccounts/accounts/account/lastClass", ""},
        {"/LoginAccounts/accounts/account/classNames", ""},
        {"/LoginAccounts/lastAccount", ""},
        {"/LoginAccounts/lastAccount/name", "ben"},
    };
    EXPECT_EQ(tree, expected);
    ASSERT_EQ(hashes.size(), 2u);
    EXPECT_TRUE(IsPasswordHash(hashes[0]));
    EXPECT_TRUE(PasswordMatchesHash(hashes[0], "s3cret <&>"));
    EXPECT_TRUE(PasswordMatchesHash(hashes[1], ""));
    EXPECT_EQ(doctest::ReadText(FilePath()).find("s3cret"), std::string::npos);

    const std::string text = doctest::ReadText(FilePath());
    EXPECT_TRUE(text.starts_with("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\" ?>"));
    EXPECT_NE(text.find("<LoginAccounts Version=\"1.0\">"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::stat(FilePath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    auto reloaded = Open();
    EXPECT_EQ(Names(reloaded.GetAccounts()), (std::vector<std::string>{"anna", "ben"}));
    EXPECT_EQ(reloaded.GetAccounts()[0].classNames,
              (std::vector<std::string>{"Maths 1", "Physics"}));
    EXPECT_TRUE(reloaded.GetAccounts()[1].classNames.empty());
    EXPECT_EQ(reloaded.LastLoginAccount(), Account("ben", ""));
}

TEST_F(LoginAccountTest, VerifyAcceptsOnlyTheRightPassword) {
    auto doc = Open();
    doc.AddAccount(Account("anna", "pw"));
    EXPECT_TRUE(doc.VerifyPassword("anna", "pw"));
    EXPECT_FALSE(doc.VerifyPassword("anna", "PW"));
    EXPECT_FALSE(doc.VerifyPassword("anna", ""));
    EXPECT_FALSE(doc.VerifyPassword("nobody", "pw"));
}

TEST_F(LoginAccountTest, AStoredHashIsWrittenBackAsItIs) {
    auto doc = Open();
    doc.AddAccount(Account("anna", "pw", "A"));
    LoginAccount stored = doc.GetAccounts()[0];
    const std::string hash = stored.password;
    stored.lastClass = "B";
    doc.ModifyAccount(stored);
    EXPECT_EQ(doc.GetAccounts()[0].password, hash);
    EXPECT_TRUE(doc.VerifyPassword("anna", "pw"));

    doc.ModifyAccount(Account("anna", "new", "B"));  // a new plain password is hashed
    EXPECT_NE(doc.GetAccounts()[0].password, hash);
    EXPECT_TRUE(doc.VerifyPassword("anna", "new"));
    EXPECT_FALSE(doc.VerifyPassword("anna", "pw"));
}

TEST_F(LoginAccountTest, PlainPasswordOfAnOldFileIsMigratedOnFirstSuccessfulLogin) {
    doctest::WriteText(FilePath(),
                       "<LoginAccounts Version=\"1.0\"><accounts><account><name>anna</name>"
                       "<password>old pw</password><lastClass>C</lastClass><classNames>"
                       "<className>C</className></classNames></account></accounts>"
                       "<lastAccount><name>anna</name></lastAccount></LoginAccounts>");
    auto doc = Open();
    EXPECT_FALSE(doc.VerifyPassword("anna", "old"));
    EXPECT_NE(doctest::ReadText(FilePath()).find("old pw"), std::string::npos);

    EXPECT_TRUE(doc.VerifyPassword("anna", "old pw"));
    EXPECT_EQ(doctest::ReadText(FilePath()).find("old pw"), std::string::npos);
    auto reloaded = Open();
    ASSERT_EQ(reloaded.GetAccounts().size(), 1u);
    EXPECT_TRUE(IsPasswordHash(reloaded.GetAccounts()[0].password));
    EXPECT_EQ(reloaded.GetAccounts()[0].classNames, std::vector<std::string>{"C"});
    EXPECT_TRUE(reloaded.VerifyPassword("anna", "old pw"));
}

TEST_F(LoginAccountTest, NamesAreCaseSensitiveKeysAndEditsKeepTheOrder) {
    auto doc = Open();
    doc.AddAccount(Account("a", "1"));
    doc.AddAccount(Account("b", "2"));
    doc.AddAccount(Account("c", "3"));
    const std::string before = doctest::ReadText(FilePath());
    doc.AddAccount(Account("b", "other"));
    EXPECT_EQ(doctest::ReadText(FilePath()), before);
    doc.AddAccount(Account("B", "4"));
    EXPECT_EQ(Names(doc.GetAccounts()), (std::vector<std::string>{"a", "b", "c", "B"}));

    doc.DelAccount(Account("b", ""));
    doc.DelAccount(Account("zzz", ""));
    doc.ModifyAccount(Account("c", "5", "Art"));
    doc.ModifyAccount(Account("missing", "6"));
    EXPECT_EQ(Names(doc.GetAccounts()), (std::vector<std::string>{"a", "c", "B"}));
    EXPECT_EQ(doc.GetAccounts()[1].lastClass, "Art");
    EXPECT_EQ(Names(Open().GetAccounts()), (std::vector<std::string>{"a", "c", "B"}));
}

TEST_F(LoginAccountTest, MalformedFilesLoadWhatTheyHold) {
    struct Case {
        const char* name;
        std::string file;
        std::vector<std::string> names;
        std::string last;
    };
    const std::vector<Case> cases = {
        {"empty", "", {}, ""},
        {"not XML", "<<<", {}, ""},
        {"other root",
         "<Accounts><accounts><account><name>x</name></account></accounts></Accounts>",
         {},
         ""},
        {"root only", "<LoginAccounts/>", {}, ""},
        {"account without children is nameless and skipped",
         "<LoginAccounts><accounts><account/></accounts></LoginAccounts>",
         {},
         ""},
        {"any sibling counts",
         "<LoginAccounts><accounts><account><name>a</name></account><other><name>b</name></other>"
         "</accounts></LoginAccounts>",
         {"a", "b"},
         ""},
        {"first element must be account",
         "<LoginAccounts><accounts><other><name>b</name></other></accounts></LoginAccounts>",
         {},
         ""},
        {"lastAccount without name", "<LoginAccounts><lastAccount/></LoginAccounts>", {}, ""},
        {"lastAccount with name",
         "<LoginAccounts><lastAccount><name>z</name></lastAccount></LoginAccounts>",
         {},
         "z"},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        doctest::WriteText(folder / "loginAccount.xml", c.file);
        LoginAccountDocument doc(folder.Path(), PasswordHashCost::Minimum());
        EXPECT_EQ(Names(doc.GetAccounts()), c.names) << c.name;
        EXPECT_EQ(doc.LastLoginAccount().name, c.last) << c.name;
    }
}

TEST_F(LoginAccountTest, EmptyClassNameElementsAreSkipped) {
    doctest::WriteText(FilePath(),
                       "<LoginAccounts><accounts><account><name>a</name><classNames>"
                       "<className>one</className><className/><className>two</className>"
                       "</classNames></account></accounts></LoginAccounts>");
    const auto accounts = Open().GetAccounts();
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts[0].classNames, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(accounts[0].password, "");
}

// A record whose name would reach outside its own folder (the documents folder itself, its
// parent, one of its files) is skipped; so is such a class name. Leading dots stay usable.
TEST_F(LoginAccountTest, RecordsAndClassesWithUnusableNamesAreSkipped) {
    std::string records;
    for (const char* name : {".", "..", "a/b", "config.xml", "loginAccount.xml", "ProcCheck.ini",
                             "a\\\\b", ".hidden", "good"}) {
        records += std::string("<account><name>") + name +
                   "</name><classNames><className>..</className><className>x/y</className>"
                   "<className>.c</className></classNames></account>";
    }
    doctest::WriteText(FilePath(),
                       "<LoginAccounts><accounts>" + records + "</accounts></LoginAccounts>");
    auto doc = Open();
    EXPECT_EQ(Names(doc.GetAccounts()), (std::vector<std::string>{".hidden", "good"}));
    EXPECT_EQ(doc.GetAccounts()[1].classNames, (std::vector<std::string>{".c"}));

    doc.AddAccount(Account("..", "pw"));
    doc.AddAccount(Account("", "pw"));
    EXPECT_EQ(Names(Open().GetAccounts()), (std::vector<std::string>{".hidden", "good"}));
}

TEST(LoginAccountPassword, DefaultCostMakesAHashThatVerifies) {
    const auto hash = HashPassword("teacher", PasswordHashCost::Interactive());
    ASSERT_TRUE(hash);
    EXPECT_TRUE(hash->starts_with("$argon2id$"));
    EXPECT_TRUE(IsPasswordHash(*hash));
    EXPECT_TRUE(PasswordMatchesHash(*hash, "teacher"));
}

TEST(LoginAccountPassword, RecognisesOnlyWellFormedHashes) {
    const auto hash = HashPassword("pw", PasswordHashCost::Minimum());
    ASSERT_TRUE(hash);
    EXPECT_TRUE(IsPasswordHash(*hash));
    EXPECT_FALSE(IsPasswordHash("pw"));
    EXPECT_FALSE(IsPasswordHash(""));
    EXPECT_FALSE(IsPasswordHash("$argon2id$"));
    EXPECT_FALSE(IsPasswordHash("$argon2id$v=19$m=garbage"));
    EXPECT_FALSE(PasswordMatchesHash("not a hash", "not a hash"));
}

}  // namespace
