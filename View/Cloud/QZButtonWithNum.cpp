#include "View/Cloud/QZButtonWithNum.h"

#include <string>

#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"
#include "View/Cloud/CommonUtilsUI.h"

UIView* QZButtonWithNum::initWithFrame(CGRect frame) {
    UIButton::initWithFrame(frame);
    titleLabel()->setTextAlignment(NSTextAlignmentLeft);
    return this;
}

void QZButtonWithNum::setNumWithImg(int64_t num, fnd::Ref<UIImage> image) {
    if (num < 0) return;
    if (!m_numLbl) makeBadge(image.get());
    m_numLbl->setText(std::to_string(num));
}

void QZButtonWithNum::makeBadge(UIImage* image) {
    m_numLbl = fnd::make<UILabel>();
    m_numLbl->initWithFrame(CGRectZero);
    UILabel* title = titleLabel();
    if (image) {
        m_numLbl->setBackgroundColor(UIColor::colorWithPatternImage(fnd::Ref<UIImage>(image)));
        m_numLbl->setTextColor(UIColor::whiteColor());
        m_numLbl->setFont(UIFont::boldSystemFontOfSize(title->font()->pointSize()));
    } else {
        m_numLbl->setTextColor(fnd::Ref<UIColor>(title->textColor()));
        m_numLbl->setFont(fnd::Ref<UIFont>(title->font()));
    }
    m_numLbl->setTextAlignment(NSTextAlignmentCenter);
    addSubview(m_numLbl.get());
    uik::makeConstraints(m_numLbl.get(), [this](uik::ConstraintMaker& make) {
        make.right().equalTo(rightAnchor());
        make.centerY().equalTo(centerYAnchor());
        make.width().equalTo(kBadgeWidth);
        make.height().equalTo(kBadgeHeight);
    });
}

void QZButtonWithNum::refreshNumColor() {
    if (!m_numLbl) return;
    const unsigned shown = isSelected() ? UIControlStateSelected : UIControlStateNormal;
    m_numLbl->setTextColor(CommonUtilsUI::titleColorForState(this, shown));
}
