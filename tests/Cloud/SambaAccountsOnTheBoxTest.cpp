// The samba account manager after a real login on the simulated box, whose samba users are the
// accounts of the box's smbd: an empty or teacher-only list is cached and shows the notice
// only once answered; the grid sorts by nickname and size in both directions and the tool bar
// follows the selection; accounts are added, edited and deleted through the box with the
// validators, and the disk follows; a stored password stays in a masked field; "check" opens
// that student's folder, and a name unfit for a path opens nothing.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Library/LibCloud/CirraneErrorCode.h"
#include "Library/LibCloud/CommonUtils.h"
#include "Library/LibCloud/DataCenter.h"
#include "Library/LibCloud/QZHttpRequest.h"
#include "Library/LibSmb/QZSMBManager.h"
#include "Platform/Foundation/String.h"
#include "Platform/UIKit/Controllers/UIAlertController.h"
#include "Platform/UIKit/Controllers/UINavigationController.h"
#include "Platform/UIKit/Core/UIViewAnimation.h"
#include "View/Cloud/AccessCtrlMgrViewController.h"
#include "View/Cloud/CloudWidgets.h"
#include "View/Cloud/CommonUtilsUI.h"
#include "View/Cloud/SMBAccountMgrMainView.h"
#include "tests/Cloud/CloudScreensFixture.h"

namespace cloud_ui {
namespace {

std::string accountText(const std::string& key) { return CommonUtils::cirraneText(key); }

using Names = std::vector<std::string>;

class SambaAccountsOnTheBox : public CloudScreensTest {
protected:
    // The box keeps these samba users (the disk knows s1 and s2); the teacher logs in.
    void loginWithUsers(std::map<std::string, SimSambaUser> users) {
        DataCenter::sharedInstance().getAccountList().reset();
        startBoxes(1);
        ASSERT_NO_FATAL_FAILURE(startDisk(0));
        CloudBoxHttpState state = box(0).http->State();
        state.sambaUsers = std::move(users);
        box(0).http->SetState(state);
        startManager();
        ASSERT_TRUE(announce(0));
        typeLogin(kTeacherAccount, kTeacherPassword);
        ASSERT_TRUE(waitFor("the hub", [&] { return hub() != nullptr && settled(); }));
        // The tips stay for their seconds on the clock.
        uik::setAnimationMode(uik::AnimationMode::Timed);
    }
    void openAccounts() {
        tap(hub()->cloudBoxIndexView()->accountMgrBtn());
        ASSERT_TRUE(settle("the account list"));
        ASSERT_TRUE(mgr());
    }
    static std::map<std::string, SimSambaUser> classUsers() {
        return {{"teacher", {"teacher-disk-pw", "The teacher", 1}},
                {kStudentAccount, {kStudentPassword, "Anna", 3000}},
                {kOtherStudentAccount, {kOtherStudentPassword, "", 9000}},
                {"kim_3", {"kim-pw", "Bert", 5000}}};
    }
    AccessCtrlMgrViewController* hub() {
        return dynamic_cast<AccessCtrlMgrViewController*>(
            manager().rootNaviController()->topViewController());
    }
    SMBAccountMgrMainView* mgr() {
        return hub() ? dynamic_cast<SMBAccountMgrMainView*>(hub()->smbAccountMgrView()) : nullptr;
    }
    bool settled() {
        return QZHttpRequest::sharedInstance().requestsInFlight() == 0 &&
               CommonUtilsUI::activityIndicatorCount(UIWindow::keyWindow()) == 0 &&
               (!mgr() || CommonUtilsUI::activityIndicatorCount(mgr()) == 0);
    }
    testing::AssertionResult settle(const std::string& what) {
        return waitFor(what, [&] { return settled(); });
    }
    size_t tileCount() {
        const auto& list = mgr()->accountList();
        return list ? list->size() : 0;
    }
    AccountInfoCollectionViewCell* tile(size_t item) {
        runUntilIdle();
        return dynamic_cast<AccountInfoCollectionViewCell*>(
            mgr()->accountCollectionView()->cellForItemAtIndexPath(
                NSIndexPath::indexPathForItemInSection(static_cast<NSInteger>(item), 0)));
    }
    Names tileNames() {
        Names names;
        for (size_t i = 0; i < tileCount(); ++i)
            names.push_back(tile(i) ? tile(i)->nameLbl()->text() : "?");
        return names;
    }
    AccountInfoCollectionViewCell* tileNamed(const std::string& name) {
        const Names names = tileNames();
        const auto found = std::find(names.begin(), names.end(), name);
        return found == names.end() ? nullptr : tile(static_cast<size_t>(found - names.begin()));
    }
    void chooseSort(const std::string& key) {
        tap(mgr()->toolBar()->sortBtn());
        runUntilIdle();
        auto* sheet = dynamic_cast<UIAlertController*>(hub()->presentedViewController());
        ASSERT_TRUE(sheet) << "no sort menu";
        UIButton* button = sheet->buttonForAction(accountText(key));
        ASSERT_TRUE(button) << key;
        tap(button);
        runUntilIdle();
    }
    UITextField* field(size_t index) { return mgr()->popView()->tfArr().at(index).get(); }
    void fill(size_t index, const std::string& value) {
        field(index)->setText("");
        typeInto(field(index), value);
    }
    std::vector<SimRecord> requests(const std::string& path) {
        return requestsTo(0, "/cloud/" + path);
    }
    // The account logs in to its own share on the box's disk and lists it.
    bool logsIn(const std::string& account, const std::string& password) {
        auto smb = fnd::make<QZSMBManager>();
        smb->init();
        QZSMBConfig config;
        config.timeout = 10000;
        smb->setConfig(config);
        smb->setAuth(QZSMBAuth::authWithWorkgroupUsernamePassword("", account, password));
        smb->setServerPath(disk().shareURL(account));
        const bool listed = smb->connect() && smb->fetchContents().has_value();
        smb->disconnect();
        return listed;
    }
};

TEST_F(SambaAccountsOnTheBox, AnEmptyListIsCachedAndItsNoticeWaitsForTheAnswer) {
    ASSERT_NO_FATAL_FAILURE(loginWithUsers({}));
    const struct {
        const char* name;
        const char* answer;
    } cases[] = {
        {"a null list", R"({"errorcode": 0, "list": null})"},
        {"only the teacher",
         R"({"errorcode": 0, "list": [{"Name": "teacher", "Nickname": "T", "Password": "p",
             "Filesize": "1.00KB", "NoCovertFilesize": 1024}]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataCenter::sharedInstance().getAccountList().reset();
        SimScript held;
        held.body = c.answer;
        held.hold = true;
        box(0).http->Script("/cloud/get-samba-user", held);
        tap(hub()->cloudBoxIndexView()->accountMgrBtn());
        runUntilIdle();
        ASSERT_TRUE(mgr());
        EXPECT_EQ(tileCount(), 0u);
        EXPECT_FALSE(mgr()->listEmptyView()) << "no notice before the first answer";
        EXPECT_EQ(CommonUtilsUI::activityIndicatorCount(mgr()), 1);
        box(0).http->Release("/cloud/get-samba-user");
        ASSERT_TRUE(settle("the answer"));
        EXPECT_EQ(tileCount(), 0u);
        ASSERT_TRUE(mgr()->listEmptyView());
        EXPECT_TRUE(isVisible(mgr()->listEmptyView()));
        const auto& cached = DataCenter::sharedInstance().getAccountList();
        ASSERT_TRUE(cached.has_value()) << "the empty list is cached";
        EXPECT_TRUE(cached->empty());
        EXPECT_EQ(&mgr()->accountList(), &cached);
        box(0).http->ClearScripts();
        tap(hub()->backBtn());
        runUntilIdle();
    }
}

TEST_F(SambaAccountsOnTheBox, TheGridSortsBothWaysAndTheToolBarFollowsTheSelection) {
    ASSERT_NO_FATAL_FAILURE(loginWithUsers(classUsers()));
    ASSERT_NO_FATAL_FAILURE(openAccounts());
    // By nickname ascending; an empty nickname shows the account name; no "teacher".
    EXPECT_EQ(tileNames(), (Names{"s2", "Anna", "Bert"}));
    EXPECT_EQ(tile(1)->usedSizeLbl()->text(), "2.93KB");
    EXPECT_EQ(tile(1)->checkBtn()->titleForState(UIControlStateNormal), accountText("check"));
    const auto& cached = DataCenter::sharedInstance().getAccountList();
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->size(), 3u);
    EXPECT_EQ(&mgr()->accountList(), &cached) << "the grid shows the cached list itself";
    EXPECT_EQ(dumpTree().find(kStudentPassword), std::string::npos) << "no password shown";

    const struct {
        const char* choice;
        Names order;
    } steps[] = {
        {"sortByName", {"Bert", "Anna", "s2"}},  // the same sort again flips it
        {"sortByName", {"s2", "Anna", "Bert"}},
        {"sortBySize", {"Anna", "Bert", "s2"}},  // another sort starts ascending
        {"sortBySize", {"s2", "Bert", "Anna"}},
        {"sortByName", {"s2", "Anna", "Bert"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.choice);
        ASSERT_NO_FATAL_FAILURE(chooseSort(step.choice));
        EXPECT_EQ(tileNames(), step.order);
    }

    ToolBar* bar = mgr()->toolBar();
    EXPECT_FALSE(bar->editBtn()->isEnabled());
    EXPECT_FALSE(bar->delBtn()->isEnabled());
    tap(tileNamed("Anna"));
    EXPECT_TRUE(bar->editBtn()->isEnabled());
    EXPECT_TRUE(bar->delBtn()->isEnabled());
    tap(tileNamed("Bert"));
    EXPECT_FALSE(bar->editBtn()->isEnabled()) << "edit takes exactly one";
    EXPECT_TRUE(bar->delBtn()->isEnabled());
    ASSERT_NO_FATAL_FAILURE(chooseSort("sortByName"));
    EXPECT_TRUE(tileNamed("Anna")->isSelected()) << "the selection follows the names";
    EXPECT_TRUE(tileNamed("Bert")->isSelected());
    EXPECT_FALSE(tileNamed("s2")->isSelected());
    // The strip's texts whole and inside the card's edges.
    for (AccountInfoCollectionViewCell* card : {tileNamed("Anna"), tileNamed("s2")}) {
        const CGRect edges = CGRectInset(frameInWindow(card), 4, 0);
        for (UILabel* text : {card->checkBtn()->titleLabel(), card->usedSizeLbl()}) {
            const CGRect shown = frameInWindow(text);
            EXPECT_TRUE(CGRectContainsRect(edges, shown)) << text->text();
            EXPECT_GE(shown.size.width, text->intrinsicContentSize().width) << text->text();
        }
    }
    expectSnapshot("cloud-account-grid", mgr());
    tap(tileNamed("Anna"));
    tap(tileNamed("Bert"));
    EXPECT_FALSE(bar->editBtn()->isEnabled());
    EXPECT_FALSE(bar->delBtn()->isEnabled());
    EXPECT_TRUE(mgr()->selectedAccounts().empty());
}

TEST_F(SambaAccountsOnTheBox, AccountsAreAddedEditedAndDeletedOnTheBoxAndItsDisk) {
    ASSERT_NO_FATAL_FAILURE(loginWithUsers(classUsers()));
    ASSERT_NO_FATAL_FAILURE(openAccounts());

    tap(mgr()->toolBar()->addBtn());
    runUntilIdle();
    ASSERT_TRUE(mgr()->popView());
    EXPECT_EQ(mgr()->popView()->titleLbl()->text(), accountText("addNewAccount"));
    EXPECT_TRUE(field(1)->isSecureTextEntry());
    EXPECT_TRUE(dynamic_cast<NOCopyPasteTextField*>(field(1))) << "the password refuses copying";
    // Typing checks: a space in the account and a Chinese character in the password.
    typeInto(field(0), "new one");
    EXPECT_EQ(field(0)->text(), "newone");
    EXPECT_TRUE(findByText(accountText("accountRegulation")));
    typeInto(field(1), "pw\xE4\xB8\xAD");
    EXPECT_EQ(field(1)->text(), "pw");
    EXPECT_TRUE(findByText(accountText("passwordRegulation")));

    // Whole-text checks on confirm: nothing goes out, the dialog stays.
    fill(0, "new_one");
    fill(1, "Newpass1");
    fill(2, "ab");
    tap(mgr()->popView()->okBtn());
    runUntilIdle();
    EXPECT_TRUE(findByText(accountText("nicknameRegulation")));
    // The tip leaves the dialog's buttons free.
    if (UIView* tip = findByText(accountText("nicknameRegulation"))) {
        const CGRect box = frameInWindow(tip->superview());
        for (UIButton* button : {mgr()->popView()->okBtn(), mgr()->popView()->cancelBtn()})
            EXPECT_FALSE(CGRectIntersectsRect(box, frameInWindow(button)));
    }
    EXPECT_TRUE(requests("create-samba-user").empty());
    ASSERT_TRUE(mgr()->popView());

    // The box refuses: its error's text, the dialog still open.
    SimScript refused;
    refused.body = R"({"errorcode": 4, "message": "box says no"})";
    box(0).http->Script("/cloud/create-samba-user", refused);
    fill(2, "Cleo");
    tap(mgr()->popView()->okBtn());
    ASSERT_TRUE(settle("the refusal"));
    EXPECT_TRUE(findByText(CirraneErrorCode::getMessageWithErrorCode(4).value_or("?")));
    ASSERT_TRUE(mgr()->popView());
    box(0).http->ClearScripts();

    tap(mgr()->popView()->okBtn());
    ASSERT_TRUE(settle("the new account"));
    EXPECT_FALSE(mgr()->popView());
    const std::vector<SimRecord> created = requests("create-samba-user");
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(created.back().fields(),
              (std::map<std::string, std::string>{{"account", "new_one"},
                                                  {"password", "Newpass1"},
                                                  {"nickname", "Cleo"},
                                                  {"token", created.back().fields().at("token")}}));
    EXPECT_EQ(tileNames(), (Names{"Cleo", "s2", "Anna", "Bert"})) << "new accounts come first";
    EXPECT_EQ(tile(0)->usedSizeLbl()->text(), SMBAccountMgrMainView::kNewAccountSize);
    EXPECT_EQ(DataCenter::sharedInstance().getAccountList()->front().name, "new_one");
    EXPECT_TRUE(logsIn("new_one", "Newpass1")) << "the new account opens its own disk";

    // A long press edits: the stored password only in the masked, copy-proof field.
    longPress(tileNamed("Cleo"), AccountInfoCollectionViewCell::kLongPressSeconds);
    runUntilIdle();
    ASSERT_TRUE(mgr()->popView());
    EXPECT_EQ(mgr()->popView()->titleLbl()->text(), accountText("edit"));
    EXPECT_EQ(field(0)->text(), "new_one");
    EXPECT_FALSE(field(0)->isEnabled());
    EXPECT_TRUE(dynamic_cast<NOCopyPasteTextField*>(field(0)));
    EXPECT_TRUE(field(1)->isSecureTextEntry());
    EXPECT_TRUE(dynamic_cast<NOCopyPasteTextField*>(field(1)));
    EXPECT_EQ(field(1)->text(), "Newpass1") << "pre-filled, so the request keeps the password";
    EXPECT_EQ(dumpTree().find("Newpass1"), std::string::npos) << dumpTree(mgr()->popView());
    EXPECT_EQ(field(2)->text(), "Cleo");
    advance(10.0);  // the earlier tips gone
    expectSnapshot("cloud-account-edit-dialog");
    fill(1, "Other2pw");
    fill(2, "Cleo Two");
    tap(mgr()->popView()->okBtn());
    ASSERT_TRUE(settle("the edit"));
    EXPECT_FALSE(mgr()->popView());
    const std::vector<SimRecord> edited = requests("edit-samba-user");
    ASSERT_EQ(edited.size(), 1u);
    EXPECT_EQ(edited[0].fields().at("password"), "Other2pw");
    EXPECT_EQ(edited[0].fields().at("nickname"), "Cleo Two");
    EXPECT_EQ(tileNames().front(), "Cleo Two");
    EXPECT_TRUE(logsIn("new_one", "Other2pw"));
    EXPECT_FALSE(logsIn("new_one", "Newpass1"));

    // Delete asks first: cancel sends nothing, confirm sends the selected names at once.
    tap(tileNamed("Cleo Two"));
    tap(tileNamed("s2"));
    tap(mgr()->toolBar()->delBtn());
    runUntilIdle();
    ASSERT_TRUE(currentAlertController());
    EXPECT_EQ(currentAlertController()->title(), accountText("willDelAccount"));
    EXPECT_EQ(currentAlertController()->message(),
              fnd::stringWithFormat(accountText("deleteItems"), 2, "\"new_one\", \"s2\""));
    tapAlertButton(accountText("cancel"));
    advance(1.0);  // the alert's way out
    EXPECT_TRUE(requests("del-samba-user").empty());
    EXPECT_EQ(tileCount(), 4u);
    tap(mgr()->toolBar()->delBtn());
    runUntilIdle();
    tapAlertButton(accountText("confirm"));
    ASSERT_TRUE(settle("the deletion"));
    const std::vector<SimRecord> deleted = requests("del-samba-user");
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0].fields().at("accounts"), "new_one,s2");
    EXPECT_EQ(tileNames(), (Names{"Anna", "Bert"}));
    EXPECT_EQ(DataCenter::sharedInstance().getAccountList()->size(), 2u);
    EXPECT_TRUE(mgr()->selectedAccounts().empty());
    EXPECT_FALSE(mgr()->toolBar()->delBtn()->isEnabled());
    EXPECT_FALSE(logsIn("new_one", "Other2pw")) << "the disk lost the accounts too";
    EXPECT_FALSE(logsIn(kOtherStudentAccount, kOtherStudentPassword));
}

TEST_F(SambaAccountsOnTheBox, CheckOpensThatStudentsFolderAndNamesUnfitForAPathOpenNothing) {
    auto users = classUsers();
    users["x.y"] = {"pw", "Dot name", 0};
    ASSERT_NO_FATAL_FAILURE(loginWithUsers(users));
    ASSERT_NO_FATAL_FAILURE(openAccounts());
    AccountInfoCollectionViewCell* anna = tileNamed("Anna");
    ASSERT_TRUE(anna);
    tap(anna->checkBtn());
    runUntilIdle();
    auto* browser = dynamic_cast<SMBFileBrowseMainView*>(hub()->smbFileBrowseView());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->getServerPath(), disk().shareURL(box(0).http->State().diskAddress) + "/s1");
    EXPECT_EQ(browser->rootDirBtn()->titleForState(UIControlStateNormal), "Anna");
    // The box card's button below bears the same title: the one beside the browser.
    UIButton* back = find<UIButton>(
        [&](UIButton* b) {
            return b->titleForState(UIControlStateNormal) == accountText("backToAccountMgr");
        },
        browser->superview());
    ASSERT_TRUE(back) << "the way back to the accounts";
    tap(back);
    runUntilIdle();
    EXPECT_FALSE(hub()->smbFileBrowseView());
    ASSERT_TRUE(mgr());
    EXPECT_TRUE(isVisible(mgr()));

    tap(tileNamed("Dot name")->checkBtn());
    runUntilIdle();
    browser = dynamic_cast<SMBFileBrowseMainView*>(hub()->smbFileBrowseView());
    ASSERT_TRUE(browser);
    EXPECT_FALSE(browser->getServerPath()) << "no path is built from the name";
    EXPECT_FALSE(browser->smbMgr()) << "no connection is attempted";
}

}  // namespace
}  // namespace cloud_ui
