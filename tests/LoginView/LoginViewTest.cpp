// The login screen on the 1024×768 tablet: the first start's create-account popup, the card
// strip and its arrows, the password checks of Login and Edit, the typing filters, and the
// files written at each step.
#include <gtest/gtest.h>

#include "Library/LibOcUtils/OrvPreferences.h"
#include "Library/LibTeacherFrame/Preferences.h"
#include "Platform/UIKit/Text/KeyboardManager.h"
#include "tests/LoginView/LoginUITest.h"
#include "tests/support/ClassroomCore.h"
#include "tests/support/ClassroomStart.h"
#include "tests/support/NetSandbox.h"

namespace {

using login_test::LoginUITest;
using Tag = LoginViewControllerNew::ButtonTag;

class LoginViewTest : public LoginUITest {};

TEST_F(LoginViewTest, FirstStartAsksForAnAccountAndItsOkMakesItWithItsFirstClass) {
    show();
    ASSERT_TRUE(popupShown());
    EXPECT_TRUE(controller->loginView() == nullptr || controller->loginView()->isHidden());
    CPopupView* popup = controller->creatAccountView();
    EXPECT_FALSE(itemEnabled(popup, 0));  // no account to go back to
    EXPECT_FALSE(itemEnabled(popup, 1));
    EXPECT_TRUE(controller->passwordInputView()->isSecureTextEntry());
    ASSERT_TRUE(controller->nameInputView()->isFirstResponder());

    typeText("  Ms Smith ");
    advance(0.05);
    EXPECT_FALSE(itemEnabled(popup, 1));
    advance(0.06);
    EXPECT_TRUE(itemEnabled(popup, 1));
    pressReturn();
    ASSERT_TRUE(controller->passwordInputView()->isFirstResponder());
    typeText("pw1");
    runUntilIdle();
    tap(popup->items()[1].get());
    runUntilIdle();

    EXPECT_TRUE(consoleOpened());
    ASSERT_NE(classroom->currentAccount(), nullptr);
    EXPECT_EQ(classroom->currentAccount()->name(), "Ms Smith");
    EXPECT_EQ(classroom->currentAccount()->selectedClassName(), Account::newClassName(1));
    EXPECT_EQ(classroom->teacherName(), "Ms Smith");
    const std::string text = fileText(accountFile());
    EXPECT_EQ(fileMode(accountFile()), 0600u);
    EXPECT_NE(text.find("<name>Ms Smith</name>"), std::string::npos) << text;
    EXPECT_NE(text.find("<className>" + Account::newClassName(1) + "</className>"),
              std::string::npos);
    EXPECT_NE(text.find("<lastAccount>\n        <name>Ms Smith</name>"), std::string::npos);
    EXPECT_EQ(text.find("pw1"), std::string::npos);  // only its hash is stored
}

TEST_F(LoginViewTest, ADuplicateNameIsRefusedButOtherLetterCaseIsANewAccount) {
    addAccount("Smith", "");
    show();
    struct Case {
        const char* typed;
        bool made;
    };
    for (const Case& c : {Case{"Smith", false}, Case{"smith", true}}) {
        controller->setCreateViewHidden(false);
        runUntilIdle();
        typeText(c.typed);
        advance(0.2);
        tap(controller->creatAccountView()->items()[1].get());
        runUntilIdle();
        EXPECT_EQ(consoleOpened(), c.made) << c.typed;
        if (!c.made) {
            EXPECT_EQ(alertText(), oc::localizedText("frm_login_error_username_deplicated"));
            dismissAlert();
            EXPECT_FALSE(controller->loginView()->isHidden());
            EXPECT_EQ(classroom->arrAccounts().size(), 1u);
        }
    }
    EXPECT_EQ(classroom->arrAccounts().size(), 2u);
}

// An account's folder goes when the account is deleted: a name whose folder is the console's
// or already holds the teacher's files is refused, and those files stay.
TEST_F(LoginViewTest, ANameStandingForAFolderThatIsNotTheAccountsIsRefused) {
    writeFile(documents() + "/Lessons/plan.txt", "the teacher's");
    writeFile(documents() + "/FileCollectionDB/00aa/FileCollectDB", "records");
    addAccount("Smith", "");
    show();
    for (const char* typed : {"Lessons", "FileCollectionDB", "download"}) {
        SCOPED_TRACE(typed);
        controller->setCreateViewHidden(false);
        runUntilIdle();
        typeText(typed);
        advance(0.2);
        tap(controller->creatAccountView()->items()[1].get());
        runUntilIdle();
        EXPECT_FALSE(consoleOpened());
        EXPECT_EQ(alertText(), oc::localizedText("frm_login_error_username_invalid"));
        dismissAlert();
        controller->setCreateViewHidden(true);
        EXPECT_EQ(classroom->arrAccounts().size(), 1u);
    }
    EXPECT_EQ(fileText(documents() + "/Lessons/plan.txt"), "the teacher's");
    EXPECT_EQ(classroom->loginNamedAccount("Lessons", ""), Classroom::NamedLogin::kNameTaken)
        << "nor from the command line";
    EXPECT_EQ(classroom->loginNamedAccount("Lessons 2", ""), Classroom::NamedLogin::kLoggedIn);
}

TEST_F(LoginViewTest, FourPagesForThreeAccountsWithTheArrowRules) {
    addAccount("a", "");
    Account* b = addAccount("b", "");
    addAccount("c", "");
    classroom->loginWithAccount(fnd::Ref<Account>(b));
    classroom->setCurrentAccount(nullptr);
    show();
    EXPECT_EQ(controller->accountScrollView()->numberOfPages(), 4u);
    EXPECT_EQ(controller->selectedAccountIndex(), 1u);  // the last logged-in account

    struct Step {
        Tag button;
        uint64_t page;
        bool leftHidden;
        bool popup;
    };
    const Step steps[] = {
        {Tag::kLeft, 0, true, false},
        {Tag::kRight, 1, false, false},
        {Tag::kRight, 2, false, false},
        {Tag::kRight, 3, false, true},  // past the last account: the popup, no scrolling
    };
    for (const Step& s : steps) {
        tapButton(s.button);
        EXPECT_EQ(controller->selectedAccountIndex(), s.page);
        EXPECT_EQ(controller->leftArrowButton()->isHidden(), s.leftHidden) << s.page;
        EXPECT_FALSE(controller->rightArrowButton()->isHidden());
        EXPECT_EQ(popupShown(), s.popup) << s.page;
    }
    EXPECT_TRUE(itemEnabled(controller->creatAccountView(), 0));
    tap(controller->creatAccountView()->items()[0].get());
    runUntilIdle();
    EXPECT_FALSE(popupShown());
    EXPECT_EQ(controller->selectedAccountIndex(), 1u);
    EXPECT_EQ(controller->currentCard()->nameLabel()->text(), "b");
}

TEST_F(LoginViewTest, WrongPasswordsAreRefusedByLoginAndEdit) {
    addAccount("a", "right");
    addAccount("e", "");
    struct Case {
        const char* name;
        uint64_t page;
        Tag button;
        const char* typed;
        const char* alertKey;  // null: accepted
    };
    const Case cases[] = {
        {"login, wrong", 0, Tag::kLogin, "wrong", "frm_login_error_password"},
        {"login, empty for a password", 0, Tag::kLogin, "", "frm_login_error_password"},
        {"edit, wrong", 0, Tag::kEdit, "righ", "frm_login_type_password_before_edit"},
        {"edit, right", 0, Tag::kEdit, "right", nullptr},
        {"empty password, typed", 1, Tag::kLogin, "x", "frm_login_error_password"},
        {"empty password, empty", 1, Tag::kLogin, "", nullptr},
    };
    for (const Case& c : cases) {
        show();
        while (controller->selectedAccountIndex() > c.page) tapButton(Tag::kLeft);
        typePassword(c.typed);
        tapButton(c.button);
        if (c.alertKey) {
            EXPECT_EQ(alertText(), oc::localizedText(c.alertKey)) << c.name;
            EXPECT_EQ(classroom->currentAccount(), nullptr) << c.name;
            dismissAlert();
        } else if (c.button == Tag::kLogin) {
            EXPECT_TRUE(consoleOpened()) << c.name;
            EXPECT_EQ(classroom->currentAccount()->name(), "e");
        } else {
            ASSERT_NE(currentAlertView(), nullptr) << c.name;
            EXPECT_EQ(currentAlertView()->title(),
                      oc::localizedFormat("frm_login_manage_account", std::string("a")));
            tapAlertButton(oc::localizedText("btn_cancel"));
            runUntilIdle();
        }
    }
}

TEST_F(LoginViewTest, FieldsRefuseForbiddenCharactersAndOverlongTextWhenTypedOrPasted) {
    show();
    struct Case {
        const char* name;
        bool password;
        bool pasted;
        std::string input;
        std::string kept;
    };
    const std::string max(31, 'x');
    const Case cases[] = {
        {"name: slash typed", false, false, "a/b", "ab"},
        {"name: forbidden paste", false, true, "a:b", ""},
        {"name: 31 bytes", false, true, max, max},
        {"name: 32 bytes", false, true, max + "y", ""},
        {"name: surrounding spaces not counted", false, true, " " + max + " ", " " + max + " "},
        {"name: 2-byte letters", false, true, std::string(16, 'a') + "ääääääää", ""},
        {"password: space typed", true, false, "p w", "pw"},
        {"password: space pasted", true, true, "p w", ""},
        {"password: 31 bytes", true, true, max, max},
    };
    for (const Case& c : cases) {
        controller->setCreateViewHidden(false);
        runUntilIdle();
        BaseTextField* field =
            c.password ? controller->passwordInputView() : controller->nameInputView();
        tap(field);
        if (c.pasted) {
            paste(c.input);
        } else {
            typeText(c.input);
        }
        runUntilIdle();
        EXPECT_EQ(field->text(), c.kept) << c.name;
    }
}

TEST_F(LoginViewTest, ASavedPreferenceIsInForceAfterALoginAndTheClassStart) {
    ASSERT_TRUE(sandbox::InsidePrivateNetns()) << "the class starts only inside tools/netns";
    OrvPreferences& shared = *OrvPreferences::shareInstance();
    shared.setIsAutoConnect(0);
    shared.setMaxTransRate(1000);
    OrvPreferencesParam saved = OrvPreferencesDocument(documents()).getOrvPreferences();
    saved.AutoConnect = 1;
    saved.MaxTransRate = 4321;
    saved.SlientText = "Eyes on me";
    saved.HasSilentText = 1;
    ASSERT_TRUE(OrvPreferencesDocument(documents()).SaveOrvPreferences(saved));
    addAccount("a", "");
    show();
    tapButton(Tag::kLogin);
    ASSERT_TRUE(consoleOpened());
    EXPECT_EQ(shared.maxTransRate(), 1000) << "nothing is applied before the core's Init";

    // The console's start: Init reads config.xml, then the saved values reach the shared model
    // and, for auto connect, the running core.
    sandbox::SandboxNetwork network;
    const sandbox::SandboxHost& teacher = network.AddHost();
    classroom->setLocalAddressForStart(teacher.addressNetOrder);
    CoreOf(*classroom).SetMediaServerPort(0);
    {
        sandbox::ScopedHostNetns inside(teacher);
        classroom->start();
        classroom_test::AwaitStartEnded(*classroom);
    }
    ASSERT_TRUE(classroom->started());
    EXPECT_EQ(CoreOf(*classroom).LockClassModel(), 1);
    EXPECT_EQ(shared.isAutoConnect(), 1);
    EXPECT_EQ(shared.maxTransRate(), 4321);
    EXPECT_EQ(shared.strSilent(), "Eyes on me");
    {
        sandbox::ScopedHostNetns inside(teacher);
        classroom->stop();
    }
    classroom = nullptr;  // the core's threads end before the network goes
    shared.setIsAutoConnect(0);
}

TEST_F(LoginViewTest, PopupFieldsKeepTheirReturnKeysAndATapAnywhereEndsEditing) {
    addAccount("a", "");
    show();
    for (Tag tag : {Tag::kEdit, Tag::kLogin}) {
        UIColor* title = controller->panelButton(tag)->titleColorForState(UIControlStateNormal);
        ASSERT_NE(title, nullptr);
        EXPECT_TRUE(title->isEqual(UIColor::grayColor().get())) << "grey titles";
    }
    controller->setCreateViewHidden(false);
    runUntilIdle();
    CPopupView* popup = controller->creatAccountView();
    struct Case {
        const char* where;
        UIView* field;
        UIReturnKeyType key;
        CGPoint tapped;  // in the window, away from both fields
    };
    const CGRect shown = frameInWindow(popup);
    const Case cases[] = {
        {"name field, tap on the popup", controller->nameInputView(), UIReturnKeyNext,
         CGPointMake(shown.origin.x + 5, shown.origin.y + 5)},
        {"password field, tap beside it", controller->passwordInputView(), UIReturnKeyDone,
         CGPointMake(5, 5)},
    };
    for (const Case& c : cases) {
        tap(c.field);
        runUntilIdle();
        ASSERT_TRUE(c.field->isFirstResponder()) << c.where;
        EXPECT_EQ(static_cast<BaseTextField*>(c.field)->returnKeyType(), c.key) << c.where;
        tapAt(c.tapped);
        runUntilIdle();
        EXPECT_FALSE(c.field->isFirstResponder()) << c.where;
        EXPECT_EQ(static_cast<BaseTextField*>(c.field)->returnKeyType(), c.key) << c.where;
    }
}

// The popup rises for a keyboard that slides in and comes back to the centre when it goes;
// with no on-screen keyboard (a desktop) it never moves, so OK stays under the pointer.
TEST_F(LoginViewTest, CreateAccountPopupMovesOnlyForAKeyboardAndComesBackToTheCentre) {
    struct Case {
        const char* name;
        bool keyboard;
        CGFloat lift;  // above the centre of the popup's layer while a field is edited
    };
    bool first = true;
    for (const Case& c :
         {Case{"Rivera", true, LoginViewControllerNew::kKeyboardLift}, Case{"Okafor", false, 0}}) {
        SCOPED_TRACE(c.name);
        uik::setSimulatedKeyboard(c.keyboard);
        uik::KeyboardManager::sharedManager().reset();
        show();
        if (!first) controller->setCreateViewHidden(false);
        first = false;
        advance(1);
        CPopupView* popup = controller->creatAccountView();
        ASSERT_TRUE(popupShown());
        ASSERT_TRUE(controller->nameInputView()->isFirstResponder());
        const CGFloat centreY = CGRectGetMidY(frameInWindow(popup->superview()));
        EXPECT_EQ(CGRectGetMidY(frameInWindow(popup)), centreY - c.lift) << "while editing";
        typeText(c.name);
        pressReturn();
        typeText("chalk42");
        advance(1);
        EXPECT_EQ(CGRectGetMidY(frameInWindow(popup)), centreY - c.lift) << "between fields";
        pressReturn();
        advance(1);
        EXPECT_EQ(CGRectGetMidY(frameInWindow(popup)), centreY) << "the keys let go";
        tap(popup->items()[1].get());
        runUntilIdle();
        EXPECT_TRUE(consoleOpened());
        ASSERT_NE(classroom->currentAccount(), nullptr);
        EXPECT_EQ(classroom->currentAccount()->name(), c.name);
    }
}

TEST_F(LoginViewTest, ClassChooserListsTheShownClassesAndSetsTheChoice) {
    addAccount("a", "", {"1", "2", "3", "4"});
    show();
    AccountDetailView* card = controller->currentCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->classButton()->titleForState(UIControlStateNormal), "1");
    tap(card->classButton());
    runUntilIdle();
    ASSERT_NE(card->classPopController(), nullptr);
    EXPECT_TRUE(card->classPopController()->isPopoverVisible());
    EXPECT_EQ(card->classTableView()->numberOfRowsInSection(0), 5);  // with the new-class entry
    // At most four 43-point rows show; the fifth scrolls.
    EXPECT_DOUBLE_EQ(card->classPopController()->popoverContentSize().height, 4 * 43.0);
    card->chooseClass(4);
    runUntilIdle();
    EXPECT_FALSE(card->classPopController()->isPopoverVisible());
    EXPECT_EQ(card->classButton()->titleForState(UIControlStateNormal), Account::newClassEntry());
    tapButton(Tag::kLogin);
    EXPECT_EQ(classroom->currentAccount()->selectedClassName(), Account::newClassName(1));
    EXPECT_NE(fileText(accountFile()).find("<lastClass>" + Account::newClassName(1)),
              std::string::npos);
}

TEST_F(LoginViewTest, SnapshotsOfThePanelAndThePopup) {
    addAccount("Ms Laurent", "", {"7B"});
    addAccount("Mr Andersen", "");
    addAccount("Dr Okafor", "");
    show();
    expectSnapshot("login-panel-three-accounts");
    controller->setCreateViewHidden(false);
    runUntilIdle();
    typeText("Ms Novak");
    advance(0.2);
    expectSnapshot("login-create-account");
}

}  // namespace
