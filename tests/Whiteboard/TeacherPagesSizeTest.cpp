// The teacher whiteboard's individual drawing and review pages at the window's size: opened at
// one size and shown at another, their thumbnails, boards and bars lie within the window, the
// bars along its foot; Escape leaves each sub-page by its way back.
#include <gtest/gtest.h>

#include <string>

#include "Library/LibOcCustom/UIExtScrollView.h"
#include "Library/LibOcNetworkDataModel/NotificationNames.h"
#include "View/Whiteboard/WBTeacherFrameView.h"
#include "View/Whiteboard/WBWaitView.h"
#include "tests/Whiteboard/CanvasFixture.h"
#include "tests/Whiteboard/TeacherFrameFakes.h"

namespace {

using Page = WBStudentBoardsPage;

constexpr int kStudents = 12;  // more than one row of thumbnails at every size
constexpr CGSize kLarge{1920, 1017}, kSmall{1024, 640}, kLaptop{1366, 705};

std::string Name(CGSize s) {
    return std::to_string(int(s.width)) + "x" + std::to_string(int(s.height));
}

class TeacherPagesSizeTest : public wbtest::CanvasTest {
protected:
    void SetUp() override {
        CanvasTest::SetUp();
        resizeWindow(kLarge);
        auto link = std::make_unique<wbtest::RecordingServer>();
        view = fnd::make<WBTeacherFrameView>(std::move(link));
        view->initWithFrame(window()->bounds());
        view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth |
                                  UIViewAutoresizingFlexibleHeight);
        window()->addSubview(view.get());
        for (int h = 1; h <= kStudents; ++h) {
            members.push_back(wbtest::Student(h, true));
            NSNotificationCenter::defaultCenter().postNotificationNameObjectUserInfo(
                notification_name::kMemberAdd, nullptr,
                fnd::Dictionary{{"MemberInfo", fnd::Value(members.back().get())}});
        }
        runUntilIdle();
    }

    // The shown sub-page of `page` fills the window; its bar runs along the window's foot with
    // every button inside it; the grid's every cell and the board lie within the window.
    void expectFills(Page* page, UIView* subPage, int barTag) {
        const CGSize window = this->window()->bounds().size;
        view->layoutIfNeeded();
        ASSERT_EQ(subPage->superview(), page);
        EXPECT_EQ(frameInWindow(subPage), (CGRect{{0, 0}, window}));
        UIButton* button = page->buttonWithTag(barTag);
        ASSERT_NE(button, nullptr);
        const CGRect bar = frameInWindow(button->superview());
        EXPECT_EQ(bar.origin.x, 0);
        EXPECT_EQ(bar.size.width, window.width);
        EXPECT_EQ(CGRectGetMaxY(bar), window.height);
        for (const auto& item : button->superview()->subviews()) {
            const CGRect r = frameInWindow(item.get());
            EXPECT_GE(r.origin.x, 0) << "a bar item is cut at the left";
            EXPECT_LE(CGRectGetMaxX(r), window.width) << "a bar item runs off the right edge";
        }
        if (subPage == page->thumbnailView()) {
            auto* grid = find<UIExtScrollView>({}, page->thumbnailGrid());
            ASSERT_NE(grid, nullptr);
            EXPECT_EQ(frameInWindow(grid).size.width, window.width);
            size_t cells = 0;
            for (const auto& cell : grid->subviews()) {
                if (!dynamic_cast<UIExtView*>(cell.get())) continue;
                ++cells;
                const CGRect r = cell->frame();
                EXPECT_LE(CGRectGetMaxX(r), window.width) << "a thumbnail runs off the right edge";
            }
            EXPECT_GT(cells, 0u);
        } else if (subPage == page->detailView()) {
            EXPECT_EQ(frameInWindow(page->getDetailCanvas()),
                      CGRectMake(0, 0, window.width, bar.origin.y));
            for (const auto& sub : subPage->subviews())
                if (dynamic_cast<WBWaitView*>(sub.get()))
                    EXPECT_EQ(frameInWindow(sub.get()), frameInWindow(page->getDetailCanvas()))
                        << "the waiting overlay keeps another size";
        }
    }
    void resizeTo(CGSize size) {
        resizeWindow(size);
        ASSERT_EQ(window()->bounds().size, size);
    }
    static UIButton* button(Page* page, int tag) { return page->buttonWithTag(tag); }

    fnd::Ref<WBTeacherFrameView> view;
    std::vector<fnd::Ref<MemberInfo>> members;
};

TEST_F(TeacherPagesSizeTest, IndividualDrawingAndReviewFollowTheWindowAndEscapeLeavesThem) {
    view->startDrawIndividually();
    advance(WBTeacherFrameView::kFreeDrawDelaySeconds);
    WBFrameFreeDrawView* free = view->freeDrawPage();
    for (CGSize size : {kSmall, kLarge, kLaptop}) {
        SCOPED_TRACE("individual drawing " + Name(size));
        resizeTo(size);
        expectFills(free, free->thumbnailView(), Page::kThumbnailMain);
    }
    // A student's board opened at one size and shown at another; Escape waits with Back.
    free->stuItemClicked((*free->getStuThumbnailInfo())[0].get());
    for (CGSize size : {kLarge, kSmall}) {
        SCOPED_TRACE("board " + Name(size));
        resizeTo(size);
        expectFills(free, free->detailView(), Page::kDetailBack);
    }
    pressEscape();
    EXPECT_EQ(free->detailView()->superview(), free) << "Escape went past the waiting Back";
    advance(Page::kBackEnableSeconds);
    pressEscape();
    EXPECT_EQ(free->detailStudent(), nullptr);
    EXPECT_EQ(free->thumbnailView()->superview(), free);
    // Another board opened at another size: the waiting overlay, away meanwhile, covers it.
    resizeTo(kLarge);
    free->stuItemClicked((*free->getStuThumbnailInfo())[1].get());
    expectFills(free, free->detailView(), Page::kDetailBack);
    advance(Page::kBackEnableSeconds);
    pressEscape();
    ASSERT_EQ(free->thumbnailView()->superview(), free);
    // Escape on the thumbnails asks before individual drawing stops, as it must not end every
    // student's board by habit: Escape again keeps the drawing, OK stops it and the review
    // page follows.
    pressEscape();
    ASSERT_NE(free->stopTipView()->superview(), nullptr) << "Escape did not ask to stop";
    pressEscape();
    EXPECT_EQ(free->stopTipView()->superview(), nullptr);
    EXPECT_EQ(free->superview(), view.get()) << "Escape stopped individual drawing at once";
    pressEscape();
    ASSERT_NE(free->stopTipView()->superview(), nullptr);
    tap(buttonTitled("OK"));
    WBFrameCommentView* review = view->commentPage();
    ASSERT_EQ(review->superview(), view.get());
    for (CGSize size : {kLarge, kSmall}) {
        SCOPED_TRACE("review " + Name(size));
        resizeTo(size);
        expectFills(review, review->thumbnailView(), Page::kThumbnailMain);
    }
    review->stuItemClicked((*review->getStuThumbnailInfo())[1].get());
    view->canvasHasReady(WBFrameCommentView::kCanvasId);
    resizeTo(kLaptop);
    expectFills(review, review->detailView(), Page::kDetailBack);
    // The comment board at the window's size; Escape stops the comment, then leaves the board.
    button(review, Page::kDetailAction)->sendActionsForControlEvents(UIControlEventTouchUpInside);
    advance(WBFrameCommentView::kStartCommentSeconds);
    resizeTo(kSmall);
    view->layoutIfNeeded();
    EXPECT_EQ(frameInWindow(review->getCommentView()), (CGRect{{0, 0}, kSmall}));
    pressEscape();
    EXPECT_EQ(review->thumbnailView()->superview(), review);
    // On the review's thumbnails Escape asks before leaving, and Escape again keeps the page.
    pressEscape();
    ASSERT_NE(review->exitTipView()->superview(), nullptr) << "Escape did not ask to leave";
    pressEscape();
    EXPECT_EQ(review->exitTipView()->superview(), nullptr);
    EXPECT_EQ(review->superview(), view.get());
}

}  // namespace
