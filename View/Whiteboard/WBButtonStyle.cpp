#include "View/Whiteboard/WBButtonStyle.h"

#include <algorithm>

#include "Platform/Foundation/Device.h"
#include "Platform/UIKit/UIKit.h"

namespace wbstyle {

namespace {

constexpr CGFloat kCap = 12;

fnd::Ref<UIImage> Stretched(const std::string& name) {
    fnd::Ref<UIImage> image = UIImage::imageNamed(name);
    return image ? image->resizableImageWithCapInsets(UIEdgeInsetsMake(kCap, kCap, kCap, kCap))
                 : nullptr;
}

}  // namespace

void setStretchedBackgrounds(UIButton* button, const std::string& style, bool withChecked) {
    button->setBackgroundImageForState(Stretched(style + "_normal.png"), UIControlStateNormal);
    button->setBackgroundImageForState(Stretched(style + "_pressed.png"),
                                       UIControlStateHighlighted);
    if (withChecked) {
        button->setBackgroundImageForState(Stretched(style + "_checked.png"),
                                           UIControlStateSelected);
    }
}

bool isPad() { return UIDevice::currentDevice().userInterfaceIdiom() == UIUserInterfaceIdiomPad; }

}  // namespace wbstyle

CGRect WBIconTitleButton::imageRectForContentRect(CGRect) const {
    UIImage* image = imageForState(state());
    const CGSize s = image ? image->size() : CGSizeZero;
    return CGRectMake(imageEdgeInsets().left, imageEdgeInsets().top, s.width, s.height);
}

CGRect WBIconTitleButton::titleRectForContentRect(CGRect) const {
    UIImage* image = imageForState(state());
    const CGFloat x = (image ? image->size().width : 0) + titleEdgeInsets().left;
    const CGFloat room = bounds().size.width - x - titleEdgeInsets().right;
    return CGRectMake(x, titleEdgeInsets().top,
                      std::max<CGFloat>(0, std::min(m_titleSize.width, room)), m_titleSize.height);
}
