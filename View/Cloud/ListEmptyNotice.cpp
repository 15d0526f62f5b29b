#include "View/Cloud/ListEmptyNotice.h"

#include <utility>

#include "Library/LibCloud/CommonUtils.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Controls/UILabel.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"

namespace cloud_ui_parts {

namespace {

constexpr CGFloat kEmptyPictureAboveCentre = 40;
constexpr CGFloat kEmptyTextGap = 10;
constexpr CGFloat kEmptyTextSize = 30;

}  // namespace

fnd::Ref<UIView> makeListEmptyNotice(fnd::Ref<UIImage> picture) {
    auto notice = fnd::make<UIView>();
    notice->initWithFrame(CGRectZero);
    notice->setBackgroundColor(UIColor::whiteColor());
    auto pictureView = fnd::make<UIImageView>();
    pictureView->setImage(std::move(picture));
    notice->addSubview(pictureView.get());
    auto hint = fnd::make<UILabel>();
    hint->initWithFrame(CGRectZero);
    hint->setTextAlignment(NSTextAlignmentCenter);
    hint->setTextColor(UIColor::lightGrayColor());
    hint->setFont(UIFont::systemFontOfSize(kEmptyTextSize));
    hint->setText(CommonUtils::cirraneText("listIsEmpty"));
    notice->addSubview(hint.get());
    UIView* area = notice.get();
    uik::makeConstraints(pictureView.get(), [area](uik::ConstraintMaker& make) {
        make.centerX().equalTo(area);
        make.centerY().equalTo(area).offset(-kEmptyPictureAboveCentre);
    });
    uik::makeConstraints(hint.get(), [area, &pictureView](uik::ConstraintMaker& make) {
        make.top().equalTo(pictureView->bottomAnchor()).offset(kEmptyTextGap);
        make.centerX().equalTo(area);
    });
    return notice;
}

}  // namespace cloud_ui_parts
