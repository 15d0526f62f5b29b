// AnswersheetPromptView: the centred status text of the answer sheet while no questions are
// on screen, on white. Main thread only.
#pragma once

#include <string>

#include "Library/LibOcCustom/BaseViews.h"

class AnswersheetPromptView : public BaseView {
public:
    UIView* initWithFrame(CGRect frame) override;
    void setStatusText(const std::string& text);
    BaseLabel* statusLabel() const { return m_statusLabel.get(); }

private:
    static constexpr CGFloat kStatusFontSize = 30;
    fnd::Ref<BaseLabel> m_statusLabel;
};
