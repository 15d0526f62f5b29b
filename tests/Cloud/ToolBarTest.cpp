// The cloud tool bar on the UI harness: the account-manager and cloud-disk sets with their
// widths, the local-download arrangement, which buttons start and stay enabled, and taps that
// reach only the operations the delegate has.
#include <string>
#include <vector>

#include "Library/LibCloud/CommonUtils.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"
#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/Cloud/ToolBar.h"
#include "tests/Cloud/CloudWidgetTestCase.h"

namespace {

// Hears delete, sort and more only; the other operations keep their empty defaults.
class ToolLog : public NSObject, public ToolBarProtocol {
public:
    void delAction(UIButton* b) override { taps.push_back({"delete", b}); }
    void sortAction(UIButton* b) override { taps.push_back({"sort", b}); }
    void moreAction(UIButton* b) override { taps.push_back({"more", b}); }
    std::vector<std::pair<std::string, UIButton*>> taps;
};

class CloudToolBar : public CloudWidgetTestCase {
protected:
    // A bar placed as its owners place it: right edge and vertical centre only.
    fnd::Ref<ToolBar> bar(int64_t type, CGFloat centreY = 100) {
        auto bar = fnd::make<ToolBar>();
        bar->initWithType(type);
        bar->setBackgroundColor(UIColor::whiteColor());
        UIView* host = m_root->view();
        host->addSubview(bar.get());
        uik::makeConstraints(bar.get(), [host, centreY](uik::ConstraintMaker& make) {
            make.right().equalTo(host).offset(-20);
            make.centerY().equalTo(host->topAnchor()).offset(centreY);
        });
        runUntilIdle();
        return bar;
    }
    // The titles of the bar's shown buttons, left to right.
    static std::vector<std::string> shownTitles(ToolBar* bar) {
        std::vector<std::pair<CGFloat, std::string>> shown;
        for (const auto& v : bar->subviews()) {
            auto* b = dynamic_cast<UIButton*>(v.get());
            if (b && !b->isHidden()) shown.push_back({b->frame().origin.x, b->currentTitle()});
        }
        std::sort(shown.begin(), shown.end());
        std::vector<std::string> titles;
        for (const auto& s : shown) titles.push_back(s.second);
        return titles;
    }
    static std::vector<std::string> titles(std::initializer_list<const char*> keys) {
        std::vector<std::string> out;
        for (const char* k : keys) out.push_back(CommonUtils::cirraneText(k));
        return out;
    }
};

TEST_F(CloudToolBar, EachSetLinesUpFromTheRightAndTheBarIsAsWideAsItsRow) {
    auto account = bar(ToolBar::kTypeAccountMgr, 80);
    auto disk = bar(ToolBar::kTypeCloudDisk, 200);
    EXPECT_EQ(shownTitles(account.get()), titles({"edit", "delete", "add", "sort"}));
    EXPECT_EQ(account->frame().size.width, 290);
    EXPECT_EQ(account->moreBtn()->superview(), nullptr) << "made but never added";
    EXPECT_EQ(shownTitles(disk.get()), titles({"delete", "download", "upload", "sort", "more"}));
    EXPECT_EQ(disk->frame().size.width, 360);
    for (ToolBar* b : {account.get(), disk.get()}) {
        const CGRect right = b->functionBtnArr().back()->frame();
        EXPECT_EQ(right.size.width, 60);
        EXPECT_EQ(right.origin.y, 10);
        EXPECT_EQ(CGRectGetMaxX(right), b->bounds().size.width - 10);
        EXPECT_EQ(b->bounds().size.height, right.size.height + 20);
        for (const auto& button : b->functionBtnArr())
            EXPECT_EQ(button->frame().size, right.size) << button->currentTitle();
    }

    disk->localDownloadLayout();
    runUntilIdle();
    EXPECT_EQ(shownTitles(disk.get()), titles({"delete", "sort", "more"}));
    EXPECT_EQ(disk->frame().size.width, 220);
    EXPECT_EQ(disk->functionBtnArr().size(), 5u) << "the set stays whole";
    EXPECT_EQ(CGRectGetMaxX(disk->delBtn()->frame()) + 10, disk->sortBtn()->frame().origin.x);
    disk->cloudDiskLayout();
    runUntilIdle();
    EXPECT_EQ(shownTitles(disk.get()), titles({"delete", "download", "upload", "sort", "more"}));
    EXPECT_EQ(disk->frame().size.width, 360);
    expectSnapshot("cloud-toolbar-account-manager", account.get());
    expectSnapshot("cloud-toolbar-cloud-disk", disk.get());
}

TEST_F(CloudToolBar, DeleteEditAndDownloadStartOffAndTheWholeSetSwitchesTogether) {
    auto disk = bar(ToolBar::kTypeCloudDisk);
    auto enabled = [](ToolBar* b) {
        std::vector<bool> out;
        for (QZButton* button : {b->delBtn(), b->downloadBtn(), b->uploadBtn(), b->sortBtn(),
                                 b->moreBtn(), b->editBtn(), b->addBtn()})
            out.push_back(button->isEnabled());
        return out;
    };
    //                                 del    down   up    sort  more  edit   add
    EXPECT_EQ(enabled(disk.get()),
              (std::vector<bool>{false, false, true, true, true, false, true}));
    disk->localDownloadLayout();
    disk->setToolBarEnable(false);
    EXPECT_EQ(enabled(disk.get()),
              (std::vector<bool>{false, false, false, false, false, false, true}))
        << "hidden buttons too; edit and add are not in this set";
    disk->setToolBarEnable(true);
    EXPECT_EQ(enabled(disk.get()), (std::vector<bool>{true, true, true, true, true, false, true}));
    disk->setSortEnable(false);
    disk->setUploadEnable(false);
    disk->setDownloadEnable(false);
    disk->setDelEnable(false);
    disk->setEditEnable(true);
    EXPECT_EQ(enabled(disk.get()),
              (std::vector<bool>{false, false, false, false, true, true, true}));

    auto account = bar(ToolBar::kTypeAccountMgr, 300);
    account->setToolBarEnable(true);
    EXPECT_FALSE(account->downloadBtn()->isEnabled()) << "not in the account manager's set";
    EXPECT_TRUE(account->editBtn()->isEnabled());
}

TEST_F(CloudToolBar, TapsReachTheDelegatesOwnOperationsWithTheTappedButton) {
    auto disk = bar(ToolBar::kTypeCloudDisk);
    disk->setToolBarEnable(true);
    runUntilIdle();
    tap(disk->sortBtn());  // without a delegate: nothing
    auto log = fnd::make<ToolLog>();
    disk->setDelegate(log.get());
    for (QZButton* b :
         {disk->delBtn(), disk->downloadBtn(), disk->uploadBtn(), disk->sortBtn(), disk->moreBtn()})
        tap(b);
    const std::vector<std::pair<std::string, UIButton*>> expected{
        {"delete", disk->delBtn()}, {"sort", disk->sortBtn()}, {"more", disk->moreBtn()}};
    EXPECT_EQ(log->taps, expected);
    disk->setSortEnable(false);
    tap(disk->sortBtn());
    EXPECT_EQ(log->taps.size(), 3u) << "a disabled button takes no tap";
}

}  // namespace
