// HubPlaceholderView: what the hub shows in a manager's place until that manager exists: a
// white card naming the page and saying it comes later. The hub's container around it keeps
// the way back. Made with fnd::make, then initWithTitleKey. Main thread only.
#pragma once

#include <string>

#include "Platform/UIKit/Controls/UILabel.h"

class HubPlaceholderView : public UIView {
public:
    static constexpr CGFloat kCorner = 16;
    static constexpr CGFloat kTitleSize = 28;
    static constexpr CGFloat kHintSize = 20;
    static constexpr CGFloat kGap = 10;

    // The page's name is the text of the key.
    HubPlaceholderView* initWithTitleKey(const std::string& titleKey);
    UILabel* titleLabel() const { return m_title.get(); }

private:
    fnd::Ref<UILabel> m_title;
    fnd::Ref<UILabel> m_hint;
};
