#include "Library/LibOcCustom/TopView.h"

#include "Platform/Foundation/Device.h"
#include "Platform/UIKit/Core/UIScreen.h"

namespace {

constexpr CGFloat kStatusBarHeight = 20;
constexpr CGFloat kTabletWidth = 1024;  // landscape, whatever the orientation
constexpr CGFloat kTabletHeight = 748;
// Flexible width, height, right and bottom margins.
constexpr unsigned kTouchButtonResizing =
    UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight |
    UIViewAutoresizingFlexibleRightMargin | UIViewAutoresizingFlexibleBottomMargin;

fnd::Ref<UIView>& hostView() {
    static fnd::Ref<UIView> host;
    return host;
}

}  // namespace

void TopView::setSuperView(UIView* host) { hostView() = host; }

UIView* TopView::getSuperView() { return hostView().get(); }

UIView* TopView::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    setBackgroundColor(
        UIColor::colorWithRedGreenBlueAlpha(30 / 255.0, 30 / 255.0, 30 / 255.0, 0.7));
    return this;
}

TopView* TopView::init() {
    initWithFrame(CGRectZero);
    return this;
}

void TopView::setSubView(UIView* view) { m_subView = view; }

void TopView::setDismissByTouch(bool on) {
    m_bIsDismissByTouch = on;
    if (!on || m_touchButton) return;
    setAutoresizesSubviews(true);
    m_touchButton = UIButton::buttonWithType(UIButtonTypeCustom);
    m_touchButton->setBackgroundColor(UIColor::clearColor());
    m_touchButton->setAutoresizingMask(kTouchButtonResizing);
    m_touchButton->setFrame(bounds());
    insertSubviewAtIndex(m_touchButton.get(), 0);
    m_touchButton->addTargetActionForControlEvents(this, &TopView::touchButtonPressed,
                                                   UIControlEventTouchDown);
}

void TopView::show() {
    UIView* host = getSuperView();
    if (!host) return;
    if (UIDevice::currentDevice().userInterfaceIdiom() == UIUserInterfaceIdiomPad) {
        setFrame(CGRectMake(0, kStatusBarHeight, kTabletWidth, kTabletHeight));
    } else {
        const CGRect screen = UIScreen::mainScreen()->bounds();
        setFrame(CGRectMake(0, kStatusBarHeight, screen.size.width,
                            screen.size.height - kStatusBarHeight));
    }
    if (m_touchButton) m_touchButton->setFrame(bounds());
    host->addSubview(this);
    if (!m_subView) return;
    addSubview(m_subView.get());
    m_subView->setCenter({bounds().size.width / 2, bounds().size.height / 2});
    m_subView->setHidden(false);
}

void TopView::dismiss() {
    fnd::Ref<TopView> keep(this);
    if (m_subView) {
        m_subView->setHidden(true);
        m_subView->removeFromSuperview();
    }
    removeFromSuperview();
}

void TopView::moveView(CGPoint offset) {
    if (!m_subView) return;
    m_subView->setCenter({bounds().size.width / 2 + offset.x, bounds().size.height / 2 + offset.y});
}

void TopView::removeView() {
    if (m_subView) m_subView->removeFromSuperview();
    m_subView = nullptr;
}

void TopView::touchButtonPressed() {
    // The layer and what it hosts outlive this call even though the host lets go of them.
    fnd::Ref<TopView> keep(this);
    if (m_subView) m_subView->setHidden(true);
    removeFromSuperview();
    if (m_dismissedByTouch) m_dismissedByTouch();
}
