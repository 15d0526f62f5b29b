// The website list manager on the UI harness with a stand-in host: the page counts and the
// page buttons, the order a handed-over list gets, the empty and no-network notices, the tabs,
// select-all and the tool bar, and which entry the edit dialog opens with. Its traffic with
// the box is tested on the simulated box.
#include <cstdio>
#include <string>
#include <vector>

#include "Library/LibCloud/CommonUtils.h"
#include "Platform/Foundation/String.h"
#include "Platform/UIKit/Controllers/UIAlertController.h"
#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/Cloud/CloudWidgets.h"
#include "View/Cloud/WhiteBlackListMgrView.h"
#include "tests/Cloud/CloudWidgetTestCase.h"

namespace {

std::string panelText(const std::string& key) { return CommonUtils::cirraneText(key); }

SharedWebsiteList panelSites(size_t n, const std::string& prefix = "Site ") {
    auto list = std::make_shared<std::vector<fnd::Ref<ListData>>>();
    for (size_t i = 0; i < n; ++i) {
        auto site = fnd::make<ListData>();
        char number[8];
        std::snprintf(number, sizeof number, "%02zu", i);
        site->name = prefix + number;
        site->url = "www.site" + std::string(number) + ".com";
        list->push_back(site);
    }
    return list;
}

// Hands its lists over at once, as the hub does from its cache.
class StandInHost : public NSObject, public WhiteBlackListMgrViewProtocol {
public:
    void requestWhiteList(bool force) override {
        asked.push_back(force ? "white forced" : "white");
        if (panel) panel->setWhiteList(white);
    }
    void requestBlackList(bool force) override {
        asked.push_back(force ? "black forced" : "black");
        if (panel) panel->setBlackList(black);
    }
    WhiteBlackListMgrView* panel = nullptr;
    SharedWebsiteList white = panelSites(3);
    SharedWebsiteList black = panelSites(2, "Blocked ");
    std::vector<std::string> asked;
};

class WebsiteListMgr : public CloudWidgetTestCase {
protected:
    void SetUp() override {
        CloudWidgetTestCase::SetUp();
        panel = fnd::make<WhiteBlackListMgrView>();
        panel->init();
        panel->setDelegate(host.get());
        host->panel = panel.get();
        panel->setFrame(CGRectMake(20, 60, 984, 688));
        m_root->view()->addSubview(panel.get());
        runUntilIdle();
    }
    void TearDown() override {
        host->panel = nullptr;
        panel = nullptr;
        CloudWidgetTestCase::TearDown();
    }
    ListCell* cell(size_t position) { return panel->listView()->cellArr().at(position).get(); }
    std::vector<std::string> shownUrls() {
        std::vector<std::string> urls;
        for (const auto& c : panel->listView()->cellArr())
            if (!c->isHidden()) urls.push_back(c->websiteUrlLbl()->text());
        return urls;
    }

    fnd::Ref<StandInHost> host = fnd::make<StandInHost>();
    fnd::Ref<WhiteBlackListMgrView> panel;
};

TEST_F(WebsiteListMgr, StartsOnTheWhiteTabWithOneEmptyPage) {
    EXPECT_TRUE(panel->isWhiteList());
    EXPECT_TRUE(panel->whiteListBtn()->isSelected());
    EXPECT_FALSE(panel->blackListBtn()->isSelected());
    EXPECT_EQ(panel->pageLbl()->text(), "1 / 1");
    EXPECT_FALSE(panel->preBtn()->isEnabled());
    EXPECT_FALSE(panel->nextBtn()->isEnabled());
    EXPECT_FALSE(panel->editBtn()->isEnabled());
    EXPECT_FALSE(panel->delBtn()->isEnabled());
    EXPECT_FALSE(panel->addBtn()->isEnabled()) << "no list handed over yet";
    panel->setWhiteList(panelSites(0));
    EXPECT_TRUE(panel->addBtn()->isEnabled());
    EXPECT_EQ(frameInWindow(panel->topBar()).size.height, 688 * 0.15);
    EXPECT_EQ(frameInWindow(panel->bottomView()).size.height,
              WhiteBlackListMgrView::kPageBarHeight);
}

TEST_F(WebsiteListMgr, PagesSixteenEntriesAtATime) {
    struct Case {
        size_t entries;
        int64_t pages;
        size_t firstPage;
    } cases[] = {{0, 1, 0}, {1, 1, 1}, {16, 1, 16}, {17, 2, 16}, {32, 2, 16}, {33, 3, 16}};
    for (const Case& c : cases) {
        panel->setWhiteList(panelSites(c.entries));
        EXPECT_EQ(panel->totalPages(), c.pages) << c.entries;
        EXPECT_EQ(panel->pageLbl()->text(), "1 / " + std::to_string(c.pages)) << c.entries;
        EXPECT_EQ(shownUrls().size(), c.firstPage) << c.entries;
        EXPECT_FALSE(panel->preBtn()->isEnabled()) << c.entries;
        EXPECT_EQ(panel->nextBtn()->isEnabled(), c.pages > 1) << c.entries;
    }

    // 33 entries: through the three pages and back.
    struct Step {
        UIButton* button;
        const char* label;
        bool pre;
        bool next;
        size_t shown;
        const char* first;
    } steps[] = {
        {panel->nextBtn(), "2 / 3", true, true, 16, "www.site16.com"},
        {panel->nextBtn(), "3 / 3", true, false, 1, "www.site32.com"},
        {panel->preBtn(), "2 / 3", true, true, 16, "www.site16.com"},
        {panel->preBtn(), "1 / 3", false, true, 16, "www.site00.com"},
    };
    for (const Step& s : steps) {
        tap(s.button);
        EXPECT_EQ(panel->pageLbl()->text(), s.label);
        EXPECT_EQ(panel->preBtn()->isEnabled(), s.pre) << s.label;
        EXPECT_EQ(panel->nextBtn()->isEnabled(), s.next) << s.label;
        ASSERT_EQ(shownUrls().size(), s.shown) << s.label;
        EXPECT_EQ(shownUrls().front(), s.first) << s.label;
    }
}

TEST_F(WebsiteListMgr, SortsTheHandedOverListInPlaceByName) {
    auto list = panelSites(3);
    (*list)[0]->name = "zoo";
    (*list)[1]->name = "Apple";
    (*list)[2]->name = "banana";
    const fnd::Ref<ListData> zoo = (*list)[0];
    panel->setWhiteList(list);
    EXPECT_EQ(panel->listArr(), list) << "the very array, not a copy";
    EXPECT_EQ((*list)[0]->name, "Apple");
    EXPECT_EQ((*list)[1]->name, "banana");
    EXPECT_EQ((*list)[2].get(), zoo.get());
}

TEST_F(WebsiteListMgr, AnEmptyListShowsItsNoticeOverAHiddenGrid) {
    panel->setWhiteList(panelSites(0));
    ASSERT_TRUE(panel->listEmptyView());
    EXPECT_TRUE(isVisible(panel->listEmptyView()));
    EXPECT_TRUE(panel->listView()->isHidden());
    EXPECT_TRUE(findByText(panelText("listIsEmpty")));
    tap(panel->selectAllBtn());
    EXPECT_FALSE(panel->selectAllBtn()->isSelected()) << "nothing to select";
    EXPECT_FALSE(panel->delBtn()->isEnabled());
    expectSnapshot("cloud-website-list-empty");

    panel->setWhiteList(panelSites(2));
    EXPECT_FALSE(panel->listEmptyView());
    EXPECT_FALSE(panel->listView()->isHidden());
}

TEST_F(WebsiteListMgr, TheNoNetworkNoticeStandsUntilTheNextList) {
    panel->setWhiteList(panelSites(2));
    panel->loadNoNetworkView();
    panel->loadNoNetworkView();
    ASSERT_TRUE(panel->networkErrorView());
    EXPECT_EQ(findAll<NoNetworkView>(panel.get()).size(), 1u) << "one notice";
    EXPECT_TRUE(panel->listView()->isHidden());
    panel->setWhiteList(panelSites(2));
    EXPECT_FALSE(panel->networkErrorView());
    EXPECT_TRUE(findAll<NoNetworkView>(panel.get()).empty());
    EXPECT_FALSE(panel->listView()->isHidden());
}

TEST_F(WebsiteListMgr, SelectionDecidesTheToolBar) {
    panel->setWhiteList(panelSites(3));
    tap(cell(0));
    EXPECT_TRUE(panel->editBtn()->isEnabled());
    EXPECT_TRUE(panel->delBtn()->isEnabled());
    tap(cell(2));
    EXPECT_FALSE(panel->editBtn()->isEnabled()) << "edit takes exactly one";
    EXPECT_TRUE(panel->delBtn()->isEnabled());
    tap(cell(1));
    EXPECT_TRUE(panel->selectAllBtn()->isSelected()) << "every cell of the page";
    tap(cell(1));
    EXPECT_FALSE(panel->selectAllBtn()->isSelected());

    tap(panel->selectAllBtn());
    EXPECT_TRUE(panel->selectAllBtn()->isSelected());
    EXPECT_EQ(panel->listView()->getSelectedIndexArr().size(), 3u);
    EXPECT_TRUE(panel->delBtn()->isEnabled());
    tap(panel->selectAllBtn());
    EXPECT_FALSE(panel->selectAllBtn()->isSelected());
    EXPECT_TRUE(panel->listView()->getSelectedIndexArr().empty());
    EXPECT_FALSE(panel->delBtn()->isEnabled());

    // A new page clears the selection and the mark.
    panel->setWhiteList(panelSites(20));
    tap(panel->selectAllBtn());
    tap(panel->nextBtn());
    EXPECT_FALSE(panel->selectAllBtn()->isSelected());
    EXPECT_TRUE(panel->listView()->getSelectedIndexArr().empty());
    EXPECT_FALSE(panel->delBtn()->isEnabled());
}

TEST_F(WebsiteListMgr, TabsAskTheHostOnceAndDropTheMarkFirst) {
    panel->setWhiteList(host->white);
    tap(panel->whiteListBtn());
    EXPECT_TRUE(host->asked.empty()) << "the selected tab again";

    tap(panel->selectAllBtn());
    tap(panel->blackListBtn());
    EXPECT_EQ(host->asked, (std::vector<std::string>{"black"}));
    EXPECT_TRUE(panel->blackListBtn()->isSelected());
    EXPECT_FALSE(panel->whiteListBtn()->isSelected());
    EXPECT_FALSE(panel->isWhiteList());
    EXPECT_FALSE(panel->selectAllBtn()->isSelected());
    EXPECT_TRUE(panel->listView()->getSelectedIndexArr().empty());
    EXPECT_EQ(panel->listArr(), host->black);
    EXPECT_EQ(shownUrls().size(), 2u);

    tap(panel->whiteListBtn());
    EXPECT_EQ(host->asked, (std::vector<std::string>{"black", "white"}));
    EXPECT_EQ(panel->listArr(), host->white);
}

TEST_F(WebsiteListMgr, EditAndLongPressOpenTheDialogWithTheirEntry) {
    panel->setWhiteList(panelSites(20));
    tap(panel->nextBtn());
    tap(cell(2));
    tap(panel->editBtn());
    ASSERT_TRUE(panel->popView());
    EXPECT_TRUE(panel->popView()->bEdit());
    EXPECT_EQ(panel->popView()->websiteUrlTF()->text(), "www.site18.com");
    EXPECT_EQ(panel->popView()->superview(), m_root->view());
    WebsiteAddView* first = panel->popView();

    // As the grid reports a long press; the open dialog covers the grid.
    panel->longPressedCell(0);
    ASSERT_TRUE(panel->popView());
    EXPECT_NE(panel->popView(), first) << "a new dialog replaces the open one";
    EXPECT_FALSE(first->superview());
    EXPECT_EQ(panel->popView()->oriUrl(), "www.site16.com");
    EXPECT_EQ(panel->popView()->websiteNameTF()->text(), "Site 16");
    EXPECT_EQ(panel->popView()->titleLbl()->text(), panelText("edit"));

    panel->removePopView();
    tap(panel->addBtn());
    ASSERT_TRUE(panel->popView());
    EXPECT_FALSE(panel->popView()->bEdit());
    EXPECT_EQ(panel->popView()->websiteUrlTF()->text(), "");
}

// Escape closes the dialog before anything behind it; a dialog left open goes with the page,
// so that the page opened again shows no dialog whose OK reaches nobody.
TEST_F(WebsiteListMgr, EscapeClosesTheDialogFirstAndTheDialogLeavesWithThePage) {
    panel->setWhiteList(panelSites(3));
    tap(panel->addBtn());
    ASSERT_TRUE(panel->popView());
    WebsiteAddView* dialog = panel->popView();
    ASSERT_TRUE(dialog->superview());
    pressEscape();
    EXPECT_FALSE(dialog->superview()) << "Escape left the dialog open";
    EXPECT_EQ(panel->superview(), m_root->view());

    tap(panel->addBtn());
    ASSERT_TRUE(panel->popView());
    dialog = panel->popView();
    panel->removeFromSuperview();
    EXPECT_FALSE(dialog->superview()) << "the dialog stayed when its page went";
    EXPECT_EQ(panel->popView(), nullptr);
}

// The confirmation names the sites that go, as the disk's does its items.
TEST_F(WebsiteListMgr, DeleteAsksFirstNamingTheSites) {
    panel->setWhiteList(panelSites(3));
    tap(cell(1));
    tap(panel->delBtn());
    runUntilIdle();
    UIAlertController* alert = currentAlertController();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), panelText("willDelSecectedList"));
    EXPECT_EQ(alert->message(),
              fnd::stringWithFormat(panelText("deleteOneItem"), "\"www.site01.com\""));
    ASSERT_EQ(alert->actions().size(), 2u);
    EXPECT_EQ(alert->actions()[0]->title(), panelText("cancel"));
    EXPECT_EQ(alert->actions()[1]->title(), panelText("confirm"));
    tapAlertButton(panelText("cancel"));
    runUntilIdle();
    EXPECT_EQ(panel->listArr()->size(), 3u);
    EXPECT_TRUE(panel->oprationList().empty());

    tap(cell(2));
    tap(panel->delBtn());
    runUntilIdle();
    ASSERT_TRUE(currentAlertController());
    EXPECT_EQ(currentAlertController()->message(),
              fnd::stringWithFormat(panelText("deleteItems"), 2,
                                    "\"www.site01.com\", \"www.site02.com\""));
    tapAlertButton(panelText("cancel"));
    runUntilIdle();
}

}  // namespace
