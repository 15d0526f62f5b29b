// The drawing toolbar: its buttons per type, the size arithmetic on a phone, the selected
// and popup marks' state machine, and the released button reaching the delegate.
#include <gtest/gtest.h>

#include <vector>

#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/Whiteboard/WbDrawToolBar.h"
#include "tests/Whiteboard/ScopedIdiom.h"

namespace {

using Bar = wbDrawToolBar;

class RecordingToolbar : public wbDrawToolBarDelegate {
public:
    void toolbarButtonSelected(UIButton* b) override { tags.push_back(int(b->tag())); }
    std::vector<int> tags;
};

fnd::Ref<Bar> MakeBar(int type) {
    auto bar = fnd::make<Bar>();
    bar->initWithFrameToolbarType(CGRectZero, type);
    bar->setFrame(CGRectMake(0, 0, bar->getToolBarWidth(), bar->getToolBarHeight()));
    bar->layoutSubviews();
    return bar;
}

std::vector<int> Tags(const Bar* bar) {
    std::vector<int> out;
    for (const auto& s : bar->states()) out.push_back(s->buttonTag);
    return out;
}

UIButton* ButtonOf(const Bar* bar, int tag) {
    for (const auto& s : bar->states()) {
        if (s->buttonTag == tag) return dynamic_cast<UIButton*>(s->toolBarButton.get());
    }
    return nullptr;
}

// The tags shown selected, in layout order.
std::vector<int> Selected(const Bar* bar) {
    std::vector<int> out;
    for (const auto& s : bar->states()) {
        auto* b = dynamic_cast<UIButton*>(s->toolBarButton.get());
        if (b && b->isSelected()) out.push_back(s->buttonTag);
    }
    return out;
}

class DrawToolBarTest : public uik::test::UITestCase {};

TEST_F(DrawToolBarTest, ButtonsPerType) {
    EXPECT_EQ(Tags(MakeBar(Bar::kSharedBoard).get()),
              (std::vector<int>{0, 1, 2, 12, 3, 4, 5, 6, 7, 8, 9, 10, 12, 11}));
    EXPECT_EQ(Tags(MakeBar(Bar::kCommentBoard).get()),
              (std::vector<int>{13, 3, 4, 5, 6, 7, 8, 9, 12, 11}));
    EXPECT_EQ(Tags(MakeBar(Bar::kVertical).get()), (std::vector<int>{3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(DrawToolBarTest, SizesAndSpacingOnPhoneAndPad) {
    for (auto [idiom, margin] :
         {std::pair{UIUserInterfaceIdiomPhone, 0}, {UIUserInterfaceIdiomPad, 2}}) {
        SCOPED_TRACE(margin);
        wbtest::ScopedIdiom scoped(idiom);
        auto bar = MakeBar(Bar::kSharedBoard);
        ASSERT_EQ(bar->margin(), margin);
        const auto& states = bar->states();
        int width = margin;
        for (const auto& s : states) width += int(s->buttonSize.width) + margin;
        EXPECT_EQ(bar->getToolBarWidth(), width);
        EXPECT_EQ(bar->getToolBarHeight(), int(states.front()->buttonSize.height) + 2 * margin);
        // Neighbours sit the margin apart; the full-screen button ends the margin from the end.
        EXPECT_EQ(states[0]->toolBarButton->frame().origin.x, margin);
        for (size_t k = 1; k + 1 < states.size(); ++k) {
            EXPECT_EQ(states[k]->toolBarButton->frame().origin.x,
                      CGRectGetMaxX(states[k - 1]->toolBarButton->frame()) + margin);
        }
        EXPECT_EQ(CGRectGetMaxX(states.back()->toolBarButton->frame()),
                  bar->getToolBarWidth() - margin);
    }
    wbtest::ScopedIdiom phone(UIUserInterfaceIdiomPhone);
    auto bar = MakeBar(Bar::kSharedBoard);
    const auto& states = bar->states();
    // The drawn width and colour buttons take the size of their 32-point images.
    const CGSize widthButton = states[6]->buttonSize;
    EXPECT_GE(widthButton.width, 32 + 2);
    EXPECT_TRUE(bar->mWidthButton() == ButtonOf(bar.get(), Bar::kWidth));
    EXPECT_TRUE(bar->mColorButton() == ButtonOf(bar.get(), Bar::kColor));

    auto column = MakeBar(Bar::kVertical);
    EXPECT_EQ(column->getToolBarWidth(), 60);
    for (const auto& s : column->states()) EXPECT_EQ(s->buttonSize.width, 60);
}

TEST_F(DrawToolBarTest, MarksFollowCheckedAndPopupFlags) {
    auto bar = MakeBar(Bar::kSharedBoard);
    bar->setCorrespondingItemChecked(Bar::kDraw);
    EXPECT_EQ(Selected(bar.get()), (std::vector<int>{3}));
    bar->setButtonPopMenuShowWidthTag(true, Bar::kColor);
    EXPECT_EQ(Selected(bar.get()), (std::vector<int>{3, 6}));
    for (int ignored : {0, 1, 2, 13}) {
        bar->setButtonPopMenuShowWidthTag(true, ignored);
        EXPECT_EQ(Selected(bar.get()), (std::vector<int>{3, 6})) << ignored;
    }
    bar->setButtonPopMenuShowWidthTag(true, Bar::kFullScreen);
    EXPECT_EQ(Selected(bar.get()), (std::vector<int>{3, 6, 11}));
    bar->resetButtonPopMenuShow();
    EXPECT_EQ(Selected(bar.get()), (std::vector<int>{3}));
    bar->setButtonPopMenuShowWidthTag(true, Bar::kWidth);
    bar->setCorrespondingItemChecked(Bar::kErase);  // clears other popup flags
    EXPECT_EQ(Selected(bar.get()), (std::vector<int>{7}));
    bar->setCorrespondingItemChecked(99);
    EXPECT_TRUE(Selected(bar.get()).empty());
}

TEST_F(DrawToolBarTest, ReleasedButtonReachesTheDelegate) {
    auto bar = MakeBar(Bar::kSharedBoard);
    window()->addSubview(bar.get());
    tap(ButtonOf(bar.get(), Bar::kShape));  // no delegate yet
    RecordingToolbar recorder;
    bar->setToolBarDelegate(&recorder);
    tap(ButtonOf(bar.get(), Bar::kShape));
    tap(bar->mColorButton());
    EXPECT_EQ(recorder.tags, (std::vector<int>{4, 6}));
}

TEST_F(DrawToolBarTest, Snapshots) {
    auto bar = MakeBar(Bar::kSharedBoard);
    bar->setCorrespondingItemChecked(Bar::kDraw);
    bar->setButtonPopMenuShowWidthTag(true, Bar::kColor);
    bar->mColorButton()->setColor(UIColor::blueColor());
    window()->addSubview(bar.get());
    expectSnapshot("whiteboard-toolbar", bar.get());
    auto column = MakeBar(Bar::kVertical);
    window()->addSubview(column.get());
    expectSnapshot("whiteboard-toolbar-vertical", column.get());
}

}  // namespace
