// The facade's teacher accounts: the account model's class list, login, deletion and the
// mirror in loginAccount.xml, checked in the file after each step.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Library/LibTeacherFrame/AccountName.h"
#include "Library/LibTeacherFrame/LoginAccountPassword.h"
#include "Platform/Foundation/testing/MainLoopTest.h"
#include "View/Classroom/Classroom.h"

namespace {

namespace fs = std::filesystem;

std::string ClassName(int k) { return Account::newClassName(k); }

fnd::Ref<Account> MakeAccount(const std::string& name, const std::string& password,
                              std::vector<std::string> classes = {}, int64_t selected = 0) {
    fnd::Ref<Account> account(new Account());
    account->setName(name);
    account->setPassword(password);
    account->setClassNames(std::move(classes));
    account->setSelectedClassIndex(selected);
    return account;
}

class ClassroomAccountsTest : public fnd::test::MainLoopTest {
protected:
    fnd::Ref<Classroom> Open() {
        return Classroom::create(tempRoot(), {}, PasswordHashCost::Minimum());
    }
    std::string FilePath() const { return tempRoot() + "/loginAccount.xml"; }
    std::string FileText() const {
        std::ifstream in(FilePath());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void WriteFile(const std::string& text) const { std::ofstream(FilePath()) << text; }
    static std::vector<std::string> Names(const Classroom& classroom) {
        std::vector<std::string> names;
        for (const auto& account : classroom.arrAccounts()) names.push_back(account->name());
        return names;
    }
};

TEST(AccountModel, ClassListNumberingAndRenames) {
    auto account = MakeAccount("t", "");
    EXPECT_EQ(account->classNames(), std::vector<std::string>{Account::newClassEntry()});
    EXPECT_EQ(account->selectedClassName(), "");  // index 0 is the new-class entry

    account->setClassNames({ClassName(1), ClassName(3)});
    EXPECT_EQ(account->createNewClass(), 2);
    EXPECT_EQ(account->saveClassNames(),
              (std::vector<std::string>{ClassName(1), ClassName(3), ClassName(2)}));

    account->setSelectedClassIndex(1);
    EXPECT_FALSE(account->prepareForLogin());  // a stored class chosen: nothing made
    EXPECT_EQ(account->selectedClassName(), ClassName(3));
    account->setSelectedClassIndex(3);
    EXPECT_TRUE(account->prepareForLogin());
    EXPECT_EQ(account->selectedClassName(), ClassName(4));

    EXPECT_FALSE(account->changeClassNameNewName(ClassName(1), ClassName(2)));
    EXPECT_TRUE(account->changeClassNameNewName(ClassName(1), "Maths"));
    EXPECT_EQ(account->saveClassNames()[0], "Maths");

    // The new-class entry was selected; removing a class leaves the index past the list.
    account->setSelectedClassIndex(4);
    account->removeClassName("Maths");
    account->clampSelectedClassIndex();
    EXPECT_EQ(account->selectedClassIndex(), 3);
    EXPECT_EQ(account->classNames()[3], Account::newClassEntry());

    // A stored class may bear the new-class entry's text: the list is kept exactly as given.
    const std::vector<std::string> stored = {"7A", Account::newClassEntry()};
    account->setClassNames(stored);
    EXPECT_EQ(account->saveClassNames(), stored);
    EXPECT_EQ(account->classNames().size(), 3u);
}

TEST_F(ClassroomAccountsTest, NewAccountLoginMakesItsFirstClassAndRecordsTheLastAccount) {
    auto classroom = Open();
    EXPECT_TRUE(classroom->arrAccounts().empty());
    auto account = MakeAccount("Ms Smith", "pw");
    ASSERT_TRUE(classroom->addAccount(account));
    struct stat info {};
    ASSERT_EQ(stat(FilePath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(FileText().find("<password>pw<"), std::string::npos);  // hashed
    EXPECT_TRUE(IsPasswordHash(account->password()));

    classroom->loginWithAccount(account);
    EXPECT_EQ(classroom->currentAccount().get(), account.get());
    EXPECT_EQ(classroom->lastAccount().get(), account.get());
    EXPECT_EQ(account->selectedClassName(), ClassName(1));
    EXPECT_NE(FileText().find("<className>" + ClassName(1) + "</className>"), std::string::npos);
    EXPECT_NE(FileText().find("<lastAccount>\n        <name>Ms Smith</name>"), std::string::npos)
        << FileText();

    auto reopened = Open();
    ASSERT_EQ(Names(*reopened), std::vector<std::string>{"Ms Smith"});
    EXPECT_EQ(reopened->lastAccount().get(), reopened->arrAccounts()[0].get());
    EXPECT_EQ(reopened->arrAccounts()[0]->selectedClassName(), ClassName(1));
    EXPECT_EQ(reopened->currentAccount(), nullptr);
    EXPECT_TRUE(reopened->verifyPassword(reopened->arrAccounts()[0].get(), "pw"));
    EXPECT_FALSE(reopened->verifyPassword(reopened->arrAccounts()[0].get(), "pw "));
}

TEST_F(ClassroomAccountsTest, OnlyALoginToAnotherAccountOrANewClassWritesTheFile) {
    auto classroom = Open();
    auto a = MakeAccount("a", "", {"7A"}, 0);
    auto b = MakeAccount("b", "", {"8B"}, 0);
    classroom->addAccount(a);
    classroom->addAccount(b);
    classroom->loginWithAccount(a);
    fs::remove(FilePath());
    classroom->loginWithAccount(a);  // same account, stored class: nothing to write
    EXPECT_FALSE(fs::exists(FilePath()));
    classroom->loginWithAccount(b);
    EXPECT_TRUE(fs::exists(FilePath()));
    EXPECT_EQ(Names(*Open()), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Open()->lastAccount()->name(), "b");
}

TEST_F(ClassroomAccountsTest, NamesAreExactAndUnusableOnesAreRefused) {
    auto classroom = Open();
    ASSERT_TRUE(classroom->addAccount(MakeAccount("Smith", "")));
    EXPECT_NE(classroom->bAccountExist("Smith"), nullptr);
    EXPECT_EQ(classroom->bAccountExist("smith"), nullptr);
    EXPECT_EQ(classroom->bAccountExist(""), nullptr);
    for (const char* bad : {".", "..", "config.xml", "a/b", "x\ty"})
        EXPECT_FALSE(classroom->addAccount(MakeAccount(bad, ""))) << bad;
    EXPECT_TRUE(classroom->addAccount(MakeAccount(".dot", "")));
    EXPECT_EQ(Names(*Open()), (std::vector<std::string>{"Smith", ".dot"}));
}

TEST_F(ClassroomAccountsTest, LoadingChoosesTheRecordedClassOrTheFirstEntry) {
    WriteFile(
        "<LoginAccounts><accounts>"
        "<account><name>a</name><lastClass>B</lastClass><classNames><className>A</className>"
        "<className>B</className></classNames></account>"
        "<account><name>b</name><lastClass>Z</lastClass><classNames><className>A</className>"
        "</classNames></account>"
        "<account><name>..</name></account>"
        "</accounts><lastAccount><name>b</name></lastAccount></LoginAccounts>");
    auto classroom = Open();
    ASSERT_EQ(Names(*classroom), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(classroom->arrAccounts()[0]->selectedClassIndex(), 1);
    EXPECT_EQ(classroom->arrAccounts()[1]->selectedClassIndex(), 0);
    EXPECT_EQ(classroom->lastAccount().get(), classroom->arrAccounts()[1].get());
}

TEST_F(ClassroomAccountsTest, DeletingTheLastAccountClearsTheRecordOfIt) {
    auto classroom = Open();
    auto a = MakeAccount("a", "");
    auto b = MakeAccount("b", "");
    classroom->addAccount(a);
    classroom->addAccount(b);
    classroom->loginWithAccount(b);
    classroom->delAccount(a.get());
    EXPECT_EQ(classroom->lastAccount().get(), b.get());
    classroom->delAccount(b.get());
    EXPECT_EQ(classroom->lastAccount(), nullptr);
    auto reopened = Open();
    EXPECT_TRUE(reopened->arrAccounts().empty());
    EXPECT_EQ(reopened->lastAccount(), nullptr);
}

TEST_F(ClassroomAccountsTest, CommandLineLoginGoesThroughTheAccounts) {
    using Outcome = Classroom::NamedLogin;
    struct Case {
        const char* what;
        std::string name, className;
        Outcome outcome;
        std::string selected;  // the current account's class after a login
    };
    const Case cases[] = {
        {"new account and class", "teacher", "Demo class", Outcome::kLoggedIn, "Demo class"},
        {"existing, known class", "teacher", "Demo class", Outcome::kLoggedIn, "Demo class"},
        {"existing, another class", "teacher", "7B", Outcome::kLoggedIn, "7B"},
        {"account's folder without its record", "left", "7C", Outcome::kLoggedIn, "7C"},
        {"empty folder", "empty", "", Outcome::kLoggedIn, ClassName(1)},
        {"no class: a new one", "fresh", "", Outcome::kLoggedIn, ClassName(1)},
        {"unusable name", "..", "7A", Outcome::kUnusableName, ""},
        {"name of a file", "config.xml", "", Outcome::kUnusableName, ""},
        {"folder of other files", "Lessons", "", Outcome::kNameTaken, ""},
        {"unusable class", "teacher", "a/b", Outcome::kUnusableClass, ""},
        {"password guarded", "guarded", "7A", Outcome::kPasswordProtected, ""},
        // The login screen's rules: trimmed, at most 31 bytes, each refusal before any change.
        {"names trimmed", " teacher\t", " 7B \n", Outcome::kLoggedIn, "7B"},
        {"class over 31 bytes", "teacher", std::string(300, 'c'), Outcome::kUnusableClass, ""},
        {"class of 32 bytes", "teacher", std::string(32, 'c'), Outcome::kUnusableClass, ""},
        {"new account with a long class", "other", std::string(40, 'c'), Outcome::kUnusableClass,
         ""},
        {"account over 31 bytes", std::string(300, 't'), "", Outcome::kUnusableName, ""},
        {"account of 31 bytes", std::string(31, 't'), "", Outcome::kLoggedIn, ClassName(1)},
        {"blank account", "  ", "", Outcome::kUnusableName, ""},
    };
    auto classroom = Open();
    ASSERT_TRUE(classroom->addAccount(MakeAccount("guarded", "pw", {"7A"})));
    fs::create_directories(tempRoot() + "/left/Class Data");
    fs::create_directories(tempRoot() + "/empty");
    fs::create_directories(tempRoot() + "/Lessons");
    std::ofstream(tempRoot() + "/Lessons/plan.txt") << "the teacher's";
    for (const Case& c : cases) {
        classroom->setCurrentAccount(nullptr);
        EXPECT_EQ(classroom->loginNamedAccount(c.name, c.className), c.outcome) << c.what;
        if (c.outcome != Outcome::kLoggedIn) {
            EXPECT_EQ(classroom->currentAccount(), nullptr) << c.what;
            continue;
        }
        ASSERT_NE(classroom->currentAccount(), nullptr) << c.what;
        EXPECT_EQ(classroom->currentAccount()->name(), TrimmedAccountName(c.name)) << c.what;
        EXPECT_EQ(classroom->currentAccount()->selectedClassName(), c.selected) << c.what;
    }
    // Stored as any account: no password, classes in the order named, the last login recorded.
    auto reopened = Open();
    ASSERT_EQ(Names(*reopened), (std::vector<std::string>{"guarded", "teacher", "left", "empty",
                                                          "fresh", std::string(31, 't')}));
    Account* teacher = reopened->arrAccounts()[1].get();
    EXPECT_TRUE(reopened->verifyPassword(teacher, ""));
    EXPECT_EQ(teacher->saveClassNames(), (std::vector<std::string>{"Demo class", "7B"}));
    EXPECT_EQ(reopened->lastAccount()->name(), std::string(31, 't'));
}

TEST_F(ClassroomAccountsTest, APlainStoredPasswordIsMigratedOnTheFirstGoodCheck) {
    WriteFile(
        "<LoginAccounts><accounts><account><name>old</name><password>secret</password>"
        "</account></accounts></LoginAccounts>");
    auto classroom = Open();
    Account* old = classroom->arrAccounts().at(0).get();
    EXPECT_FALSE(classroom->verifyPassword(old, "Secret"));
    EXPECT_NE(FileText().find("secret"), std::string::npos);
    EXPECT_TRUE(classroom->verifyPassword(old, "secret"));
    EXPECT_EQ(FileText().find("secret"), std::string::npos);
    EXPECT_TRUE(IsPasswordHash(old->password()));
    old->setPassword("new");
    classroom->modifyAccount(old);
    EXPECT_TRUE(IsPasswordHash(old->password()));
    auto reopened = Open();
    EXPECT_TRUE(reopened->verifyPassword(reopened->arrAccounts()[0].get(), "new"));
}

}  // namespace
