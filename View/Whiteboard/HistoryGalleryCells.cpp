#include "View/Whiteboard/HistoryGalleryCells.h"

#include "Platform/UIKit/UIKit.h"

namespace {

constexpr CGFloat kThumbBackgroundCap = 10;

}  // namespace

namespace wbgallery {

fnd::Ref<UIView> SeparatorLine() {
    auto line = fnd::make<UIView>();
    line->initWithFrame(CGRectZero);
    line->setBackgroundColor(UIColor::lightGrayColor());
    line->setTranslatesAutoresizingMaskIntoConstraints(false);
    return line;
}

}  // namespace wbgallery

UIView* canvasThumbnailView::initWithFrame(CGRect frame) {
    UIExtView::initWithFrame(frame);
    setUserInteractionEnabled(true);
    m_bgView = fnd::make<UIImageView>();
    m_bgView->initWithFrame(CGRectZero);
    if (fnd::Ref<UIImage> bg = UIImage::imageNamed("thumbDefaultBg.png"))
        m_bgView->setImage(bg->resizableImageWithCapInsetsResizingMode(
            UIEdgeInsetsMake(kThumbBackgroundCap, kThumbBackgroundCap, kThumbBackgroundCap,
                             kThumbBackgroundCap),
            UIImageResizingModeStretch));
    m_imageView = fnd::make<UIImageView>();
    m_imageView->initWithFrame(CGRectZero);
    m_imageView->setContentMode(UIViewContentModeScaleAspectFit);
    m_tickBox = UIButton::buttonWithType(UIButtonTypeCustom);
    m_tickBox->setImageForState(UIImage::imageNamed("btn_multiselect_checkbox_off.png"),
                                UIControlStateNormal);
    m_tickBox->setImageForState(UIImage::imageNamed("btn_multiselect_checkbox_on.png"),
                                UIControlStateSelected);
    // The whole cell takes the tap.
    m_tickBox->setUserInteractionEnabled(false);
    for (UIView* v : {static_cast<UIView*>(m_bgView.get()), static_cast<UIView*>(m_imageView.get()),
                      static_cast<UIView*>(m_tickBox.get())})
        addSubview(v);
    auto tap = fnd::make<UITapGestureRecognizer>();
    tap->initWithTargetAction(this, &canvasThumbnailView::viewTap);
    addGestureRecognizer(tap.get());
    setM_ReuseIdentifier(kReuseIdentifier);
    return this;
}

void canvasThumbnailView::layoutSubviews() {
    UIExtView::layoutSubviews();
    const CGRect b = bounds();
    m_bgView->setFrame(b);
    m_imageView->setFrame(CGRectInset(b, imageToBgBounds, imageToBgBounds));
    m_tickBox->setFrame(
        CGRectMake(b.size.width - kTickMargin - kTickSide, kTickMargin, kTickSide, kTickSide));
}

void canvasThumbnailView::setCanvasItem(canvasItem* item) {
    m_item = fnd::Ref<canvasItem>(item);
    m_imageView->setImage(item ? item->thumbnail : nullptr);
    setSelected(item && item->checked());
}

void canvasThumbnailView::setSelected(bool ticked) {
    m_tickBox->setSelected(ticked);
    setBackgroundColor(
        ticked ? UIColor::colorWithRedGreenBlueAlpha(124 / 255.0, 224 / 255.0, 235 / 255.0, 1)
               : UIColor::clearColor());
}

void canvasThumbnailView::viewTap(UIGestureRecognizer*) {
    if (!m_item) return;
    fnd::Ref<canvasThumbnailView> keep(this);
    m_item->setChecked(!m_item->checked());
    setSelected(m_item->checked());
}

CGSize canvasThumbnailView::sizeWithThumnbSize(CGSize thumb) {
    return CGSizeMake(thumb.width + 2 * imageToBgBounds, thumb.height + 2 * imageToBgBounds);
}

UIView* groupHeadView::initWithFrame(CGRect frame) {
    UIExtView::initWithFrame(frame);
    m_groupNameView = fnd::make<UILabel>();
    m_groupNameView->initWithFrame(CGRectZero);
    m_groupNameView->setTranslatesAutoresizingMaskIntoConstraints(false);
    m_seperateLine = wbgallery::SeparatorLine();
    addSubview(m_groupNameView.get());
    addSubview(m_seperateLine.get());
    const auto views = UIK_VIEWS(m_groupNameView, m_seperateLine);
    for (const char* format : {"H:|-8-[m_groupNameView]-8-|", "H:|-0-[m_seperateLine]-0-|",
                               "V:|-0-[m_groupNameView(==25)]-2-[m_seperateLine(==1)]-0-|"})
        addConstraints(NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(
            format, 0, {}, views));
    setM_ReuseIdentifier(kReuseIdentifier);
    return this;
}

void groupHeadView::setGroupName(const std::string& name) { m_groupNameView->setText(name); }
