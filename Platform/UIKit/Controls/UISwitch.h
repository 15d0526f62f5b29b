// UISwitch: a 51×31 on/off control; a tap toggles it and sends ValueChanged. Main thread only.
#pragma once

#include "Platform/UIKit/Controls/UIControl.h"

class UISwitch : public UIControl {
public:
    static constexpr CGSize kSize{51, 31};
    UIView* initWithFrame(CGRect frame) override;
    bool isOn() const { return m_on; }
    void setOn(bool on) { setOnAnimated(on, false); }
    void setOnAnimated(bool on, bool animated);  // from code: no ValueChanged
    UIColor* onTintColor() const { return m_onTint.get(); }
    void setOnTintColor(fnd::Ref<UIColor> c);
    CGSize sizeThatFits(CGSize) const override { return kSize; }
    CGSize intrinsicContentSize() const override { return kSize; }
    void drawRect(CGRect dirty) override;

private:
    bool m_on = false;
    fnd::Ref<UIColor> m_onTint;
};
