#include "View/Cloud/IndicationView.h"

#include <utility>

#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"
#include "View/Cloud/CommonUtilsUI.h"

IndicationView* IndicationView::initWithImgName(fnd::Ref<UIImage> image, const std::string& name) {
    UIView::initWithFrame(CGRectZero);
    m_imageView = fnd::make<UIImageView>();
    m_imageView->initWithFrame(CGRectZero);
    m_imageView->setImage(std::move(image));
    addSubview(m_imageView.get());
    m_nameLbl = fnd::make<UILabel>();
    m_nameLbl->initWithFrame(CGRectZero);
    m_nameLbl->setFont(UIFont::systemFontOfSize(kNameFontSize));
    m_nameLbl->setTextColor(UIColor::blackColor());
    m_nameLbl->setText(name);
    addSubview(m_nameLbl.get());
    // The measure already holds a 10-point margin in width; the height gets its own.
    const CGSize text = CommonUtilsUI::sizeForStrWithFont(name, m_nameLbl->font());
    uik::makeConstraints(m_imageView.get(), [this](uik::ConstraintMaker& make) {
        make.left().equalTo(leftAnchor());
        make.centerY().equalTo(centerYAnchor());
    });
    uik::makeConstraints(m_nameLbl.get(), [this, text](uik::ConstraintMaker& make) {
        make.top().equalTo(topAnchor());
        make.right().equalTo(rightAnchor());
        make.bottom().equalTo(bottomAnchor());
        make.left().equalTo(m_imageView->rightAnchor()).offset(kNameGap);
        make.width().equalTo(text.width);
        make.height().equalTo(text.height + kNameMargin);
    });
    return this;
}
