// CloudCardParts: the pieces the hub's two cards share: centred labels, thin lines, the blue
// action buttons of their bottom bands, the caption-and-switch top band, and the notice (a
// picture, a title and a hint) that covers a card's middle. Class operations; main thread.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/UIKit/Controls/UIButton.h"
#include "Platform/UIKit/Controls/UILabel.h"
#include "Platform/UIKit/Controls/UISwitch.h"

class CloudCardParts {
public:
    static constexpr uint32_t kLineRGB = 0xEAEAEA;
    static constexpr uint32_t kActionRGB = 0x1A54E7;
    static constexpr CGFloat kInset = 10;
    static constexpr CGFloat kTextSize = 18;

    static fnd::Ref<UILabel> label(const std::string& text, fnd::Ref<UIFont> font,
                                   fnd::Ref<UIColor> colour);
    static fnd::Ref<UIView> line();
    // White title of the key on #1A54E7, corner radius 10; the caller adds the action.
    static fnd::Ref<UIButton> actionButton(const std::string& titleKey);
    // The light grey of an action button that is out of use, or its blue.
    static void setActionEnabled(UIButton* button, bool enabled);
    // The caption of the key 10 points in on the left, the switch 10 points in on the right.
    static fnd::Ref<UIView> captionBand(const std::string& captionKey, UISwitch* toggle);
    // The picture 40 points above the centre, the title 30 points under it, the hint 10 under
    // the title, `hintInset` points in from both sides (0: full width), wrapping and shrinking.
    static fnd::Ref<UIView> notice(const std::string& imageName, const std::string& titleKey,
                                   const std::string& hintKey, CGFloat hintInset);
};
