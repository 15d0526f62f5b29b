// SameNamePromptView: the dimmed overlay that asks before an upload whether names already in
// the current directory may be replaced: a white box with the title, a hint, the names one a
// line (cut at most of the screen's height) and "cancel" and "replace" side by
// side under a line. The owner adds the buttons' actions; each removes the overlay.
// Made with fnd::make, then initWithNames. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "Platform/UIKit/Controls/UIButton.h"
#include "Platform/UIKit/Controls/UILabel.h"

class SameNamePromptView : public UIView {
public:
    static constexpr CGFloat kOverlayAlpha = 0.5;
    static constexpr CGFloat kBoxCorner = 10;
    static constexpr CGFloat kBoxWidthShare = 0.4;
    static constexpr CGFloat kTitleHeight = 60;
    static constexpr CGFloat kTitleFontSize = 24;
    static constexpr CGFloat kNamesGap = 10;
    static constexpr CGFloat kNamesScreenShare = 0.7;
    static constexpr CGFloat kButtonHeight = 60;
    static constexpr uint32_t kButtonRGB = 0x2689E4;
    static constexpr uint32_t kLineRGB = 0xDDDDDD;

    SameNamePromptView* initWithNames(const std::vector<std::string>& names);

    const std::vector<std::string>& names() const { return m_names; }
    UIView* box() const { return m_box.get(); }
    UILabel* namesLabel() const { return m_namesLabel.get(); }
    UIButton* cancelButton() const { return m_cancelButton.get(); }
    UIButton* replaceButton() const { return m_replaceButton.get(); }

private:
    fnd::Ref<UILabel> label(const std::string& text);
    fnd::Ref<UIButton> button(const std::string& key);
    fnd::Ref<UIView> line();

    std::vector<std::string> m_names;
    fnd::Ref<UIView> m_box;
    fnd::Ref<UILabel> m_namesLabel;
    fnd::Ref<UIButton> m_cancelButton;
    fnd::Ref<UIButton> m_replaceButton;
};
