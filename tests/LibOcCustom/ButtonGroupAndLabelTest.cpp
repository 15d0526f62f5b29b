// The button group's radio and multiple-choice selection as its delegate hears it, and the
// label that places its text at the top, middle or bottom.
#include "Library/LibOcCustom/CButtonGroup.h"
#include "Library/LibOcCustom/UIVerticallyAlignedLabel.h"
#include "Platform/UIKit/Testing/UITestCase.h"

namespace {

using uik::test::UITestCase;

class RecordingGroupDelegate : public NSObject, public CButtonGroupDelegate {
public:
    std::vector<uint64_t> selected;
    void buttonGroupButtonSelectedAtIndex(CButtonGroup*, uint64_t i) override {
        selected.push_back(i);
    }
};

class ButtonGroupTest : public UITestCase {
protected:
    void SetUp() override {
        UITestCase::SetUp();
        for (int i = 0; i < 3; ++i) {
            auto b = UIButton::buttonWithType(UIButtonTypeCustom);
            b->setFrame(CGRectMake(10 + 110 * i, 10, 100, 40));
            window()->addSubview(b.get());
            group->addButton(b.get());
        }
        group->setDelegate(delegate.get());
        runUntilIdle();
    }
    UIButton* b(size_t i) { return group->buttonAtIndex(i); }
    fnd::Ref<CButtonGroup> group = fnd::make<CButtonGroup>();
    fnd::Ref<RecordingGroupDelegate> delegate = fnd::make<RecordingGroupDelegate>();
};

TEST_F(ButtonGroupTest, RadioGroupKeepsOneSelectedAndDisablesIt) {
    tap(b(1));
    EXPECT_TRUE(b(1)->isSelected());
    EXPECT_FALSE(b(1)->isEnabled());
    tap(b(1));  // disabled: nothing
    tap(b(2));
    EXPECT_FALSE(b(1)->isSelected());
    EXPECT_TRUE(b(1)->isEnabled());
    EXPECT_TRUE(b(2)->isSelected());
    EXPECT_EQ(delegate->selected, (std::vector<uint64_t>{1, 2}));
    ASSERT_EQ(group->selectedButtons().size(), 1u);
    EXPECT_EQ(group->selectedButtons()[0].get(), b(2));

    group->setButtonSelectedForIndex(false, 2);
    EXPECT_FALSE(b(2)->isSelected());
    EXPECT_FALSE(b(2)->isEnabled()) << "unselecting from code leaves it disabled";
    EXPECT_TRUE(group->selectedButtons().empty());
    group->selectLastButton(nullptr);
    EXPECT_EQ(delegate->selected, (std::vector<uint64_t>{1, 2, 2}));

    // Enabled again by its owner, the chosen button's tap is told again and keeps it chosen.
    b(2)->setEnabled(true);
    tap(b(2));
    EXPECT_TRUE(b(2)->isSelected());
    EXPECT_EQ(delegate->selected, (std::vector<uint64_t>{1, 2, 2, 2}));
    ASSERT_EQ(group->selectedButtons().size(), 1u);
    EXPECT_EQ(group->selectedButtons()[0].get(), b(2));
}

TEST_F(ButtonGroupTest, MultipleChoiceTogglesWithoutDisabling) {
    group->setBMultiple(true);
    tap(b(0));
    tap(b(2));
    EXPECT_TRUE(b(0)->isSelected() && b(2)->isSelected());
    EXPECT_TRUE(b(0)->isEnabled() && b(2)->isEnabled());
    tap(b(0));
    EXPECT_FALSE(b(0)->isSelected());
    EXPECT_EQ(delegate->selected, (std::vector<uint64_t>{0, 2})) << "unselecting is not told";
    EXPECT_EQ(group->selectedButtons().size(), 1u);
}

TEST_F(ButtonGroupTest, MembershipEdgesAndRemovalStopTheGroupListening) {
    fnd::Ref<UIButton> first = b(0);
    EXPECT_TRUE(group->insertButtonAtIndex(first.get(), 2));
    EXPECT_EQ(group->buttons().size(), 3u);
    EXPECT_EQ(b(0), first.get()) << "already a member: left where it is";
    EXPECT_EQ(group->buttonAtIndex(3), nullptr);
    group->removeButtonAtIndex(3);
    EXPECT_EQ(group->buttons().size(), 3u);

    group->removeButtonAtIndex(0);
    tap(first.get());
    EXPECT_FALSE(first->isSelected());
    EXPECT_TRUE(delegate->selected.empty());
    group->clear();
    EXPECT_TRUE(group->buttons().empty());
}

TEST_F(UITestCase, VerticallyAlignedLabelPlacesTextTopMiddleOrBottom) {
    auto label = fnd::make<UIVerticallyAlignedLabel>();
    label->initWithFrame(CGRectMake(0, 0, 200, 100));
    label->setText("Hello");
    EXPECT_EQ(label->verticalAlignment(), VerticalAlignmentMiddle);
    const CGRect bounds = CGRectMake(0, 0, 200, 100);
    const CGFloat h = label->textRectForBoundsLimitedToNumberOfLines(bounds, 1).size.height;
    ASSERT_GT(h, 0);
    struct Case {
        int32_t alignment;
        CGFloat y;
    };
    for (const Case c :
         {Case{VerticalAlignmentTop, 0}, Case{VerticalAlignmentMiddle, (100 - h) / 2},
          Case{VerticalAlignmentBottom, 100 - h}, Case{7, (100 - h) / 2}}) {
        label->setVerticalAlignment(c.alignment);
        EXPECT_DOUBLE_EQ(label->textRectForBoundsLimitedToNumberOfLines(bounds, 1).origin.y, c.y)
            << c.alignment;
    }
}

}  // namespace
