// The website lists after a real login on the simulated box: the hub opens the manager on the
// white list the box keeps; adding puts the new entry first, editing keeps its place, deleting
// collapses the pages, select-all deletes a page, a long press edits; each list answer is
// archived; an error answer shows the error table's text and leaves the dialog open.
#include <cstdio>
#include <string>
#include <vector>

#include "Library/LibCloud/CirraneErrorCode.h"
#include "Library/LibCloud/CommonUtils.h"
#include "Library/LibCloud/QZHttpRequest.h"
#include "Platform/UIKit/Controllers/UIAlertController.h"
#include "Platform/UIKit/Controllers/UINavigationController.h"
#include "View/Cloud/AccessControlView.h"
#include "View/Cloud/AccessCtrlMgrViewController.h"
#include "View/Cloud/CommonUtilsUI.h"
#include "View/Cloud/LoginView.h"
#include "tests/Cloud/CloudScreensFixture.h"

namespace cloud_ui {
namespace {

std::string boxText(const std::string& key) { return CommonUtils::cirraneText(key); }

std::vector<SimWebsite> listSites(size_t n) {
    std::vector<SimWebsite> list;
    for (size_t i = 0; i < n; ++i) {
        char number[8];
        std::snprintf(number, sizeof number, "%02zu", i);
        list.push_back({std::string("Site ") + number, std::string("www.site") + number + ".com"});
    }
    return list;
}

std::vector<std::string> urlsOf(const std::vector<fnd::Ref<ListData>>& list) {
    std::vector<std::string> urls;
    for (const auto& entry : list) urls.push_back(entry->url.value_or(""));
    return urls;
}

class WebsiteListsOnTheBox : public CloudScreensTest {
protected:
    // Box 0 keeping these lists logs the teacher in; the hub opens the website lists.
    void openLists(size_t whiteSites, size_t blackSites = 0) {
        startBoxes(1);
        // Routed: in bridged mode the policy card keeps its lists button off.
        CloudBoxState announced = box(0).announcer->State();
        announced.mode = "routed-AP";
        box(0).announcer->SetState(announced);
        CloudBoxHttpState state = box(0).http->State();
        state.whiteList = listSites(whiteSites);
        state.blackList = listSites(blackSites);
        for (auto& site : state.blackList) site.url = "blocked." + site.url;
        box(0).http->SetState(state);
        startManager();
        ASSERT_TRUE(announce(0));
        login().loginView()->rememberSwitch()->setOn(false);
        typeLogin(kTeacherAccount, kTeacherPassword);
        ASSERT_TRUE(waitFor("the hub", [&] {
            return hub() != nullptr && hub()->accessCtrlView()->curStrategyType() != 0 && settled();
        }));
        tap(hub()->accessCtrlView()->policyMgrBtn());
        ASSERT_TRUE(settle("the white list"));
        ASSERT_TRUE(panel());
    }
    AccessCtrlMgrViewController* hub() {
        return dynamic_cast<AccessCtrlMgrViewController*>(
            manager().rootNaviController()->topViewController());
    }
    WhiteBlackListMgrView* panel() {
        return dynamic_cast<WhiteBlackListMgrView*>(hub()->wbListMgrView());
    }
    bool settled() {
        return QZHttpRequest::sharedInstance().requestsInFlight() == 0 &&
               CommonUtilsUI::activityIndicatorCount(UIWindow::keyWindow()) == 0;
    }
    testing::AssertionResult settle(const std::string& what) {
        return waitFor(what, [&] { return settled(); });
    }
    ListCell* cell(size_t position) { return panel()->listView()->cellArr().at(position).get(); }
    std::vector<std::string> shownUrls() {
        std::vector<std::string> urls;
        for (const auto& c : panel()->listView()->cellArr())
            if (!c->isHidden()) urls.push_back(c->websiteUrlLbl()->text());
        return urls;
    }
    std::vector<std::string> boxUrls(bool white = true) {
        std::vector<std::string> urls;
        const CloudBoxHttpState state = box(0).http->State();
        for (const SimWebsite& site : white ? state.whiteList : state.blackList)
            urls.push_back(site.url);
        return urls;
    }
    // The dialog filled and confirmed; waits for the answer.
    void confirmDialog(const std::string& url, const std::string& name) {
        WebsiteAddView* dialog = panel()->popView();
        ASSERT_TRUE(dialog);
        dialog->websiteUrlTF()->setText("");
        typeInto(dialog->websiteUrlTF(), url);
        dialog->websiteNameTF()->setText("");
        typeInto(dialog->websiteNameTF(), name);
        tap(dialog->okBtn());
        ASSERT_TRUE(settle("the answer to " + url));
    }
    void confirmDeletion() {
        tap(panel()->delBtn());
        runUntilIdle();
        tapAlertButton(boxText("confirm"));
        ASSERT_TRUE(settle("the deletion"));
    }
};

TEST_F(WebsiteListsOnTheBox, OpensOnTheBoxesWhiteListAndArchivesEveryListAnswer) {
    ASSERT_NO_FATAL_FAILURE(openLists(17, 2));
    EXPECT_EQ(requestsTo(0, "/cloud/get-whitelist").size(), 1u);
    EXPECT_EQ(panel()->pageLbl()->text(), "1 / 2");
    EXPECT_EQ(shownUrls().size(), 16u);
    EXPECT_EQ(panel()->listArr(), hub()->whiteList()) << "the hub's cached list itself";
    EXPECT_EQ(urlsOf(CommonUtils::websitesForKey("whiteList")), boxUrls(true));
    expectSnapshot("cloud-website-list-white-full");

    tap(panel()->blackListBtn());
    ASSERT_TRUE(settle("the black list"));
    EXPECT_EQ(shownUrls(), boxUrls(false));
    EXPECT_EQ(urlsOf(CommonUtils::websitesForKey("blackList")), boxUrls(false));

    // Back to white: the cache answers, nothing is sent.
    tap(panel()->whiteListBtn());
    ASSERT_TRUE(settle("the cached white list"));
    EXPECT_EQ(requestsTo(0, "/cloud/get-whitelist").size(), 1u);
    EXPECT_EQ(panel()->pageLbl()->text(), "1 / 2");
}

TEST_F(WebsiteListsOnTheBox, AddPutsTheNewEntryFirstAndEditKeepsItsPlace) {
    ASSERT_NO_FATAL_FAILURE(openLists(3));
    tap(panel()->addBtn());
    runUntilIdle();
    ASSERT_NO_FATAL_FAILURE(confirmDialog("www.zebra.org", "Zebra"));
    const std::vector<SimRecord> adds = requestsTo(0, "/cloud/add-whitelist");
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(adds[0].fields().at("website_url"), "www.zebra.org");
    EXPECT_EQ(adds[0].fields().at("website_name"), "Zebra");
    EXPECT_FALSE(panel()->popView()) << "closed once the box took it";
    EXPECT_EQ(shownUrls().front(), "www.zebra.org") << "first, though it sorts last";
    EXPECT_EQ(hub()->whiteList()->size(), 4u) << "the hub's cache changed with it";

    // Edit the third entry, chosen by a tap: it stays third.
    tap(cell(2));
    tap(panel()->editBtn());
    runUntilIdle();
    ASSERT_TRUE(panel()->popView());
    EXPECT_EQ(panel()->popView()->websiteUrlTF()->text(), "www.site01.com");
    ASSERT_NO_FATAL_FAILURE(confirmDialog("www.changed.net", "Changed"));
    const std::vector<SimRecord> edits = requestsTo(0, "/cloud/edit-whitelist");
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0].fields().at("origin_website_url"), "www.site01.com");
    EXPECT_EQ(shownUrls(), (std::vector<std::string>{"www.zebra.org", "www.site00.com",
                                                     "www.changed.net", "www.site02.com"}));
    EXPECT_EQ(cell(2)->websiteNameLbl()->text(), "Changed");
    EXPECT_FALSE(panel()->editBtn()->isEnabled()) << "nothing selected after an answer";

    // A long press edits another entry while one is selected.
    tap(cell(0));
    longPress(cell(3), ListCell::kLongPressSeconds + 0.1);
    runUntilIdle();
    ASSERT_TRUE(panel()->popView());
    EXPECT_EQ(panel()->popView()->oriUrl(), "www.site02.com");
    ASSERT_NO_FATAL_FAILURE(confirmDialog("www.site02.com", "Renamed"));
    EXPECT_EQ(cell(3)->websiteNameLbl()->text(), "Renamed");
    EXPECT_EQ(box(0).http->State().whiteList.size(), 4u);
}

TEST_F(WebsiteListsOnTheBox, DeletingCollapsesThePages) {
    ASSERT_NO_FATAL_FAILURE(openLists(33));
    // A middle page: the following entries move up into it.
    tap(panel()->nextBtn());
    tap(cell(0));
    tap(cell(1));
    ASSERT_NO_FATAL_FAILURE(confirmDeletion());
    const std::vector<SimRecord> deletions = requestsTo(0, "/cloud/del-whitelist");
    ASSERT_EQ(deletions.size(), 1u);
    EXPECT_EQ(deletions[0].fields().at("urls"), "www.site16.com,www.site17.com");
    EXPECT_EQ(panel()->pageLbl()->text(), "2 / 2");
    EXPECT_EQ(shownUrls().size(), 15u);
    EXPECT_EQ(shownUrls().front(), "www.site18.com");
    EXPECT_EQ(shownUrls().back(), "www.site32.com");

    // Select-all empties the last page: one page back.
    tap(panel()->selectAllBtn());
    ASSERT_NO_FATAL_FAILURE(confirmDeletion());
    EXPECT_EQ(panel()->pageLbl()->text(), "1 / 1");
    EXPECT_EQ(shownUrls().size(), 16u);
    EXPECT_FALSE(panel()->nextBtn()->isEnabled());
    EXPECT_EQ(boxUrls().size(), 16u);

    // Every entry of the only page: the empty notice.
    tap(panel()->selectAllBtn());
    ASSERT_NO_FATAL_FAILURE(confirmDeletion());
    EXPECT_TRUE(boxUrls().empty());
    ASSERT_TRUE(panel()->listEmptyView());
    EXPECT_TRUE(panel()->listView()->isHidden());
    EXPECT_TRUE(hub()->whiteList()->empty());
}

TEST_F(WebsiteListsOnTheBox, AnErrorShowsTheTablesTextAndKeepsTheDialog) {
    ASSERT_NO_FATAL_FAILURE(openLists(2));
    // The tips stay for their seconds on the clock.
    uik::setAnimationMode(uik::AnimationMode::Timed);
    SimScript refused;
    refused.body = R"({"errorcode": 4, "message": "box says no"})";
    box(0).http->Script("/cloud/add-whitelist", refused);
    tap(panel()->addBtn());
    runUntilIdle();
    ASSERT_NO_FATAL_FAILURE(confirmDialog("www.example.com", "Example"));
    const std::string table = CirraneErrorCode::getMessageWithErrorCode(4).value_or("");
    ASSERT_FALSE(table.empty());
    EXPECT_TRUE(findByText(table)) << "the error table's text, not the box's";
    ASSERT_TRUE(panel()->popView());
    EXPECT_TRUE(panel()->popView()->superview());
    EXPECT_EQ(panel()->popView()->websiteUrlTF()->text(), "www.example.com");
    EXPECT_EQ(panel()->listArr()->size(), 2u);
    box(0).http->ClearScripts();

    // A lost answer: the tip to check the network, the dialog still open.
    SimScript lost;
    lost.closeConnection = true;
    box(0).http->Script("/cloud/add-whitelist", lost);
    tap(panel()->popView()->okBtn());
    ASSERT_TRUE(settle("the lost answer"));
    EXPECT_TRUE(findByText(boxText("plsCheckNetwork")));
    EXPECT_TRUE(panel()->popView()->superview());
    box(0).http->ClearScripts();

    // An answer without "url" and "name" keeps what was typed.
    SimScript bare;
    bare.body = R"({"errorcode": 0})";
    box(0).http->Script("/cloud/add-whitelist", bare);
    tap(panel()->popView()->okBtn());
    ASSERT_TRUE(settle("the bare answer"));
    EXPECT_FALSE(panel()->popView());
    EXPECT_EQ(shownUrls().front(), "www.example.com");
    EXPECT_EQ(cell(0)->websiteNameLbl()->text(), "Example");
}

TEST_F(WebsiteListsOnTheBox, ALostListShowsTheNoNetworkNotice) {
    ASSERT_NO_FATAL_FAILURE(openLists(2));
    SimScript lost;
    lost.closeConnection = true;
    box(0).http->Script("/cloud/get-blacklist", lost);
    tap(panel()->blackListBtn());
    ASSERT_TRUE(settle("the lost black list"));
    ASSERT_TRUE(panel()->networkErrorView());
    EXPECT_TRUE(panel()->listView()->isHidden());
    box(0).http->ClearScripts();
}

TEST_F(WebsiteListsOnTheBox, ATabWhoseListDidNotLoadEditsNothingUntilItDoes) {
    ASSERT_NO_FATAL_FAILURE(openLists(2, 1));
    const SharedWebsiteList white = hub()->whiteList();
    struct Failure {
        const char* name;
        SimScript answer;
    } failures[] = {{"lost", {.closeConnection = true}},
                    {"refused", {.body = R"({"errorcode": 4, "message": "busy"})"}}};
    for (const Failure& f : failures) {
        box(0).http->Script("/cloud/get-blacklist", f.answer);
        tap(panel()->blackListBtn());  // again on the unloaded tab: asks again
        ASSERT_TRUE(settle(std::string("the ") + f.name + " black list"));
        box(0).http->ClearScripts();
        EXPECT_TRUE(panel()->blackListBtn()->isSelected()) << f.name;
        EXPECT_TRUE(panel()->networkErrorView()) << f.name << ": shows it did not load";
        EXPECT_TRUE(shownUrls().empty()) << f.name << ": none of the white list's entries";
        EXPECT_NE(panel()->listArr(), white) << f.name;
        EXPECT_FALSE(panel()->addBtn()->isEnabled()) << f.name;
        tap(panel()->selectAllBtn());
        EXPECT_FALSE(panel()->delBtn()->isEnabled()) << f.name;
        // Whatever reaches the panel now edits nothing.
        panel()->addWebsiteNameUrl("Stray", "www.stray.com");
        panel()->delSelectedList();
        ASSERT_TRUE(settle(std::string("nothing after the ") + f.name + " list"));
        EXPECT_TRUE(requestsTo(0, "/cloud/add-blacklist").empty()) << f.name;
        EXPECT_TRUE(requestsTo(0, "/cloud/del-blacklist").empty()) << f.name;
        EXPECT_EQ(urlsOf(*white), boxUrls(true)) << f.name;
    }

    // Loaded at last: the black list, and edits go to it alone.
    tap(panel()->blackListBtn());
    ASSERT_TRUE(settle("the black list"));
    EXPECT_FALSE(panel()->networkErrorView());
    EXPECT_EQ(panel()->listArr(), hub()->blackList());
    EXPECT_EQ(shownUrls(), boxUrls(false));
    ASSERT_TRUE(panel()->addBtn()->isEnabled());
    tap(panel()->addBtn());
    runUntilIdle();
    ASSERT_NO_FATAL_FAILURE(confirmDialog("www.blocked.org", "Blocked"));
    EXPECT_EQ(boxUrls(false).size(), 2u);
    EXPECT_EQ(hub()->blackList()->size(), 2u);
    EXPECT_EQ(urlsOf(*white), boxUrls(true));
    EXPECT_EQ(urlsOf(CommonUtils::websitesForKey("whiteList")), boxUrls(true));
}

TEST_F(WebsiteListsOnTheBox, DroppedWithARequestOutTheManagerEndsItsIndicator) {
    ASSERT_NO_FATAL_FAILURE(openLists(2));
    SimScript held;
    held.hold = true;
    box(0).http->Script("/cloud/add-whitelist", held);
    tap(panel()->addBtn());
    runUntilIdle();
    WebsiteAddView* dialog = panel()->popView();
    typeInto(dialog->websiteUrlTF(), "www.late.com");
    tap(dialog->okBtn());
    EXPECT_EQ(CommonUtilsUI::activityIndicatorCount(UIWindow::keyWindow()), 1);
    // The overlay keeps touches off the back button; the hub drops its managers when it
    // leaves (a failed renewal), which is the same for the panel.
    hub()->removeMainView();
    runUntilIdle();
    EXPECT_FALSE(hub()->wbListMgrView());
    EXPECT_EQ(CommonUtilsUI::activityIndicatorCount(UIWindow::keyWindow()), 0);
    box(0).http->Release("/cloud/add-whitelist");
    ASSERT_TRUE(settle("the late answer, to nobody"));
    EXPECT_EQ(hub()->whiteList()->size(), 2u);
}

}  // namespace
}  // namespace cloud_ui
