// QZButtonWithNum: a tab button with a count badge at its right edge, as the device
// manager's tabs of connected, unlimited and forbidden devices show. The badge's style is
// fixed by its first showing. Made with fnd::make, then init. Main thread only.
#pragma once

#include <cstdint>

#include "Platform/UIKit/Controls/UIButton.h"

class QZButtonWithNum : public UIButton {
public:
    static constexpr CGFloat kBadgeWidth = 32;
    static constexpr CGFloat kBadgeHeight = 24;

    UIView* initWithFrame(CGRect frame) override;

    // Shows a count of 0 or more (a negative one changes nothing). The first call makes the
    // badge: white bold text on the image as a pattern, or without one in the title's colour
    // and font; later images are ignored.
    void setNumWithImg(int64_t num, fnd::Ref<UIImage> image);
    // The badge's text takes the title colour of the selected or normal state, as the button is.
    void refreshNumColor();
    UILabel* numLbl() const { return m_numLbl.get(); }

private:
    void makeBadge(UIImage* image);

    fnd::Ref<UILabel> m_numLbl;
};
