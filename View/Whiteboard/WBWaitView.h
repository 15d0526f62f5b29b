// WBWaitView: the dimmed overlay with a spinner that the individual drawing and review pages
// lay over a detail canvas until the student's board arrives. The caller adds and removes it.
// Main thread only.
#pragma once

#include "Platform/UIKit/UIKit.h"

class WBWaitView : public UIView {
public:
    static constexpr CGFloat kSpinnerSide = 32;
    static constexpr CGFloat kDimming = 0.7;

    UIView* initWithFrame(CGRect frame) override;
    void show() { m_pWaitView->startAnimating(); }
    // Spelled as its callers know it.
    void dissmiss() { m_pWaitView->stopAnimating(); }
    UIActivityIndicatorView* spinner() const { return m_pWaitView.get(); }

private:
    fnd::Ref<UIActivityIndicatorView> m_pWaitView;
};
