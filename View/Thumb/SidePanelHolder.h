// A side panel with its way back in sight: a bar across the top with a Back button, the panel
// under it. The owner slides and removes the holder as it did the bare panel; Back, Escape and
// the owner's right swipe all close it the owner's way.
#pragma once

#include <functional>
#include <utility>

#include "Platform/UIKit/UIKit.h"

class SidePanelHolder;

namespace thumb {
fnd::Ref<SidePanelHolder> holdPanel(CGRect frame, UIView* panel, std::function<void()> back);
}  // namespace thumb

class SidePanelHolder : public UIView {
public:
    static constexpr CGFloat kBarHeight = 40;

    // Where the panel goes inside a holder of `frame`'s size.
    static CGRect panelFrame(CGRect frame) {
        return {{0, kBarHeight}, {frame.size.width, frame.size.height - kBarHeight}};
    }
    UIButton* backButton() const { return m_back.get(); }
    UIView* panel() const { return m_panel.get(); }
    bool accessibilityPerformEscape() override {
        goBack();
        return true;
    }
    void goBack() {
        fnd::Ref<SidePanelHolder> keep(this);  // the owner lets go of us
        if (auto back = m_onBack) back();
    }

private:
    friend fnd::Ref<SidePanelHolder> thumb::holdPanel(CGRect, UIView*, std::function<void()>);

    fnd::Ref<UIView> m_bar;
    fnd::Ref<UIButton> m_back;
    fnd::Ref<UIView> m_panel;
    std::function<void()> m_onBack;
};
