// UnderLineButton: a tab button with a 4-point line 5 points under its title that shows, in
// the selected state's title colour, only while the button is selected. Made with
// fnd::make, then init (which makes the line). Main thread only.
#pragma once

#include "Platform/UIKit/Controls/UIButton.h"

class UnderLineButton : public UIButton {
public:
    static constexpr CGFloat kLineGap = 5;
    static constexpr CGFloat kLineHeight = 4;

    UIView* initWithFrame(CGRect frame) override;
    void setSelected(bool selected) override;
    void layoutSubviews() override;
    UIView* underLine() const { return m_underLine.get(); }

private:
    fnd::Ref<UIView> m_underLine;
};
