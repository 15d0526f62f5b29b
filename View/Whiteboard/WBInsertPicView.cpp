#include "View/Whiteboard/WBInsertPicView.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Platform/Foundation/Bundle.h"
#include "View/Whiteboard/WBButtonStyle.h"

namespace {

constexpr CGFloat kBrowseSideInset = 10;

std::vector<fnd::Ref<UIImage>> ClipArt() {
    std::vector<fnd::Ref<UIImage>> images;
    for (int i = 1; i <= WBInsertPicView::kClipArtCount; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "obj_%02d.png", i);
        if (fnd::Ref<UIImage> image = UIImage::imageNamed(name)) images.push_back(image);
    }
    return images;
}

}  // namespace

UIView* WBInsertPicView::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    initLayout();
    return this;
}

void WBInsertPicView::initLayout() {
    m_label = fnd::make<UILabel>();
    m_label->initWithFrame(CGRectZero);
    m_label->setText(NSLocalizedString("shareboard_insertpic"));
    m_label->setTextAlignment(NSTextAlignmentCenter);
    m_label->setNumberOfLines(1);
    addSubview(m_label.get());

    m_picker = fnd::make<UIImagePicker>();
    m_picker->initWithFrame(CGRectZero);
    m_picker->setImagePickerDelegate(this);
    m_picker->setCustomDataSource(ClipArt());
    addSubview(m_picker.get());

    m_browse = UIButton::buttonWithType(UIButtonTypeCustom);
    m_browse->setTitleForState(NSLocalizedString("shareboard_browse"), UIControlStateNormal);
    m_browse->setTitleColorForState(UIColor::blackColor(), UIControlStateNormal);
    wbstyle::setStretchedBackgrounds(m_browse.get(), wbstyle::kPlainButton, false);
    m_browse->addTargetActionForControlEvents(this, &WBInsertPicView::btnMoreClicked,
                                              UIControlEventTouchUpInside);
    addSubview(m_browse.get());
}

void WBInsertPicView::layoutSubviews() {
    UIView::layoutSubviews();
    const CGSize s = bounds().size;
    m_label->setFrame(CGRectMake(0, 0, s.width, kBarHeight));
    m_picker->setFrame(
        CGRectMake(0, kBarHeight, s.width, std::max<CGFloat>(0, s.height - 2 * kBarHeight)));
    m_browse->setFrame(CGRectMake(kBrowseSideInset, s.height - kBarHeight,
                                  s.width - 2 * kBrowseSideInset, kBarHeight));
}

void WBInsertPicView::imageSelected(UIImage* image) {
    if (m_imageSelected) m_imageSelected(image);
}

void WBInsertPicView::btnMoreClicked() {
    if (m_btnMoreClicked) m_btnMoreClicked();
}

UIView* WBInsertPicMoreView::initWithFrame(CGRect frame) {
    CPopupView::initWithFrame(frame);
    setTitle(NSLocalizedString("shareboard_select_pic"));
    m_imagePicker = fnd::make<UIImagePicker>();
    m_imagePicker->initWithFrame(CGRectZero);
    setView(m_imagePicker.get());
    return this;
}
