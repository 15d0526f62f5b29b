// The stretched button backgrounds the whiteboard tools share: "<style>_normal.png",
// "<style>_pressed.png" (highlighted) and, when asked, "<style>_checked.png" (selected), each
// stretched around caps of 12 points. Main thread only.
#pragma once

#include <string>

#include "Platform/UIKit/Controls/UIButton.h"

namespace wbstyle {

inline constexpr const char* kToolButton = "button_style6";
inline constexpr const char* kPlainButton = "button_style1";

void setStretchedBackgrounds(UIButton* button, const std::string& style, bool withChecked);

// A device that does not answer the idiom query counts as a phone.
bool isPad();

}  // namespace wbstyle

// A button whose image and title sit at their inset offsets from the top-left corner, the
// title after the image, as the whiteboard tools lay them out; the title keeps its measured
// width (given by its owner, who measured it) up to the right edge less the right inset.
class WBIconTitleButton : public UIButton {
public:
    void setMeasuredTitleSize(CGSize size) { m_titleSize = size; }
    CGSize measuredTitleSize() const { return m_titleSize; }
    CGRect imageRectForContentRect(CGRect content) const override;
    CGRect titleRectForContentRect(CGRect content) const override;

private:
    CGSize m_titleSize{};
};
