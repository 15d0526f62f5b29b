#include "Library/LibOcCustom/WaitingView.h"

#include "Library/LibOcCustom/TopView.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/UIKit/Controls/UIActivityIndicatorView.h"

namespace {
constexpr CGFloat kMargin = 10;
constexpr CGFloat kIndicatorSide = 80;
constexpr CGFloat kButtonHeight = 35;
}  // namespace

UIView* WaitingView::initWithFrame(CGRect frame) {
    BaseView::initWithFrame(frame);
    setBackgroundColor(UIColor::lightGrayColor());
    setAutoresizesSubviews(true);
    const CGFloat width = frame.size.width;
    const CGFloat height = frame.size.height;

    auto indicator = fnd::make<UIActivityIndicatorView>();
    indicator->initWithActivityIndicatorStyle(UIActivityIndicatorViewStyleWhite);
    indicator->setFrame(CGRectMake(kMargin, kMargin, kIndicatorSide, kIndicatorSide));
    indicator->setAutoresizingMask(UIViewAutoresizingFlexibleRightMargin |
                                   UIViewAutoresizingFlexibleBottomMargin);
    indicator->startAnimating();
    addSubview(indicator.get());

    m_messageLabel = fnd::make<BaseLabel>();
    m_messageLabel->initWithFrame(CGRectMake(kIndicatorSide + 2 * kMargin, kMargin,
                                             width - kIndicatorSide - 3 * kMargin, kIndicatorSide));
    m_messageLabel->setNumberOfLines(0);
    m_messageLabel->setLineBreakMode(NSLineBreakByWordWrapping);
    m_messageLabel->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    addSubview(m_messageLabel.get());

    auto line = fnd::make<UIView>();
    line->initWithFrame(CGRectMake(0, height - kButtonHeight - 1, width, 1));
    line->setBackgroundColor(UIColor::grayColor());
    line->setAutoresizingMask(UIViewAutoresizingFlexibleWidth |
                              UIViewAutoresizingFlexibleTopMargin);
    addSubview(line.get());

    auto cancel = BaseButton::button();
    cancel->setFrame(CGRectMake(0, height - kButtonHeight, width, kButtonHeight));
    cancel->setTag(kCancelTag);
    cancel->setTitleForState(oc::localizedText("btn_cancel"), UIControlStateNormal);
    cancel->setTitleColorForState(UIColor::blackColor(), UIControlStateNormal);
    cancel->setTitleColorForState(UIColor::grayColor(), UIControlStateDisabled);
    cancel->setAutoresizingMask(UIViewAutoresizingFlexibleWidth |
                                UIViewAutoresizingFlexibleTopMargin);
    cancel->addTargetActionForControlEvents(this, &WaitingView::buttonClicked,
                                            UIControlEventTouchUpInside);
    addSubview(cancel.get());
    return this;
}

UIButton* WaitingView::cancelButton() { return dynamic_cast<UIButton*>(viewWithTag(kCancelTag)); }

void WaitingView::setContentMessage(const std::string& message) {
    m_messageLabel->setText(message);
}

void WaitingView::setCancelEnable(bool enabled) {
    if (auto* b = cancelButton()) b->setEnabled(enabled);
}

void WaitingView::buttonClicked(NSObject* sender) {
    fnd::Ref<WaitingView> keep(this);
    if (auto* d = m_deleagte.get())
        if (auto* v = dynamic_cast<UIView*>(sender))
            d->WaitingViewClickedButtonAtIndex(this, v->tag());
    dismiss();
}

void WaitingView::show() {
    auto layer = fnd::make<TopView>();
    layer->init();
    layer->setSubView(this);
    layer->show();
}

void WaitingView::dismiss() {
    if (auto* layer = dynamic_cast<TopView*>(superview())) layer->dismiss();
}
