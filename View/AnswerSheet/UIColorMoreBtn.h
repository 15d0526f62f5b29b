// The colour button's face on the handwriting tool column: the current colour as a swatch
// inset by 10 points, outlined in light grey. Main thread only.
#pragma once

#include "Platform/UIKit/UIKit.h"

class UIColorMoreBtn : public UILabel {
public:
    void setColor(fnd::Ref<UIColor> colour);
    UIColor* getColor() const { return m_pUIColor.get(); }
    void drawRect(CGRect rect) override;

private:
    fnd::Ref<UIColor> m_pUIColor;
};
