#include "View/Cloud/PHAssetPreviewCell.h"

#include "Platform/UIKit/Core/CALayer.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"
#include "View/Cloud/CommonUtilsUI.h"

namespace {

constexpr uint32_t kThumbFrameRGB = 0x2689E4;

}  // namespace

UIView* PHAssetPreviewCell::initWithFrame(CGRect frame) {
    PHAssetCell::initWithFrame(frame);
    setClipsToBounds(true);
    selectedIcon()->setHidden(true);
    nameLbl()->setHidden(true);  // a thumbnail too small for a name
    m_selectionFrame = fnd::make<UIView>();
    m_selectionFrame->initWithFrame(CGRectZero);
    m_selectionFrame->setUserInteractionEnabled(false);
    m_selectionFrame->layer()->setBorderWidth(kBorderWidth);
    m_selectionFrame->layer()->setBorderColor(UIColor::clearColor().get());
    contentView()->addSubview(m_selectionFrame.get());
    UIView* content = contentView();
    uik::makeConstraints(m_selectionFrame.get(),
                         [content](uik::ConstraintMaker& make) { make.edges().equalTo(content); });
    return this;
}

void PHAssetPreviewCell::setSelected(bool selected) {
    PHAssetCell::setSelected(selected);
    m_selectionFrame->layer()->setBorderColor(
        selected ? CommonUtilsUI::colorWithRGB(kThumbFrameRGB).get() : UIColor::clearColor().get());
}
