#include "View/Cloud/CloudWidgets.h"

#include <cstring>

#include "Library/LibCloud/CommonUtils.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Controls/UIImageView.h"
#include "Platform/UIKit/Controls/UILabel.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"
#include "View/Cloud/CommonUtilsUI.h"

namespace {

constexpr CGFloat kPictureAboveCentre = 80;
constexpr CGFloat kHintGap = 20;
constexpr CGFloat kHintFontSize = 30;

}  // namespace

UIView* NoNetworkView::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    auto picture = fnd::make<UIImageView>();
    picture->setImage(CommonUtilsUI::getImgFromBundleWithName("noNetwork"));
    addSubview(picture.get());
    auto hint = fnd::make<UILabel>();
    hint->setTextAlignment(NSTextAlignmentCenter);
    hint->setTextColor(UIColor::lightGrayColor());
    hint->setFont(UIFont::systemFontOfSize(kHintFontSize));
    hint->setText(CommonUtils::cirraneText("plsCheckNetwork"));
    addSubview(hint.get());
    uik::makeConstraints(picture.get(), [this](uik::ConstraintMaker& make) {
        make.centerX().equalTo(centerXAnchor());
        make.centerY().equalTo(centerYAnchor()).offset(-kPictureAboveCentre);
    });
    uik::makeConstraints(hint.get(), [this, &picture](uik::ConstraintMaker& make) {
        make.top().equalTo(picture->bottomAnchor()).offset(kHintGap);
        make.centerX().equalTo(centerXAnchor());
    });
    return this;
}

bool NOCopyPasteTextField::canPerformActionWithSender(const char* action, NSObject* sender) const {
    for (const char* refused : {"paste:", "select:", "selectAll:", "copy:"})
        if (action && std::strcmp(action, refused) == 0) return false;
    return UITextField::canPerformActionWithSender(action, sender);
}
