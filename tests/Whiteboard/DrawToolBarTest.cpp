// The drawing toolbar: its buttons per type, the size arithmetic on a phone and a pad, the
// selected and popup marks' state machine per type, and the released button reaching the
// delegate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Library/LibOcCustom/StringSize.h"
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
              (std::vector<int>{0, 1, 2, 12, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(Tags(MakeBar(Bar::kCommentBoard).get()), (std::vector<int>{13, 3, 4, 5, 6, 7, 8, 9}));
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
        // Neighbours sit the margin apart; the last ends the margin from the end.
        EXPECT_EQ(states[0]->toolBarButton->frame().origin.x, margin);
        for (size_t k = 1; k < states.size(); ++k) {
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
    bar->resetButtonPopMenuShow();
    EXPECT_EQ(Selected(bar.get()), (std::vector<int>{3}));
    bar->setButtonPopMenuShowWidthTag(true, Bar::kWidth);
    bar->setCorrespondingItemChecked(Bar::kErase);  // clears other popup flags
    EXPECT_EQ(Selected(bar.get()), (std::vector<int>{7}));
    bar->setCorrespondingItemChecked(99);
    EXPECT_TRUE(Selected(bar.get()).empty());
}

TEST_F(DrawToolBarTest, IconButtonSizeFollowsIconTitleAndInset) {
    struct Case {
        UIUserInterfaceIdiom idiom;
        int type;
        CGFloat inset, fontSize;
    };
    const Case cases[] = {{UIUserInterfaceIdiomPhone, Bar::kSharedBoard, 1, 12},
                          {UIUserInterfaceIdiomPad, Bar::kSharedBoard, 4, 16},
                          {UIUserInterfaceIdiomPad, Bar::kVertical, 8, 16}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.inset << " type " << k.type);
        wbtest::ScopedIdiom idiom(k.idiom);
        auto bar = MakeBar(k.type);
        for (int tag : {Bar::kDraw, Bar::kMore}) {
            UIButton* b = ButtonOf(bar.get(), tag);
            const CGSize icon = b->imageForState(UIControlStateNormal)->size();
            if (k.idiom == UIUserInterfaceIdiomPhone) EXPECT_EQ(icon, CGSizeMake(25, 25));
            const CGSize title = StringSize::sizeForStringWithFontFontSize(
                b->titleForState(UIControlStateNormal), UIFont::systemFontOfSize(k.fontSize),
                k.fontSize);
            const CGFloat width = k.type == Bar::kVertical
                                      ? 60
                                      : std::trunc(std::max(icon.width, title.width) + 2 * k.inset);
            const CGFloat height =
                std::trunc(title.height + icon.height + 2 * k.inset + std::floor(k.inset / 2));
            EXPECT_EQ(b->frame().size, CGSizeMake(width, height)) << tag;
        }
    }
}

// The console's list area beside the menu column of a 1024-point window is 808 points wide:
// the shared board's bar shows there whole, every title uncut.
TEST_F(DrawToolBarTest, TheBoardsBarFitsTheListAreaOfTheConsoleWhole) {
    wbtest::ScopedIdiom pad(UIUserInterfaceIdiomPad);
    for (int type : {Bar::kSharedBoard, Bar::kCommentBoard}) {
        SCOPED_TRACE(type);
        auto bar = MakeBar(type);
        EXPECT_LE(bar->getToolBarWidth(), 808);
        for (const auto& s : bar->states()) {
            auto* b = dynamic_cast<UIButton*>(s->toolBarButton.get());
            if (!b || b->titleForState(UIControlStateNormal).empty()) continue;
            b->layoutIfNeeded();
            const CGRect title = b->titleLabel()->frame();
            // Measured to the fraction, fitted to the whole point.
            EXPECT_GE(title.size.width + 1, b->titleLabel()->sizeThatFits({0, 0}).width)
                << b->titleForState(UIControlStateNormal);
            EXPECT_TRUE(CGRectContainsRect(b->bounds(), title))
                << b->titleForState(UIControlStateNormal);
        }
    }
}

TEST_F(DrawToolBarTest, MarksPerToolbarType) {
    enum Op { kCheck, kPopup, kPopupOff, kReset };
    struct Step {
        Op op;
        int tag;
        std::vector<int> selected;
    };
    struct Case {
        int type;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {Bar::kSharedBoard,
         {{kCheck, Bar::kShape, {4}},
          {kPopup, Bar::kNew, {4}},
          {kPopup, Bar::kMore, {4, 9}},
          {kPopupOff, Bar::kMore, {4}},
          {kPopup, Bar::kCollaboration, {4, 10}},
          {kReset, 0, {4}}}},
        {Bar::kCommentBoard,
         {{kPopup, Bar::kStopComment, {}},
          {kCheck, Bar::kStopComment, {13}},
          {kPopup, Bar::kMore, {13, 9}},
          {kCheck, Bar::kDraw, {3}}}},
        {Bar::kVertical,
         {{kPopup, Bar::kCollaboration, {}},
          {kPopup, Bar::kErase, {7}},
          {kCheck, Bar::kErase, {7}},
          {kReset, 0, {7}},
          {kCheck, Bar::kGallery, {}}}},
    };
    for (const Case& k : cases) {
        auto bar = MakeBar(k.type);
        for (size_t i = 0; i < k.steps.size(); ++i) {
            const Step& step = k.steps[i];
            SCOPED_TRACE(testing::Message() << "type " << k.type << " step " << i);
            if (step.op == kCheck) bar->setCorrespondingItemChecked(step.tag);
            if (step.op == kPopup) bar->setButtonPopMenuShowWidthTag(true, step.tag);
            if (step.op == kPopupOff) bar->setButtonPopMenuShowWidthTag(false, step.tag);
            if (step.op == kReset) bar->resetButtonPopMenuShow();
            EXPECT_EQ(Selected(bar.get()), step.selected);
        }
    }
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
