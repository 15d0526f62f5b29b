// uik::ColorWheelView: the colour editor's wheel: a hue-saturation disc on the left and a
// brightness bar on the right. Touches on either set the colour and report every movement
// through onChange. Main thread only.
#pragma once

#include "Platform/UIKit/Core/UIView.h"

#include <functional>

namespace uik {

class ColorWheelView : public UIView {
public:
    static constexpr CGFloat kBarWidth = 30;
    static constexpr CGFloat kGap = 16;

    UIColor* color() const { return m_color.get(); }
    // From code: no onChange.
    void setColor(fnd::Ref<UIColor> c);
    void onChange(std::function<void(UIColor*)> fn) { m_onChange = std::move(fn); }
    CGFloat hue() const { return m_hue; }
    CGFloat saturation() const { return m_saturation; }
    CGFloat brightness() const { return m_brightness; }

    // The disc and the bar in bounds coordinates.
    CGRect discRect() const;
    CGRect barRect() const;

    void drawRect(CGRect dirty) override;
    void touchesBeganWithEvent(const UITouchList& touches, UIEvent* event) override;
    void touchesMovedWithEvent(const UITouchList& touches, UIEvent* event) override;
    void touchesEndedWithEvent(const UITouchList&, UIEvent*) override { m_tracking = Part::None; }
    void touchesCancelledWithEvent(const UITouchList&, UIEvent*) override {
        m_tracking = Part::None;
    }

private:
    enum class Part { None, Disc, Bar };
    void track(CGPoint p);
    void update();
    fnd::Ref<UIColor> m_color = UIColor::whiteColor();
    CGFloat m_hue = 0, m_saturation = 0, m_brightness = 1;
    Part m_tracking = Part::None;
    std::function<void(UIColor*)> m_onChange;
};

}  // namespace uik
