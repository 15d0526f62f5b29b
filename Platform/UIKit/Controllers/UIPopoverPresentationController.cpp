#include "Platform/UIKit/Controllers/UIPopoverPresentationController.h"

#include "Platform/Foundation/Error.h"
#include "Platform/UIKit/Controllers/PopoverOverlay_p.h"
#include "Platform/UIKit/Controllers/UIBarButtonItem.h"

namespace {
constexpr CGSize kDefaultContentSize{320, 480};
}

UIPopoverPresentationController::UIPopoverPresentationController(UIViewController* presented)
    : m_presented(presented) {}

UIPopoverPresentationController::~UIPopoverPresentationController() { hide(); }

void UIPopoverPresentationController::setBarButtonItem(UIBarButtonItem* item) {
    m_barButtonItem = fnd::Ref<NSObject>(item);
}

UIBarButtonItem* UIPopoverPresentationController::barButtonItem() const {
    return static_cast<UIBarButtonItem*>(m_barButtonItem.get());
}

const uik::PopoverPlacement* UIPopoverPresentationController::placement() const {
    return m_overlay ? &m_overlay->placement() : nullptr;
}

void UIPopoverPresentationController::show(UIWindow* window, bool,
                                           std::function<void()> completion) {
    auto presented = m_presented.lock();
    if (!presented) return;
    if (m_delegate) m_delegate->prepareForPopoverPresentation(this);
    std::optional<CGRect> anchor;
    UIView* source = sourceView();
    if (!source && barButtonItem() && barButtonItem()->customView())
        source = barButtonItem()->customView();
    if (source && source->window()) {
        const CGRect r = (source == sourceView() && !CGRectIsEmpty(m_sourceRect))
                             ? m_sourceRect
                             : source->bounds();
        anchor = source->convertRectToView(r, nullptr);
    } else {
        fnd::diag(fnd::DiagLevel::Warning, "uikit", "popover %s has no source view: centred",
                  presented->className().c_str());
    }
    UIView* content = presented->view();  // a controller settles its size as its view loads
    CGSize size = presented->preferredContentSize();
    if (size.width <= 0 || size.height <= 0) size = kDefaultContentSize;
    presented->beginAppearanceTransition(true, false);
    m_overlay = fnd::make<uik::detail::PopoverOverlay>();
    if (m_background) m_overlay->setPanelColor(m_background);
    m_overlay->setPassthroughViews(m_passthrough);
    m_overlay->setOutsideTouchHandler([weak = fnd::Weak<UIPopoverPresentationController>(this)] {
        if (auto me = weak.lock()) me->touchedOutside();
    });
    m_overlay->showIn(window, content, anchor, size, m_permitted);
    if (anchor)
        m_overlay->followAnchor(source, (source == sourceView() && !CGRectIsEmpty(m_sourceRect))
                                            ? m_sourceRect
                                            : source->bounds());
    UIView::animateWithDurationAnimationsCompletion(
        0, {},
        [weak = fnd::Weak<UIViewController>(presented.get()),
         completion = std::move(completion)](bool) {
            if (auto p = weak.lock()) {
                p->endAppearanceTransition();
                p->m_beingPresented = false;
            }
            if (completion) completion();
        });
}

void UIPopoverPresentationController::hide() {
    if (!m_overlay) return;
    auto overlay = std::move(m_overlay);
    if (auto presented = m_presented.lock()) presented->beginAppearanceTransition(false, false);
    overlay->setOutsideTouchHandler({});
    overlay->removeFromSuperview();
}

void UIPopoverPresentationController::touchedOutside() {
    fnd::Ref<UIPopoverPresentationController> keep(this);
    if (m_delegate) {
        if (m_delegate->popoverPresentationControllerShouldDismissPopover(this) == false) return;
    }
    auto presented = m_presented.lock();
    if (!presented) return;
    if (UIViewController* presenter = presented->presentingViewController())
        presenter->dismissViewControllerAnimatedCompletion(false);
    presented->didDismissByTouchOutside();
    if (m_delegate) m_delegate->popoverPresentationControllerDidDismissPopover(this);
}
