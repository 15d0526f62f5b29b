// UIProgressView: a bar 2 pt high unless sized otherwise, track and fill over its whole height,
// filled to `progress` (clamped to 0..1). Main thread only.
#pragma once

#include "Platform/UIKit/Core/UIView.h"

enum UIProgressViewStyle : int { UIProgressViewStyleDefault = 0, UIProgressViewStyleBar = 1 };

class UIProgressView : public UIView {
public:
    static constexpr CGFloat kBarHeight = 2;
    UIProgressView* initWithProgressViewStyle(UIProgressViewStyle style);
    float progress() const { return m_progress; }
    void setProgress(float p) { setProgressAnimated(p, false); }
    void setProgressAnimated(float p, bool animated);
    void setProgressTintColor(fnd::Ref<UIColor> c) {
        m_tint = std::move(c);
        setNeedsDisplay();
    }
    void setTrackTintColor(fnd::Ref<UIColor> c) {
        m_track = std::move(c);
        setNeedsDisplay();
    }
    CGSize sizeThatFits(CGSize size) const override { return {size.width, kBarHeight}; }
    void drawRect(CGRect dirty) override;

private:
    float m_progress = 0;
    fnd::Ref<UIColor> m_tint, m_track;
};
