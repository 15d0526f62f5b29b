// The function menu: one button per item, toggling through the delegate's two questions, the
// others disabled while a function is on, pressing and selecting by type (also when entries
// are switched off, so types outrun the button count), and the phone's narrowing toggle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "Platform/Foundation/Device.h"
#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/MainView/MainMenuView.h"

namespace {

// Answers each question as configured (none: the operation is not offered) and records it.
class RecordingMenuDelegate : public NSObject, public MainMenuViewDelegate {
public:
    struct Question {
        bool first;  // shouldMenuWillSelected, else shouldMenuSelected
        bool requested;
        int64_t type;
        bool operator==(const Question&) const = default;
    };
    std::optional<bool> willAnswer = true, decisionAnswer = true;
    std::vector<Question> asked;
    std::vector<CGRect> resized;
    std::vector<int64_t> freeTypes;  // selected, these hold nothing
    std::vector<int64_t> refused;

    std::optional<bool> shouldMenuWillSelectedWithType(bool requested, int64_t type) override {
        if (willAnswer) asked.push_back({true, requested, type});
        return willAnswer;
    }
    std::optional<bool> shouldMenuSelectedWithType(bool requested, int64_t type) override {
        if (decisionAnswer) asked.push_back({false, requested, type});
        return decisionAnswer;
    }
    void menuViewResize(CGRect frame) override { resized.push_back(frame); }
    bool menuEntryHoldsOthers(int64_t type) override {
        return std::find(freeTypes.begin(), freeTypes.end(), type) == freeTypes.end();
    }
    void menuEntryRefused(int64_t type) override { refused.push_back(type); }
};

class MainMenuViewTest : public uik::test::UITestCase {
protected:
    void TearDown() override {
        UIDevice::currentDevice().setUserInterfaceIdiom(UIUserInterfaceIdiomPad);
        UITestCase::TearDown();
    }
    // A menu of 216 × 600 at (0, 70) with one item per type, as the console builds it.
    fnd::Ref<MainMenuView> makeMenu(const std::vector<int64_t>& types) {
        auto menu = fnd::make<MainMenuView>();
        menu->initWithFrame({{0, 70}, {216, 600}});
        std::vector<fnd::Ref<MenuItem>> items;
        for (int64_t type : types) {
            auto item = fnd::make<MenuItem>();
            item->title = "Function " + std::to_string(type);
            item->nMenuType = type;
            item->normalImage = UIImage::imageNamed("menu_monitor_normal.png");
            items.push_back(item);
        }
        menu->setMenuItems(items);
        menu->setDelegate(delegate.get());
        window()->addSubview(menu.get());
        runUntilIdle();
        return menu;
    }
    static std::vector<bool> selected(const MainMenuView& menu) {
        std::vector<bool> out;
        for (const auto& b : menu.buttons()) out.push_back(b->isSelected());
        return out;
    }
    static std::vector<bool> enabled(const MainMenuView& menu) {
        std::vector<bool> out;
        for (const auto& b : menu.buttons()) out.push_back(b->isEnabled());
        return out;
    }

    fnd::Ref<RecordingMenuDelegate> delegate = fnd::make<RecordingMenuDelegate>();
};

TEST_F(MainMenuViewTest, ButtonsStackInRowsTaggedByTypeInsideTheScrollView) {
    auto menu = makeMenu({0, 1, 2, 5, 6, 7});
    ASSERT_EQ(menu->buttons().size(), 6u);
    const int64_t types[] = {0, 1, 2, 5, 6, 7};
    for (size_t i = 0; i < 6; ++i) {
        const auto& b = menu->buttons()[i];
        EXPECT_EQ(b->tag(), types[i]);
        EXPECT_EQ(b->frame(), (CGRect{{0, 70.0 * i}, {215, 70}})) << i;
        EXPECT_EQ(b->titleForState(UIControlStateNormal), "Function " + std::to_string(types[i]));
        EXPECT_EQ(b->superview(), menu->scrollView());
    }
    EXPECT_EQ(menu->scrollView()->contentSize(), (CGSize{215, 420}));
    EXPECT_EQ(menu->changeViewButton(), nullptr) << "no narrowing toggle on a tablet";
    EXPECT_EQ(menu->selectedMenu(), nullptr);
}

TEST_F(MainMenuViewTest, ATapTogglesAfterBothQuestionsAndDisablesTheOthersWhileOn) {
    auto menu = makeMenu({0, 1, 2});
    tap(menu->buttons()[1].get());
    using Q = RecordingMenuDelegate::Question;
    EXPECT_EQ(delegate->asked, (std::vector<Q>{{true, true, 1}, {false, true, 1}}));
    EXPECT_EQ(selected(*menu), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(enabled(*menu), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(menu->selectedMenu(), menu->menuItems()[1].get());

    delegate->asked.clear();
    tap(menu->buttons()[0].get());  // disabled: only the refusal reaches the delegate
    EXPECT_TRUE(delegate->asked.empty());
    EXPECT_EQ(delegate->refused, std::vector<int64_t>{0}) << "so that it can say why";

    tap(menu->buttons()[1].get());
    EXPECT_EQ(delegate->asked, (std::vector<Q>{{true, false, 1}, {false, false, 1}}));
    EXPECT_EQ(selected(*menu), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(enabled(*menu), (std::vector<bool>{true, true, true}));
}

TEST_F(MainMenuViewTest, AVetoOrADelegateThatOffersNothingLeavesEveryButtonAsItWas) {
    struct Case {
        const char* name;
        std::optional<bool> will, decision;
    };
    const Case cases[] = {
        {"first veto", false, true},
        {"decision refused", true, false},
        {"offers neither", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        delegate->willAnswer = c.will;
        delegate->decisionAnswer = c.decision;
        auto menu = makeMenu({0, 2, 5});
        tap(menu->buttons()[2].get());
        EXPECT_EQ(selected(*menu), (std::vector<bool>{false, false, false})) << c.name;
        EXPECT_EQ(enabled(*menu), (std::vector<bool>{true, true, true})) << c.name;
        menu->removeFromSuperview();
    }
    delegate->willAnswer = std::nullopt;  // only the decision offered: it is enough
    delegate->decisionAnswer = true;
    auto menu = makeMenu({0, 2});
    tap(menu->buttons()[1].get());
    EXPECT_TRUE(menu->buttons()[1]->isSelected());
}

TEST_F(MainMenuViewTest, PressAndSelectByTypeFindTheButtonByTagEvenWhenTypesOutrunTheCount) {
    // Demonstration switched off: five buttons of types 0, 2, 5, 6, 7.
    auto menu = makeMenu({0, 2, 5, 6, 7});
    menu->menuPressedWithType(5);
    EXPECT_EQ(selected(*menu), (std::vector<bool>{false, false, true, false, false}));
    menu->menuPressedWithType(5);  // the repeated press switches it off again
    EXPECT_EQ(selected(*menu), (std::vector<bool>{false, false, false, false, false}));

    delegate->asked.clear();
    menu->menuPressedWithType(1);  // no button has it
    EXPECT_TRUE(delegate->asked.empty());

    menu->setMemuSelectedForIndex(false, 7);  // the flag is not consulted
    EXPECT_EQ(selected(*menu), (std::vector<bool>{false, false, false, false, true}));
    EXPECT_EQ(enabled(*menu), (std::vector<bool>{false, false, false, false, true}));
    menu->setMemuSelectedForIndex(true, 1);
    EXPECT_EQ(selected(*menu), (std::vector<bool>{false, false, false, false, true}));
    menu->cancelSelected();
    EXPECT_EQ(selected(*menu), (std::vector<bool>{false, false, false, false, false}));
    EXPECT_EQ(enabled(*menu), (std::vector<bool>{true, true, true, true, true}));
}

TEST_F(MainMenuViewTest, OnAPhoneTheToggleNarrowsTheColumnToIconsAndTellsTheDelegate) {
    UIDevice::currentDevice().setUserInterfaceIdiom(UIUserInterfaceIdiomPhone);
    auto menu = makeMenu({0, 2});
    ASSERT_NE(menu->changeViewButton(), nullptr);
    EXPECT_EQ(menu->buttons()[0]->frame().size.height, 50);
    tap(menu->changeViewButton());
    EXPECT_TRUE(menu->isSmall());
    EXPECT_EQ(menu->frame(), (CGRect{{0, 70}, {65, 600}}));
    EXPECT_EQ(menu->buttons()[1]->frame(), (CGRect{{0, 50}, {65, 50}}));
    EXPECT_TRUE(menu->buttons()[1]->titleLabel()->isHidden());
    ASSERT_EQ(delegate->resized.size(), 1u);
    EXPECT_EQ(delegate->resized[0], menu->frame());

    tap(menu->changeViewButton());
    EXPECT_FALSE(menu->isSmall());
    EXPECT_EQ(menu->frame().size.width, 216);
    EXPECT_FALSE(menu->buttons()[1]->titleLabel()->isHidden());
    EXPECT_EQ(delegate->resized.size(), 2u);
}

// An entry that holds nothing leaves the others free; pressing one switches it off through
// the delegate first, then starts the pressed one. Held again, the others are disabled.
TEST_F(MainMenuViewTest, AFreeEntryLetsAnotherStartAfterSwitchingItOff) {
    using Q = RecordingMenuDelegate::Question;
    delegate->freeTypes = {7};
    auto menu = makeMenu({0, 5, 7});
    tap(menu->buttons()[2].get());
    EXPECT_EQ(selected(*menu), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(enabled(*menu), (std::vector<bool>{true, true, true})) << "nothing held";
    menu->setOthersHeld(true);
    EXPECT_EQ(enabled(*menu), (std::vector<bool>{false, false, true}));
    menu->setOthersHeld(false);

    delegate->asked.clear();
    tap(menu->buttons()[1].get());
    EXPECT_EQ(delegate->asked,
              (std::vector<Q>{{false, false, 7}, {true, true, 5}, {false, true, 5}}));
    EXPECT_EQ(selected(*menu), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(enabled(*menu), (std::vector<bool>{false, true, false})) << "5 holds the others";
    EXPECT_TRUE(delegate->refused.empty());
}

// The selected entry's title stays readable on its pale selection background.
TEST_F(MainMenuViewTest, TheSelectedTitleIsDarkEnoughToReadOnItsBackground) {
    auto menu = makeMenu({0});
    const UIColor* title = menu->buttons()[0]->titleColorForState(UIControlStateSelected);
    ASSERT_NE(title, nullptr);
    CGFloat r = 1, g = 1, b = 1, a = 1;
    title->getRedGreenBlueAlpha(&r, &g, &b, &a);
    const auto luminance = [](CGFloat red, CGFloat green, CGFloat blue) {
        const auto lin = [](CGFloat c) {
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * lin(red) + 0.7152 * lin(green) + 0.0722 * lin(blue);
    };
    // The selection background is a pale blue (about 0.8, 0.9, 1.0).
    const double ratio = (luminance(0.8, 0.9, 1.0) + 0.05) / (luminance(r, g, b) + 0.05);
    EXPECT_GE(ratio, 4.5) << "readable text contrast";
}

}  // namespace
