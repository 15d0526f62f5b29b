// uik::ProgressHUD: the progress overlay: a 100×100 dark rounded box with an activity
// indicator and an optional label, centred over the view it is added to, swallowing touches
// there. The view's subview tree owns it. Main thread only.
#pragma once

#include "Platform/UIKit/Controls/UIActivityIndicatorView.h"
#include "Platform/UIKit/Controls/UILabel.h"

namespace uik {

class ProgressHUD : public UIView {
public:
    static constexpr CGFloat kBoxSide = 100;
    static fnd::Ref<ProgressHUD> showHUDAddedToViewAnimated(UIView* view, bool animated);
    // Does nothing (and answers false) when no HUD is shown on the view.
    static bool hideHUDForViewAnimated(UIView* view, bool animated);
    static ProgressHUD* HUDForView(UIView* view);

    const std::string& labelText() const { return m_label->text(); }
    void setLabelText(const std::string& t);
    UIView* box() const { return m_box.get(); }
    void layoutSubviews() override;
    void touchesBeganWithEvent(const UITouchList&, UIEvent*) override {}
    void touchesMovedWithEvent(const UITouchList&, UIEvent*) override {}
    void touchesEndedWithEvent(const UITouchList&, UIEvent*) override {}
    void touchesCancelledWithEvent(const UITouchList&, UIEvent*) override {}

private:
    fnd::Ref<UIView> m_box;
    fnd::Ref<UIActivityIndicatorView> m_indicator;
    fnd::Ref<UILabel> m_label;
};

}  // namespace uik
