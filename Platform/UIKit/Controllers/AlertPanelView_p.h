// The look shared by alert views and alert controllers: a 270-pt panel over a 40 % black dim
// covering the window. Title bold 17, message 13, text fields 25 pt, buttons 44 pt. Two
// buttons sit side by side with Cancel on the left; more are stacked with Cancel last. The
// panel reports taps by the caller's button index. Main thread only.
#pragma once

#include "Platform/UIKit/Controls/UIButton.h"
#include "Platform/UIKit/Controls/UILabel.h"
#include "Platform/UIKit/Text/UITextField.h"

#include <functional>
#include <optional>

namespace uik::detail {

struct AlertButtonSpec {
    std::string title;
    NSInteger index = 0;
    bool cancel = false;
    bool destructive = false;
};

class AlertPanelView : public UIView {
public:
    static constexpr CGFloat kPanelWidth = 270;

    void build(const std::string& title, const std::string& message,
               const std::vector<fnd::Ref<UITextField>>& fields,
               const std::vector<AlertButtonSpec>& buttons, std::function<void(NSInteger)> onTap);
    UIView* panel() const { return m_panel.get(); }
    UIButton* buttonForIndex(NSInteger index) const;
    void layoutSubviews() override;
    // Escape presses the cancel button; an alert without one keeps Escape from what it covers.
    bool accessibilityPerformEscape() override;

private:
    fnd::Ref<UIView> m_panel;
    fnd::Ref<UILabel> m_title, m_message;
    std::vector<fnd::Ref<UITextField>> m_fields;
    std::vector<std::pair<NSInteger, fnd::Ref<UIButton>>> m_buttons;  // in display order
    bool m_sideBySide = false;
    std::function<void(NSInteger)> m_onTap;
    std::optional<NSInteger> m_cancelIndex;
};

}  // namespace uik::detail
