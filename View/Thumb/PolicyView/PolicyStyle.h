// What the policy views share in their look: the width of a button for its title, the option
// buttons of the popups (the style-1 button art) and the list-with-heading area of the popups.
// Main thread only.
#pragma once

#include <string>

#include "Library/LibOcCustom/BaseButton.h"
#include "Library/LibOcCustom/BaseViews.h"
#include "Library/LibOcCustom/UIExtScrollView.h"

namespace policy_style {

// The title's width in the system font of `fontSize`, plus 40, truncated.
CGFloat buttonWidthForTitle(const std::string& title, CGFloat fontSize);

// The button of `tag` among `parent`'s children (tags of other views do not count).
UIButton* buttonWithTag(UIView* parent, NSInteger tag);

// Pressed, selected and disabled backgrounds of the style-1 art, stretched with insets of 12;
// with `normal` also the normal one.
void setStyle1Backgrounds(UIButton* button, bool normal);

// Button-body art (wider than 44) scaled down whole to 44 wide, to sit before a title or in a
// small square button.
fnd::Ref<UIImage> fittedImage(const std::string& name);

// A black-titled style-1 button with its normal background, for the popups' actions.
fnd::Ref<BaseButton> makeOptionButton(const std::string& title, NSInteger tag);

// Under a heading of `headingHeight` in the system font of 25 and a grey line, a list with
// 10 at its sides and its bottom; each 10 from `area`'s left and right edges.
struct HeadedList {
    fnd::Ref<BaseLabel> heading;
    fnd::Ref<UIExtScrollView> list;
};
HeadedList addHeadedList(UIView* area, const std::string& heading);

}  // namespace policy_style
