// The management of an account from its card: the menu, the password change, the account's
// deletion, and the class manager's rename, delete, export and import, with the account file
// and the class model files checked after each step.
#include <gtest/gtest.h>

#include <functional>

#include "tests/LoginView/LoginUITest.h"

namespace {

namespace fs = std::filesystem;
using login_test::LoginUITest;
using Tag = LoginViewControllerNew::ButtonTag;

// A class model the core accepts.
const char* const kClassModel =
    "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<classmodel version=\"2.0\" name=\"7A\">"
    "<students/></classmodel>\n";

class AccountManagementTest : public LoginUITest {
protected:
    // Opens the management menu of the only (or last) account, whose password is empty.
    void openMenu() {
        show();
        typePassword("");
        tapButton(Tag::kEdit);
        ASSERT_NE(currentAlertView(), nullptr);
    }
    void openClassManager() {
        openMenu();
        tapAlertButton(oc::localizedText("frm_login_manage_account_array1"));
        runUntilIdle();
        ASSERT_NE(controller->manageClassesView(), nullptr);
    }
    ClassManageListViewCell* row(size_t index) {
        auto cells = findAll<ClassManageListViewCell>(controller->manageClassesListView());
        std::sort(cells.begin(), cells.end(), [this](auto* l, auto* r) {
            return frameInWindow(l).origin.y < frameInWindow(r).origin.y;
        });
        return index < cells.size() ? cells[index] : nullptr;
    }
    void answerAlert(const std::string& text) {
        UIAlertView* alert = currentAlertView();
        ASSERT_NE(alert, nullptr);
        alert->textFieldAtIndex(0)->setText(text);
        tapAlertButton(oc::localizedText("btn_ok"));
        runUntilIdle();
    }
    std::vector<std::string> storedClasses() const {
        return classroom->arrAccounts().back()->saveClassNames();
    }
};

TEST_F(AccountManagementTest, MenuHasThreeButtonsWithoutClassesAndFourWithThem) {
    struct Case {
        std::vector<std::string> classes;
        NSInteger buttons;
    };
    for (const Case& c : {Case{{}, 3}, Case{{"7A"}, 4}}) {
        classroom->addAccount(fnd::Ref<Account>([&] {
            auto* account = new Account();
            account->setName("t" + std::to_string(c.buttons));
            account->setClassNames(c.classes);
            return account;
        }()));
        openMenu();
        EXPECT_EQ(currentAlertView()->numberOfButtons(), c.buttons);
        EXPECT_EQ(currentAlertView()->buttonTitleAtIndex(c.buttons - 1),
                  oc::localizedText("frm_login_manage_account_array2"));
        tapAlertButton(oc::localizedText("btn_cancel"));
        runUntilIdle();
    }
}

TEST_F(AccountManagementTest, ChangedPasswordIsStoredHashedAndTheOldOneNoLongerWorks) {
    addAccount("a", "");
    openMenu();
    tapAlertButton(oc::localizedText("frm_login_manage_account_array0"));
    runUntilIdle();
    ASSERT_NE(currentAlertView(), nullptr);
    EXPECT_TRUE(currentAlertView()->textFieldAtIndex(0)->isSecureTextEntry());
    answerAlert("n3w");
    EXPECT_EQ(fileText(accountFile()).find("n3w"), std::string::npos);
    EXPECT_EQ(fileMode(accountFile()), 0600u);
    auto reopened = Classroom::create(documents(), {}, PasswordHashCost::Minimum());
    EXPECT_TRUE(reopened->verifyPassword(reopened->arrAccounts()[0].get(), "n3w"));
    EXPECT_FALSE(reopened->verifyPassword(reopened->arrAccounts()[0].get(), ""));
}

TEST_F(AccountManagementTest, DeletingTheOnlyAccountRemovesItsFolderAndAsksForANewOne) {
    addAccount("a", "");
    writeFile(classFile("a", "7A"), kClassModel);
    writeFile(documents() + "/keep.txt", "x");
    openMenu();
    tapAlertButton(oc::localizedText("frm_login_manage_account_array2"));
    runUntilIdle();
    tapAlertButton(oc::localizedText("btn_ok"));
    runUntilIdle();
    EXPECT_FALSE(fs::exists(documents() + "/a"));
    EXPECT_TRUE(fs::exists(documents() + "/keep.txt"));
    EXPECT_EQ(fileText(accountFile()).find("<name>a</name>"), std::string::npos);
    ASSERT_TRUE(popupShown());
    EXPECT_FALSE(itemEnabled(controller->creatAccountView(), 0));
    EXPECT_EQ(controller->managedAccount(), nullptr);
}

TEST_F(AccountManagementTest, AnAccountNamedDotOrDotDotIsNotLoadedAndDeletesNothing) {
    writeFile(accountFile(),
              "<LoginAccounts><accounts><account><name>.</name></account>"
              "<account><name>..</name></account><account><name>a</name></account>"
              "</accounts></LoginAccounts>");
    writeFile(documents() + "/b/Class Data/x.cls", kClassModel);
    classroom = Classroom::create(documents(), {}, PasswordHashCost::Minimum());
    ASSERT_EQ(classroom->arrAccounts().size(), 1u);
    openMenu();
    tapAlertButton(oc::localizedText("frm_login_manage_account_array2"));
    runUntilIdle();
    tapAlertButton(oc::localizedText("btn_ok"));
    runUntilIdle();
    EXPECT_TRUE(fs::exists(documents() + "/b/Class Data/x.cls"));
    EXPECT_TRUE(fs::exists(accountFile()));
}

TEST_F(AccountManagementTest, RenameMovesTheFileAndRefusesExistingNamesAndTheNewClassEntry) {
    addAccount("a", "", {"7A", "7B"});
    writeFile(classFile("a", "7A"), kClassModel);
    openClassManager();
    struct Case {
        std::string newName;
        std::string alertKey;  // empty: renamed
    };
    const Case cases[] = {
        {"7B", "frm_login_rename_class_duplicate"},
        {"7A", "frm_login_rename_class_duplicate"},
        {Account::newClassEntry(), "frm_login_rename_class_duplicate"},
        {"..", "frm_login_error_username_invalid"},
        {std::string(40, 'x'), "frm_login_error_username_invalid"},
        {"  Maths ", ""},  // trimmed, as a new account's name is
    };
    for (const Case& c : cases) {
        tap(row(0)->nameLabel());
        runUntilIdle();
        ASSERT_NE(currentAlertView(), nullptr);
        EXPECT_EQ(currentAlertView()->textFieldAtIndex(0)->text(), "7A");
        answerAlert(c.newName);
        if (!c.alertKey.empty()) {
            EXPECT_EQ(alertText(), oc::localizedText(c.alertKey)) << c.newName;
            dismissAlert();
            EXPECT_EQ(storedClasses(), (std::vector<std::string>{"7A", "7B"}));
        }
    }
    EXPECT_EQ(storedClasses(), (std::vector<std::string>{"Maths", "7B"}));
    EXPECT_TRUE(fs::exists(classFile("a", "Maths")));
    EXPECT_FALSE(fs::exists(classFile("a", "7A")));
    EXPECT_NE(fileText(accountFile()).find("<className>Maths</className>"), std::string::npos);
}

// The prompt names the class; its file goes with it, so a new class of that name starts empty.
TEST_F(AccountManagementTest, DeleteRemovesTheNamedClassFileAndBringsTheSelectionBack) {
    addAccount("a", "", {"7A", "7B"});
    classroom->arrAccounts()[0]->setSelectedClassIndex(2);  // the new-class entry
    writeFile(classFile("a", "7A"), kClassModel);
    writeFile(classFile("a", "7B"), kClassModel);
    openClassManager();
    tap(row(1)->deleteButton());
    runUntilIdle();
    EXPECT_NE(alertText().find("7B"), std::string::npos) << alertText();
    tapAlertButton(oc::localizedText("btn_ok"));
    runUntilIdle();
    EXPECT_EQ(storedClasses(), std::vector<std::string>{"7A"});
    EXPECT_FALSE(fs::exists(classFile("a", "7B")));
    EXPECT_TRUE(fs::exists(classFile("a", "7A")));
    EXPECT_EQ(classroom->arrAccounts()[0]->selectedClassIndex(), 1);
    EXPECT_EQ(controller->currentCard()->classButton()->titleForState(UIControlStateNormal),
              Account::newClassEntry());
}

// The class chosen for the next login stays chosen, by its name, when another one goes.
TEST_F(AccountManagementTest, DeletingAnotherClassKeepsTheChosenOne) {
    addAccount("a", "", {"7A", "7B", "7C"});
    classroom->arrAccounts()[0]->setSelectedClassIndex(2);
    for (const char* name : {"7A", "7B", "7C"}) writeFile(classFile("a", name), kClassModel);
    openClassManager();
    tap(row(0)->deleteButton());
    runUntilIdle();
    tapAlertButton(oc::localizedText("btn_ok"));
    runUntilIdle();
    EXPECT_EQ(storedClasses(), (std::vector<std::string>{"7B", "7C"}));
    EXPECT_EQ(classroom->arrAccounts()[0]->selectedClassName(), "7C");
    EXPECT_NE(fileText(accountFile()).find("<lastClass>7C</lastClass>"), std::string::npos)
        << fileText(accountFile());
    EXPECT_EQ(controller->currentCard()->classButton()->titleForState(UIControlStateNormal), "7C");
}

TEST_F(AccountManagementTest, ImportAddsNumberedNamesAndExportNeverOverwrites) {
    addAccount("a", "", {"7A"});
    writeFile(classFile("a", "7A"), kClassModel);
    writeFile(documents() + "/shared/7A.cls", kClassModel);
    writeFile(documents() + "/shared/bad.cls", "not a class model");
    openClassManager();
    for (const char* file : {"shared/7A.cls", "shared/7A.cls", "shared/bad.cls"})
        controller->selectedFile(documents() + "/" + file);
    runUntilIdle();
    EXPECT_EQ(storedClasses(), (std::vector<std::string>{"7A", "7A(1)", "7A(2)"}));
    EXPECT_TRUE(fs::exists(classFile("a", "7A(2)")));

    // The chooser walks into a folder and hands over a listed file.
    tap(controller->manageClassesView()->items()[1].get());
    runUntilIdle();
    ClassModelChooser* chooser = controller->classChooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_FALSE(itemEnabled(chooser, 0));
    const auto top = chooser->rows();
    chooser->chooseRow(std::find(top.begin(), top.end(), "shared/") - top.begin());
    EXPECT_EQ(chooser->folder(), "shared");
    EXPECT_EQ(chooser->rows(), (std::vector<std::string>{"..", "7A.cls", "bad.cls"}));
    chooser->chooseRow(1);
    EXPECT_TRUE(itemEnabled(chooser, 0));
    tap(chooser->items()[0].get());
    runUntilIdle();
    EXPECT_EQ(storedClasses().back(), "7A(3)");

    writeFile(documents() + "/out/taken.cls", "keep me");
    for (const char* target : {"out/taken", "out/fresh"}) {
        tap(row(0)->saveButton());
        runUntilIdle();
        ASSERT_NE(controller->exportView(), nullptr);
        controller->exportFileFileExtSender(documents() + "/" + target, ".cls",
                                            controller->exportView());
        runUntilIdle();
    }
    EXPECT_EQ(fileText(documents() + "/out/taken.cls"), "keep me");
    EXPECT_EQ(fileText(documents() + "/out/fresh.cls"), kClassModel);
}

TEST_F(AccountManagementTest, OnlyARenameMovesTheStripToTheLastAccount) {
    addAccount("a", "", {"7A", "7B"});
    addAccount("b", "");
    writeFile(documents() + "/shared/Art.cls", kClassModel);
    show();
    tapButton(Tag::kLeft);  // manage the first of two accounts
    ASSERT_EQ(controller->selectedAccountIndex(), 0u);
    typePassword("");
    tapButton(Tag::kEdit);
    tapAlertButton(oc::localizedText("frm_login_manage_account_array1"));
    runUntilIdle();
    ASSERT_EQ(controller->managedAccount()->name(), "a");
    struct Case {
        const char* step;
        std::function<void()> run;
        uint64_t page;
    };
    const Case cases[] = {
        {"delete",
         [&] {
             controller->deleteButtonPressed("7B");
             runUntilIdle();
             tapAlertButton(oc::localizedText("btn_ok"));
         },
         0},
        {"import", [&] { controller->selectedFile(documents() + "/shared/Art.cls"); }, 0},
        {"rename",
         [&] {
             controller->renameClassPressed("7A");
             runUntilIdle();
             answerAlert("Maths");
         },
         1},
    };
    for (const Case& c : cases) {
        c.run();
        runUntilIdle();
        EXPECT_EQ(controller->selectedAccountIndex(), c.page) << c.step;
        EXPECT_EQ(controller->leftArrowButton()->isHidden(), c.page == 0) << c.step;
    }
    EXPECT_EQ(classroom->arrAccounts()[0]->saveClassNames(),
              (std::vector<std::string>{"Maths", "Art"}));

    // The rows' buttons: 50 points square, centred in the 50-point row.
    for (UIView* button : {row(0)->saveButton(), row(0)->deleteButton()}) {
        EXPECT_EQ(button->frame().size.width, 50);
        EXPECT_EQ(button->frame().size.height, 50);
        EXPECT_EQ(button->frame().origin.y, 0);
    }
}

TEST_F(AccountManagementTest, SnapshotOfTheClassManager) {
    addAccount("Ms Laurent", "", {"7B science", "8A science", "Chemistry club"});
    openClassManager();
    expectSnapshot("login-class-manager");
}

}  // namespace
