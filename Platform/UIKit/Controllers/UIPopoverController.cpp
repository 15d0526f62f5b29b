#include "Platform/UIKit/Controllers/UIPopoverController.h"

#include "Platform/Foundation/Error.h"
#include "Platform/UIKit/Controllers/PopoverOverlay_p.h"
#include "Platform/UIKit/Controllers/UIBarButtonItem.h"

namespace {
constexpr CGSize kDefaultContentSize{320, 480};
}

UIPopoverController::UIPopoverController() = default;

UIPopoverController::~UIPopoverController() {
    if (m_overlay) m_overlay->removeFromSuperview();
}

UIPopoverController* UIPopoverController::initWithContentViewController(UIViewController* content) {
    m_content = content;
    return this;
}

const uik::PopoverPlacement* UIPopoverController::placement() const {
    return m_overlay ? &m_overlay->placement() : nullptr;
}

void UIPopoverController::presentPopoverFromRectInViewPermittedArrowDirectionsAnimated(
    CGRect rect, UIView* view, unsigned directions, bool) {
    if (!view || !view->window()) {
        fnd::diag(fnd::DiagLevel::Error, "uikit", "popover: the anchor view is not in a window");
        return;
    }
    show(view->window(), view->convertRectToView(rect, nullptr), directions);
    if (m_overlay) m_overlay->followAnchor(view, rect);
}

void UIPopoverController::presentPopoverFromBarButtonItemPermittedArrowDirectionsAnimated(
    UIBarButtonItem* item, unsigned directions, bool) {
    UIView* v = item ? item->customView() : nullptr;
    if (v && v->window()) {
        show(v->window(), v->convertRectToView(v->bounds(), nullptr), directions);
        if (m_overlay) m_overlay->followAnchor(v, v->bounds());
        return;
    }
    fnd::diag(fnd::DiagLevel::Warning, "uikit", "popover from a bar item without a view: centred");
    if (UIWindow* w = UIWindow::keyWindow()) show(w, std::nullopt, directions);
}

void UIPopoverController::show(UIWindow* window, std::optional<CGRect> anchor,
                               unsigned directions) {
    if (!m_content) return;
    if (m_overlay) dismissPopoverAnimated(false);
    CGSize size = m_content->preferredContentSize();
    if (size.width <= 0 || size.height <= 0) size = m_contentSize;
    if (size.width <= 0 || size.height <= 0) size = kDefaultContentSize;
    m_content->beginAppearanceTransition(true, false);
    m_overlay = fnd::make<uik::detail::PopoverOverlay>();
    m_overlay->setPassthroughViews(m_passthrough);
    // The overlay keeps us alive while shown.
    m_overlay->setOutsideTouchHandler(
        [self = fnd::Ref<UIPopoverController>(this)] { self->touchedOutside(); });
    m_overlay->showIn(window, m_content->view(), anchor, size, directions);
    m_content->endAppearanceTransition();
}

void UIPopoverController::dismissPopoverAnimated(bool) {
    if (!m_overlay) return;
    fnd::Ref<UIPopoverController> keep(this);
    auto overlay = std::move(m_overlay);
    m_content->beginAppearanceTransition(false, false);
    overlay->setOutsideTouchHandler({});
    overlay->removeFromSuperview();
    m_content->view()->removeFromSuperview();
    m_content->endAppearanceTransition();
}

void UIPopoverController::touchedOutside() {
    fnd::Ref<UIPopoverController> keep(this);
    if (m_delegate && m_delegate->popoverControllerShouldDismissPopover(this) == false) return;
    dismissPopoverAnimated(false);
    if (m_delegate) m_delegate->popoverControllerDidDismissPopover(this);
}
