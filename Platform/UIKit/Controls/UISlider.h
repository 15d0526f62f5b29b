// UISlider: a value between a minimum and a maximum set by dragging a 28-pt thumb along a
// track. ValueChanged follows every move when continuous, else only the lift. Main thread only.
#pragma once

#include "Platform/UIKit/Controls/UIControl.h"

class UISlider : public UIControl {
public:
    static constexpr CGFloat kThumbSide = 28;
    float value() const { return m_value; }
    void setValue(float v) { setValueAnimated(v, false); }
    void setValueAnimated(float v, bool animated);  // clamped; from code: no ValueChanged
    float minimumValue() const { return m_min; }
    void setMinimumValue(float v);
    float maximumValue() const { return m_max; }
    void setMaximumValue(float v);
    bool isContinuous() const { return m_continuous; }
    void setContinuous(bool c) { m_continuous = c; }
    CGRect thumbRect() const;

    void touchesBeganWithEvent(const UITouchList& touches, UIEvent* event) override;
    void touchesMovedWithEvent(const UITouchList& touches, UIEvent* event) override;
    void touchesEndedWithEvent(const UITouchList& touches, UIEvent* event) override;
    void drawRect(CGRect dirty) override;

private:
    void follow(const UITouchList& touches);
    float m_value = 0, m_min = 0, m_max = 1;
    bool m_continuous = true;
    bool m_moved = false;
};
