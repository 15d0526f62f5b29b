#include "Library/LibOcCustom/UIMessageBox.h"

#include "Library/LibOcUtils/LocalizedText.h"

UIView* UIMessageBox::initWithFrame(CGRect frame) {
    CPopupView::initWithFrame(frame);
    initUI();
    return this;
}

void UIMessageBox::initUI() {
    setItems({oc::localizedText("btn_cancel"), oc::localizedText("btn_ok")});
    m_pUILabel = fnd::make<UILabel>();
    m_pUILabel->initWithFrame(CGRectZero);
    m_pUILabel->setNumberOfLines(0);
    m_pUILabel->setTextAlignment(NSTextAlignmentCenter);
    setView(m_pUILabel.get());
}

void UIMessageBox::clickedItem(NSInteger index) {
    fnd::Ref<UIMessageBox> keep(this);
    const auto& block = index == 0 ? m_cancelBlock : m_okBlock;
    if (block) block();
    dismiss();
}
