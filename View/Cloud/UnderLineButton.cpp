#include "View/Cloud/UnderLineButton.h"

#include "View/Cloud/CommonUtilsUI.h"

UIView* UnderLineButton::initWithFrame(CGRect frame) {
    UIButton::initWithFrame(frame);
    m_underLine = fnd::make<UIView>();
    m_underLine->initWithFrame(CGRectZero);
    m_underLine->setBackgroundColor(UIColor::clearColor());
    addSubview(m_underLine.get());
    return this;
}

// The platform places the title by frame after any constraints are solved, so the line is
// placed here, under the title's final frame, rather than tied to it by a constraint.
void UnderLineButton::layoutSubviews() {
    UIButton::layoutSubviews();
    if (!m_underLine) return;
    const CGFloat top = CGRectGetMaxY(titleLabel()->frame()) + kLineGap;
    m_underLine->setFrame(CGRectMake(0, top, bounds().size.width, kLineHeight));
}

void UnderLineButton::setSelected(bool selected) {
    UIButton::setSelected(selected);
    if (!m_underLine) return;
    m_underLine->setBackgroundColor(
        selected ? CommonUtilsUI::titleColorForState(this, UIControlStateSelected)
                 : UIColor::clearColor());
}
