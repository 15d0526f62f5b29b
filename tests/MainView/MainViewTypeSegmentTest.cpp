// The view-type bar: items laid out side by side, one selected and reported, deleting the
// selected item returns to the one selected before it, and the counter badge.
#include <gtest/gtest.h>

#include <vector>

#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/MainView/MainViewTypeSegment.h"

namespace {

class RecordingSegmentDelegate : public NSObject, public MainViewTypeSegmentDelegate {
public:
    std::vector<int64_t> reported;
    void mainViewTypeSegmentItemSelectedWithType(MainViewTypeSegment*, int64_t type) override {
        reported.push_back(type);
    }
};

fnd::Ref<MainViewTypeSegmentItem> item(int64_t type, const char* stem = "view_monitor") {
    auto it = fnd::make<MainViewTypeSegmentItem>();
    it->nViewType = type;
    it->normalImage = UIImage::imageNamed(std::string(stem) + "_normal.png");
    it->selectedImage = UIImage::imageNamed(std::string(stem) + "_selected.png");
    return it;
}

class MainViewTypeSegmentTest : public uik::test::UITestCase {
protected:
    void SetUp() override {
        UITestCase::SetUp();
        bar = fnd::make<MainViewTypeSegment>();
        bar->initWithFrame({{100, 5}, {300, 45}});
        bar->setDelegate(delegate.get());
        bar->setItems({item(0), item(2, "view_policy"), item(3, "view_filereceive")});
        window()->addSubview(bar.get());
        bar->setSelectedWithType(true, 0);
        runUntilIdle();
    }
    std::vector<int64_t> types() const {
        std::vector<int64_t> out;
        for (const auto& b : bar->buttons()) out.push_back(b->tag());
        return out;
    }

    fnd::Ref<RecordingSegmentDelegate> delegate = fnd::make<RecordingSegmentDelegate>();
    fnd::Ref<MainViewTypeSegment> bar;
};

TEST_F(MainViewTypeSegmentTest, ItemsStandSideBySideAndATapSelectsAndReportsOnce) {
    ASSERT_EQ(types(), (std::vector<int64_t>{0, 2, 3}));
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(bar->buttons()[i]->frame(), (CGRect{{51.0 * i, 0}, {50, 45}})) << i;
    EXPECT_EQ(delegate->reported, (std::vector<int64_t>{0}));

    tap(bar->buttons()[2].get());
    EXPECT_EQ(bar->selectedType(), 3);
    tap(bar->buttons()[2].get());  // the selected item: nothing
    EXPECT_EQ(delegate->reported, (std::vector<int64_t>{0, 3}));
    // Selected look is that of selected-and-disabled, since the group disables the choice.
    EXPECT_FALSE(bar->buttons()[2]->isEnabled());
    EXPECT_EQ(bar->buttons()[2]->currentImage(),
              bar->buttons()[2]->imageForState(UIControlStateSelected | UIControlStateDisabled));
}

TEST_F(MainViewTypeSegmentTest, DeletingTheSelectedItemReselectsThePreviousOneAndOnlyThen) {
    bar->addItem(item(6, "view_broadcast").get());
    runUntilIdle();
    EXPECT_EQ(bar->buttons()[3]->frame().origin.x, 153);
    bar->setSelectedWithType(true, 6);
    EXPECT_EQ(delegate->reported, (std::vector<int64_t>{0, 6}));

    bar->deleteItemWithType(2);  // not selected: no report, selection kept
    EXPECT_EQ(delegate->reported, (std::vector<int64_t>{0, 6}));
    EXPECT_EQ(bar->selectedType(), 6);
    bar->deleteItemWithType(8);  // not in the bar
    EXPECT_EQ(types(), (std::vector<int64_t>{0, 3, 6}));

    bar->deleteItemWithType(6);
    EXPECT_EQ(delegate->reported, (std::vector<int64_t>{0, 6, 0}));
    EXPECT_EQ(bar->selectedType(), 0);
    EXPECT_EQ(types(), (std::vector<int64_t>{0, 3}));

    bar->setSelectedWithType(true, 42);  // an absent type acts on the first item
    EXPECT_EQ(bar->selectedType(), 0);
}

TEST_F(MainViewTypeSegmentTest, WhenThePreviousItemIsGoneAPresentItemIsSelected) {
    bar->setSelectedWithType(true, 3);
    bar->addItem(item(5, "view_register").get());
    bar->setSelectedWithType(true, 5);  // remembered: item 3
    bar->deleteItemWithType(3);
    bar->deleteItemWithType(5);
    ASSERT_FALSE(delegate->reported.empty());
    const int64_t last = delegate->reported.back();
    EXPECT_NE(last, 3);
    EXPECT_NE(last, 5);
    EXPECT_EQ(bar->selectedType(), last);
}

TEST_F(MainViewTypeSegmentTest, TheBadgeShowsTheCountUpToNineThenM) {
    auto badgeOf = [&](int64_t type) {
        for (const auto& b : bar->buttons())
            if (b->tag() == type)
                return dynamic_cast<UIImageView*>(b->viewWithTag(MainViewTypeSegment::kBadgeTag));
        return static_cast<UIImageView*>(nullptr);
    };
    auto* badge = badgeOf(3);
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->frame(), (CGRect{{0, 0}, {24, 24}}));
    struct Case {
        uint64_t number;
        const char* image;  // nullptr: no badge
    };
    const Case cases[] = {{1, "new_message_1.png"},
                          {0, nullptr},
                          {9, "new_message_9.png"},
                          {10, "new_message_m.png"},
                          {250, "new_message_m.png"}};
    for (const auto& c : cases) {
        bar->showItemHintWithTypeWithHintNum(false, 3, c.number);
        if (!c.image) {
            EXPECT_EQ(badge->image(), nullptr) << c.number;
            continue;
        }
        ASSERT_NE(badge->image(), nullptr) << c.number;
        EXPECT_EQ(badge->image(), UIImage::imageNamed(c.image).get()) << c.number;
    }
    EXPECT_EQ(badgeOf(0)->image(), nullptr) << "only the item of that type";
}

}  // namespace
