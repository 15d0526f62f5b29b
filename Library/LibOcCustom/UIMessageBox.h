// UIMessageBox: a yes-or-no popup: a message, Cancel (index 0) and OK (index 1), each running
// its block once and closing the box. Main thread only.
#pragma once

#include <functional>

#include "Library/LibOcCustom/CPopupView.h"

class UIMessageBox : public CPopupView {
public:
    UIView* initWithFrame(CGRect frame) override;
    void setContent(const std::string& text) { m_pUILabel->setText(text); }
    UILabel* contentLabel() const { return m_pUILabel.get(); }
    void setOkBlock(std::function<void()> b) { m_okBlock = std::move(b); }
    void setCancelBlock(std::function<void()> b) { m_cancelBlock = std::move(b); }
    const std::function<void()>& okBlock() const { return m_okBlock; }
    const std::function<void()>& cancelBlock() const { return m_cancelBlock; }

    void clickedItem(NSInteger index) override;

private:
    void initUI();

    fnd::Ref<UILabel> m_pUILabel;
    std::function<void()> m_cancelBlock;
    std::function<void()> m_okBlock;
};
