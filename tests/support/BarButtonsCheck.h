// How a bar of buttons with an icon before each title must show at every console window size:
// the buttons side by side inside the page, each title whole on one line, clear of its icon by a
// visible gap, and level with the others. Shared by the file lists' bars.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Library/LibOcCustom/StringSize.h"
#include "Platform/UIKit/UIKit.h"

namespace bar_test {

// Less than this between an icon and its title reads as one blot.
constexpr CGFloat kMinIconGap = 4;

inline CGRect inWindow(const UIView* v) { return v->convertRectToView(v->bounds(), nullptr); }

// `buttons` left to right; `area`, the page, in window coordinates.
inline void expectButtonsShowWhole(const std::vector<UIButton*>& buttons, CGRect area) {
    constexpr CGFloat kRounding = 1e-3;  // frames are summed in floating point, not rounded
    CGFloat rightOfLast = CGRectGetMinX(area), titleMiddle = -1;
    for (size_t k = 0; k < buttons.size(); ++k) {
        UIButton* button = buttons[k];
        UILabel* title = button->titleLabel();
        const std::string text = title->text();
        SCOPED_TRACE("button " + std::to_string(k) + " '" + text + "'");
        const CGRect f = inWindow(button);
        EXPECT_GE(f.origin.x, rightOfLast) << "drawn over the button before it";
        EXPECT_GT(f.size.width, 0);
        EXPECT_TRUE(CGRectContainsRect(area, f)) << "beyond the page";
        rightOfLast = CGRectGetMaxX(f);
        EXPECT_EQ(text.find('\n'), std::string::npos);
        const CGSize oneLine = StringSize::sizeForStringWithFontFontSize(
            text, fnd::Ref<UIFont>(title->font()), title->font()->pointSize());
        const CGRect t = inWindow(title);
        EXPECT_GE(t.size.width + kRounding, oneLine.width) << "cut";
        EXPECT_LT(t.size.height, 2 * oneLine.height) << "wraps";
        EXPECT_TRUE(CGRectContainsRect(f, t)) << "leaves its button";
        const CGRect icon = inWindow(button->imageView());
        EXPECT_TRUE(CGRectContainsRect(f, icon)) << "its icon leaves the button";
        EXPECT_GE(t.origin.x + kRounding, CGRectGetMaxX(icon) + kMinIconGap)
            << "touches its icon: " << t.origin.x - CGRectGetMaxX(icon) << " apart";
        if (titleMiddle < 0) titleMiddle = CGRectGetMidY(t);
        EXPECT_NEAR(CGRectGetMidY(t), titleMiddle, 0.5) << "not level with the others";
    }
}

}  // namespace bar_test
