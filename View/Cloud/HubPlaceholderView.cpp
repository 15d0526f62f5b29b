#include "View/Cloud/HubPlaceholderView.h"

#include "Library/LibCloud/CommonUtils.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Core/CALayer.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"
#include "View/Cloud/CloudCardParts.h"

HubPlaceholderView* HubPlaceholderView::initWithTitleKey(const std::string& titleKey) {
    initWithFrame(CGRectZero);
    setBackgroundColor(UIColor::whiteColor());
    layer()->setCornerRadius(kCorner);
    m_title =
        CloudCardParts::label(CommonUtils::cirraneText(titleKey),
                              UIFont::boldSystemFontOfSize(kTitleSize), UIColor::darkGrayColor());
    m_hint = CloudCardParts::label(CommonUtils::cirraneText("pageComesLater"),
                                   UIFont::systemFontOfSize(kHintSize), UIColor::grayColor());
    m_hint->setNumberOfLines(0);
    addSubview(m_title.get());
    addSubview(m_hint.get());
    uik::makeConstraints(m_title.get(), [this](uik::ConstraintMaker& make) {
        make.left().right().equalTo(this);
        make.bottom().equalTo(centerYAnchor()).offset(-kGap);
    });
    uik::makeConstraints(m_hint.get(), [this](uik::ConstraintMaker& make) {
        make.left().equalTo(this).offset(kGap);
        make.right().equalTo(this).offset(-kGap);
        make.top().equalTo(centerYAnchor()).offset(kGap);
    });
    return this;
}
