// The cloud screens' buttons and legend on the UI harness: QZButton's arrangement and natural
// size per axis, the count labels of QZButton and QZButtonWithNum, the underline of the tab
// button, the button group's selection rules and taps, and the legend entry's size.
#include <string>
#include <vector>

#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Text.h"
#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/Cloud/CommonUtilsUI.h"
#include "View/Cloud/IndicationView.h"
#include "View/Cloud/QZButton.h"
#include "View/Cloud/QZButtonGroup.h"
#include "View/Cloud/QZButtonWithNum.h"
#include "View/Cloud/UnderLineButton.h"
#include "tests/Cloud/CloudWidgetTestCase.h"

namespace {

fnd::Ref<UIImage> blankImage(CGSize size) {
    UIGraphicsBeginImageContextWithOptions(size, false, 1);
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

class CloudButtons : public CloudWidgetTestCase {
protected:
    template <class B>
    fnd::Ref<B> add(CGRect frame) {
        auto b = fnd::make<B>();
        b->initWithFrame(frame);
        m_root->view()->addSubview(b.get());
        return b;
    }
};

bool sameColour(const UIColor* shown, const fnd::Ref<UIColor>& expected) {
    return shown && shown->isEqual(expected.get());
}

// A title's one-line text size in the buttons' default title font.
CGSize textSize(const std::string& title) {
    return gfx::sizeWithFont(title, UIFont::systemFontOfSize(15).get());
}

TEST_F(CloudButtons, QZButtonArrangesImageAndTitleAlongItsAxis) {
    struct Case {
        const char* name;
        int64_t axis;
        CGSize size;
        UIEdgeInsets insets;  // top, left, bottom, right
        double spacing;
        std::string text;
        CGRect image;
        // The title's frame; a width of -1 stands for the text's own.
        CGRect title;
    };
    const CGSize icon{20, 10};
    const CGFloat th = textSize("Sort").height;
    const Case cases[] = {
        {"side by side",
         0,
         {200, 50},
         {5, 8, 5, 8},
         4,
         "Sort",
         {{8, 20}, icon},
         {{32, 5}, {-1, 40}}},
        {"long title cut to the room right of the image",
         0,
         {100, 50},
         {},
         4,
         "A rather long title",
         {{0, 20}, icon},
         {{24, 0}, {76, 50}}},
        // clang-format off
        {"image above, narrow title given the content width", 1, {80, 80}, {4, 6, 4, 6}, 2,
         "Sort", {{30, 4}, icon}, {{6, 16}, {68, 60}}},
        {"image above, title as tall as its text", 1, {80, 30}, {4, 6, 4, 6}, 2, "Sort",
         {{30, 4}, icon}, {{6, 30 - 4 - th}, {68, th}}},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto b = add<QZButton>({{10, 10}, c.size});
        b->setAxis(c.axis);
        b->setSpacing(c.spacing);
        b->setContentEdgeInsets(c.insets);
        b->setTitleForState(c.text, UIControlStateNormal);
        b->setImageForState(blankImage(icon), UIControlStateNormal);
        runUntilIdle();
        EXPECT_EQ(b->imageView()->frame(), c.image);
        CGRect expected = c.title;
        if (expected.size.width < 0) expected.size.width = textSize(c.text).width;
        EXPECT_EQ(b->titleLabel()->frame(), expected);
        b->removeFromSuperview();
    }
}

TEST_F(CloudButtons, QZButtonNaturalSizeFollowsItsAxisAndAnOtherAxisIsThePlatformsOwn) {
    const CGSize text = textSize("Upload");
    const UIEdgeInsets insets{3, 5, 7, 11};
    struct Case {
        int64_t axis;
        CGSize expected;
    };
    const Case cases[] = {
        {0, {5 + 40 + 6 + text.width + 11, 3 + 7 + 40}},
        {1, {std::max<CGFloat>(40, text.width) + 5 + 11 + 6, 3 + 40 + 6 + text.height + 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axis);
        auto b = add<QZButton>(CGRectZero);
        b->setAxis(c.axis);
        b->setSpacing(6);
        b->setContentEdgeInsets(insets);
        b->setTitleForState("Upload", UIControlStateNormal);
        b->setImageForState(blankImage({40, 40}), UIControlStateNormal);
        EXPECT_EQ(b->intrinsicContentSize(), c.expected);
    }

    // Axis 2: sized and laid out like a plain button given the same parts.
    auto odd = add<QZButton>({{0, 0}, {200, 60}});
    auto plain = add<UIButton>({{0, 0}, {200, 60}});
    for (UIButton* b : {static_cast<UIButton*>(odd.get()), plain.get()}) {
        b->setContentEdgeInsets(insets);
        b->setTitleForState("Upload", UIControlStateNormal);
        b->setImageForState(blankImage({40, 40}), UIControlStateNormal);
    }
    odd->setAxis(2);
    odd->setSpacing(6);
    runUntilIdle();
    EXPECT_EQ(odd->intrinsicContentSize(), plain->intrinsicContentSize());
    EXPECT_EQ(odd->imageView()->frame(), plain->imageView()->frame());
    EXPECT_EQ(odd->titleLabel()->frame(), plain->titleLabel()->frame());
}

TEST_F(CloudButtons, CountLabelsShowOnlyWhatTheirRulesLetThrough) {
    auto button = add<QZButton>({{0, 0}, {120, 40}});
    button->setTitleColorForState(UIColor::redColor(), UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(18));
    button->setNum(0);
    EXPECT_EQ(button->numLbl(), nullptr) << "nothing to show";
    button->setNum(5);
    ASSERT_NE(button->numLbl(), nullptr);
    EXPECT_EQ(button->numLbl()->frame(), CGRectMake(0, 0, 120, 40));
    EXPECT_EQ(button->numLbl()->textAlignment(), NSTextAlignmentRight);
    EXPECT_EQ(button->numLbl()->font()->pointSize(), 18);
    EXPECT_TRUE(sameColour(button->numLbl()->textColor(), UIColor::redColor()));
    for (int64_t ignored : {0, -3}) button->setNum(ignored);
    EXPECT_EQ(button->numLbl()->text(), "5");

    // The tab's badge: 0 shows, a negative count changes nothing, the first style stays.
    auto tab = add<QZButtonWithNum>({{0, 100}, {200, 50}});
    EXPECT_EQ(tab->titleLabel()->textAlignment(), NSTextAlignmentLeft);
    tab->setTitleColorForState(UIColor::grayColor(), UIControlStateNormal);
    tab->setTitleColorForState(UIColor::blueColor(), UIControlStateSelected);
    tab->setNumWithImg(0, nullptr);
    ASSERT_NE(tab->numLbl(), nullptr);
    EXPECT_EQ(tab->numLbl()->text(), "0");
    tab->setNumWithImg(-1, nullptr);
    tab->setNumWithImg(7, blankImage({32, 24}));
    EXPECT_EQ(tab->numLbl()->text(), "7");
    EXPECT_EQ(tab->numLbl()->backgroundColor(), nullptr) << "the plain style stays";
    EXPECT_TRUE(sameColour(tab->numLbl()->textColor(), UIColor::grayColor()));
    runUntilIdle();
    EXPECT_EQ(tab->numLbl()->frame(), CGRectMake(168, 13, 32, 24));
    tab->setSelected(true);
    tab->refreshNumColor();
    EXPECT_TRUE(sameColour(tab->numLbl()->textColor(), UIColor::blueColor()));

    auto pictured = add<QZButtonWithNum>({{0, 200}, {200, 50}});
    pictured->titleLabel()->setFont(UIFont::systemFontOfSize(16));
    pictured->setNumWithImg(3, blankImage({32, 24}));
    EXPECT_NE(pictured->numLbl()->backgroundColor(), nullptr) << "the image as a pattern";
    EXPECT_TRUE(sameColour(pictured->numLbl()->textColor(), UIColor::whiteColor()));
    EXPECT_EQ(pictured->numLbl()->font()->pointSize(), 16);
    EXPECT_TRUE(pictured->numLbl()->font()->isEqual(UIFont::boldSystemFontOfSize(16).get()));
}

TEST_F(CloudButtons, UnderlineShowsInTheSelectedTitleColourOnlyWhileSelected) {
    auto tab = add<UnderLineButton>({{20, 20}, {160, 60}});
    tab->setTitleForState("White list", UIControlStateNormal);
    tab->setTitleColorForState(UIColor::blueColor(), UIControlStateSelected);
    runUntilIdle();
    const CGRect title = tab->titleLabel()->frame();
    EXPECT_EQ(tab->underLine()->frame(), CGRectMake(0, CGRectGetMaxY(title) + 5, 160, 4));
    EXPECT_TRUE(sameColour(tab->underLine()->backgroundColor(), UIColor::clearColor()));
    tab->setSelected(true);
    EXPECT_TRUE(sameColour(tab->underLine()->backgroundColor(), UIColor::blueColor()));
    tab->setSelected(false);
    EXPECT_TRUE(sameColour(tab->underLine()->backgroundColor(), UIColor::clearColor()));
}

class TapLog : public NSObject, public QZButtonGroupDelegate {
public:
    void buttonGroupButtonSelected(QZButtonGroup*, UIButton* button, bool selected) override {
        taps.push_back({button, selected});
    }
    std::vector<std::pair<UIButton*, bool>> taps;
};

TEST_F(CloudButtons, GroupSelectsByIdAndLeavesTapsToItsDelegate) {
    auto group = fnd::make<QZButtonGroup>();
    std::vector<fnd::Ref<UIButton>> b;
    for (int i = 0; i < 4; ++i) b.push_back(add<UIButton>({{10.0 + 60 * i, 10}, {50, 40}}));
    group->addButtonWithId(b[0].get(), 1);
    group->addButtonWithId(b[0].get(), 2);
    EXPECT_EQ(group->groupButtonSets().size(), 1u);
    EXPECT_EQ(group->idWithButton(b[0].get()), 1) << "a second add keeps the first id";
    group->addButtonWithId(b[1].get(), 3);
    group->addButtonWithId(b[2].get(), 3);
    EXPECT_EQ(group->buttonWithId(3), b[1].get()) << "the first added of that id";
    EXPECT_EQ(group->buttons(), (std::vector<UIButton*>{b[0].get(), b[1].get(), b[2].get()}));
    EXPECT_EQ(group->idWithButton(b[3].get()), 0) << "not a member";
    EXPECT_EQ(group->groupButtonSetWithButton(b[3].get()), nullptr);

    b[2]->setSelected(true);
    group->setSelectedId(3);
    EXPECT_EQ(group->selectedButtons(), std::vector<UIButton*>{b[1].get()});
    EXPECT_EQ(group->selectedId(), 3);
    group->setSelectedId(99);
    EXPECT_TRUE(group->selectedButtons().empty());
    EXPECT_EQ(group->selectedId(), 0);
    group->setIdForButton(7, b[2].get());
    EXPECT_EQ(group->groupButtonSetWithId(7)->button(), b[2].get());

    // Exclusive: one selected member unselects the others.
    for (auto& button : b) button->setSelected(true);
    group->groupButtonSelected(b[0].get(), true);
    EXPECT_EQ(group->selectedButtons(),
              (std::vector<UIButton*>{b[0].get(), b[1].get(), b[2].get()}))
        << "not exclusive";
    group->setExclusive(true);
    group->groupButtonSelected(b[0].get(), true);
    EXPECT_EQ(group->selectedButtons(), std::vector<UIButton*>{b[0].get()});
    group->unselectedAll();
    EXPECT_TRUE(group->selectedButtons().empty());

    // A tap reports the state before it and selects nothing.
    auto log = fnd::make<TapLog>();
    group->setDelegate(log.get());
    tap(b[1].get());
    EXPECT_FALSE(b[1]->isSelected());
    b[2]->setSelected(true);
    tap(b[2].get());
    tap(b[3].get());
    group->removeButton(b[1].get());
    tap(b[1].get());
    EXPECT_EQ(log->taps,
              (std::vector<std::pair<UIButton*, bool>>{{b[1].get(), false}, {b[2].get(), true}}));
    EXPECT_EQ(b[1]->actionCount(), 0u) << "a removed member no longer calls the group";
    group = nullptr;
    runUntilIdle();
    tap(b[0].get());
    EXPECT_EQ(log->taps.size(), 2u) << "a group that has ended hears nothing";
}

TEST_F(CloudButtons, LegendEntryTakesItsSizeFromItsText) {
    const auto icon = CommonUtilsUI::getImgFromBundleWithName("fileItem_nomal");
    ASSERT_NE(icon, nullptr);
    struct Case {
        std::string text;
        CGSize label;
    };
    const CGSize online = gfx::sizeWithFont("Online", UIFont::systemFontOfSize(12).get());
    for (const Case& c :
         {Case{"", {10, 10}}, Case{"Online", {online.width + 10, online.height + 10}}}) {
        SCOPED_TRACE(c.text);
        auto legend = fnd::make<IndicationView>();
        legend->initWithImgName(icon, c.text);
        m_root->view()->addSubview(legend.get());
        legend->setFrame({{100, 100}, legend->systemLayoutSizeFittingSize({0, 0})});
        runUntilIdle();
        EXPECT_EQ(legend->nameLbl()->frame().size, c.label);
        EXPECT_EQ(legend->nameLbl()->frame().origin.x, 44) << "4 points right of the image";
        EXPECT_EQ(legend->imageView()->frame().origin.x, 0);
        EXPECT_EQ(CGRectGetMidY(legend->imageView()->frame()), c.label.height / 2);
        legend->removeFromSuperview();
    }
}

}  // namespace

namespace {

TEST_F(CloudButtons, TheWidgetsTogetherLookRight) {
    auto sheet = add<UIView>({{0, 0}, {640, 200}});
    sheet->setBackgroundColor(UIColor::whiteColor());
    const auto blue = CommonUtilsUI::colorWithRGB(0x2689E4);
    int64_t axis = 0;
    for (CGFloat x : {20.0, 180.0}) {
        auto b = fnd::make<QZButton>();
        b->initWithFrame({{x, 20}, {140, 70}});
        b->setAxis(axis++);
        b->setSpacing(6);
        b->titleLabel()->setFont(UIFont::boldSystemFontOfSize(14));
        b->titleLabel()->setTextAlignment(NSTextAlignmentCenter);
        b->setTitleForState("Sort", UIControlStateNormal);
        b->setTitleColorForState(blue, UIControlStateNormal);
        b->setImageForState(CommonUtilsUI::getImgFromBundleWithName("button_sort_nomal"),
                            UIControlStateNormal);
        sheet->addSubview(b.get());
    }
    auto badge = fnd::make<QZButtonWithNum>();
    badge->initWithFrame({{340, 30}, {140, 40}});
    badge->setTitleForState("Connected", UIControlStateNormal);
    badge->setTitleColorForState(UIColor::darkGrayColor(), UIControlStateNormal);
    badge->setNumWithImg(12, nullptr);
    sheet->addSubview(badge.get());
    for (int i = 0; i < 2; ++i) {
        auto tab = fnd::make<UnderLineButton>();
        tab->initWithFrame({{20.0 + 140 * i, 110}, {120, 60}});
        tab->setTitleForState(i == 0 ? "White list" : "Black list", UIControlStateNormal);
        tab->setTitleColorForState(UIColor::darkGrayColor(), UIControlStateNormal);
        tab->setTitleColorForState(blue, UIControlStateSelected);
        tab->setSelected(i == 0);
        sheet->addSubview(tab.get());
    }
    auto legend = fnd::make<IndicationView>();
    legend->initWithImgName(CommonUtilsUI::getImgFromBundleWithName("fileItem_sel"), "Online");
    sheet->addSubview(legend.get());
    legend->setFrame({{340, 120}, legend->systemLayoutSizeFittingSize({0, 0})});
    runUntilIdle();
    expectSnapshot("cloud-buttons", sheet.get());
}

}  // namespace
