// The controls of the text panel's button row: the drop buttons of the font and size lists
// (the chosen value, then a drop arrow) and the bold, italic and underline check boxes. The
// panel makes them and handles their presses. Main thread only.
#pragma once

#include <string>

#include "Platform/UIKit/Controls/UIButton.h"

// Its title at the padding from the left edge, the arrow the padding from the right edge.
class TextFontDropButton : public UIButton {
public:
    // Styles the button and sizes it at (0, 0) for a title `titleWidth` wide in `font`.
    void setUp(fnd::Ref<UIFont> font, CGFloat titleWidth, CGFloat padding);
    CGRect titleRectForContentRect(CGRect content) const override;
    CGRect imageRectForContentRect(CGRect content) const override;

private:
    CGFloat m_padding = 0;
    CGFloat m_titleHeight = 0;
};

// A check box titled `title` (in `font`, or the button's own when none), sized at (0, 0) to
// its image and title.
fnd::Ref<UIButton> makeTextFontCheckBox(const std::string& title, int tag, fnd::Ref<UIFont> font);
// The pressed look a check box takes after a toggle from `wasSelected`.
void setTextFontCheckBoxPressedImage(UIButton* box, bool wasSelected);
