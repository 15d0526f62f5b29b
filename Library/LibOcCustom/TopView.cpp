#include "Library/LibOcCustom/TopView.h"

#include <algorithm>

namespace {

// Flexible width, height, right and bottom margins.
constexpr unsigned kTouchButtonResizing =
    UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight |
    UIViewAutoresizingFlexibleRightMargin | UIViewAutoresizingFlexibleBottomMargin;

fnd::Ref<UIView>& hostView() {
    static auto* host = new fnd::Ref<UIView>();  // never destroyed: not after the application
    return *host;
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
    // Over the whole host, whatever size the window has now or later: a window has no status
    // bar to leave bright.
    setFrame(host->bounds());
    setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    setAutoresizesSubviews(true);
    if (m_touchButton) m_touchButton->setFrame(bounds());
    host->addSubview(this);
    if (!m_subView) return;
    addSubview(m_subView.get());
    m_subView->setAutoresizingMask(UIViewAutoresizingNone);  // placed at each layout instead
    m_askedSize = m_placedSize = m_subView->frame().size;
    m_offset = {};
    placeSubView();
    m_subView->setHidden(false);
}

void TopView::layoutSubviews() {
    UIView::layoutSubviews();
    placeSubView();
}

void TopView::placeSubView() {
    if (!m_subView || m_subView->superview() != this) return;
    const CGSize now = m_subView->frame().size;
    if (now != m_placedSize) m_askedSize = now;  // the view took a new size of its own
    const CGRect placed = m_placement ? m_placement(this, m_askedSize, m_offset) : centred();
    m_placedSize = placed.size;
    m_subView->setFrame(placed);
}

CGRect TopView::centred() const {
    const CGSize room = bounds().size;
    const CGSize size{
        std::min(m_askedSize.width, std::max<CGFloat>(0, room.width - 2 * kMargin)),
        std::min(m_askedSize.height, std::max<CGFloat>(0, room.height - 2 * kMargin))};
    return {{room.width / 2 + m_offset.x - size.width / 2,
             room.height / 2 + m_offset.y - size.height / 2},
            size};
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
    m_offset = offset;
    placeSubView();
}

void TopView::removeView() {
    if (m_subView) m_subView->removeFromSuperview();
    m_subView = nullptr;
}

bool TopView::accessibilityPerformEscape() {
    if (m_bIsDismissByTouch) touchButtonPressed();
    return true;
}

void TopView::touchButtonPressed() {
    // The layer and what it hosts outlive this call even though the host lets go of them.
    fnd::Ref<TopView> keep(this);
    if (m_subView) m_subView->setHidden(true);
    removeFromSuperview();
    if (m_dismissedByTouch) m_dismissedByTouch();
}
