// UIActivityIndicatorView: twelve spokes, stepped every 1/12 s by a main-queue timer while
// animating; hidden when stopped unless told otherwise. Main thread only.
#pragma once

#include "Platform/Foundation/Timer.h"
#include "Platform/UIKit/Core/UIView.h"

enum UIActivityIndicatorViewStyle : int {
    UIActivityIndicatorViewStyleWhiteLarge = 0,
    UIActivityIndicatorViewStyleWhite = 1,
    UIActivityIndicatorViewStyleGray = 2,
};

class UIActivityIndicatorView : public UIView {
public:
    static constexpr int kSpokes = 12;
    ~UIActivityIndicatorView() override;
    UIActivityIndicatorView* initWithActivityIndicatorStyle(UIActivityIndicatorViewStyle style);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return static_cast<bool>(m_timer); }
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool h);
    UIColor* color() const { return m_color.get(); }
    void setColor(fnd::Ref<UIColor> c) {
        m_color = std::move(c);
        setNeedsDisplay();
    }
    // The spoke drawn brightest; moves on one per step.
    int step() const { return m_step; }
    void drawRect(CGRect dirty) override;

private:
    fnd::Ref<NSTimer> m_timer;
    fnd::Ref<UIColor> m_color;
    bool m_hidesWhenStopped = true;
    int m_step = 0;
};
