#include "Platform/UIKit/Controllers/UINavigationController.h"

#include <algorithm>

#include "Platform/Foundation/Error.h"
#include "Platform/UIKit/Core/UIScreen.h"

namespace {
constexpr double kSlideDuration = 0.35;
constexpr CGFloat kStatusBarHeight = 20;
constexpr CGFloat kBarHeight = 44;

bool contains(const std::vector<fnd::Ref<UIViewController>>& v, const UIViewController* c) {
    return std::any_of(v.begin(), v.end(), [c](const auto& r) { return r.get() == c; });
}
}  // namespace

UINavigationController* UINavigationController::initWithRootViewController(UIViewController* root) {
    init();
    if (root) {
        m_stack.emplace_back(root);
        addChildViewController(root);
        root->didMoveToParentViewController(this);
    }
    return this;
}

void UINavigationController::loadView() {
    UIViewController::loadView();
    view()->addSubview(navigationBar());
    if (UIViewController* top = topViewController()) {
        top->view()->setFrame(childFrame(top));
        view()->insertSubviewBelowSubview(top->view(), m_bar.get());
    }
    refreshBar();
}

UINavigationBar* UINavigationController::navigationBar() {
    if (!m_bar) {
        m_bar = fnd::make<UINavigationBar>();
        m_bar->initWithFrame(
            {{0, kStatusBarHeight}, {UIScreen::mainScreen()->bounds().size.width, kBarHeight}});
        m_bar->setHidden(m_barHidden);
        m_bar->setBackAction([weak = fnd::Weak<UINavigationController>(this)] {
            if (auto me = weak.lock()) me->popViewControllerAnimated(true);
        });
    }
    return m_bar.get();
}

std::vector<UIViewController*> UINavigationController::viewControllers() const {
    std::vector<UIViewController*> out;
    for (const auto& v : m_stack) out.push_back(v.get());
    return out;
}

UIViewController* UINavigationController::topViewController() const {
    return m_stack.empty() ? nullptr : m_stack.back().get();
}

UIViewController* UINavigationController::visibleViewController() const {
    UIViewController* top = topViewController();
    if (presentedViewController()) return presentedViewController();
    return top;
}

std::vector<UIViewController*> UINavigationController::childrenForAppearance() const {
    if (UIViewController* top = topViewController()) return {top};
    return {};
}

CGRect UINavigationController::childFrame(UIViewController* vc) const {
    CGRect b = isViewLoaded() ? const_cast<UINavigationController*>(this)->view()->bounds()
                              : UIScreen::mainScreen()->bounds();
    b.origin = {0, 0};
    const bool under = m_barHidden || (vc->edgesForExtendedLayout() != UIRectEdgeNone &&
                                       (!m_bar || m_bar->isTranslucent()));
    if (under) return b;
    const CGFloat top = kStatusBarHeight + kBarHeight;
    return {{0, top}, {b.size.width, std::max<CGFloat>(0, b.size.height - top)}};
}

void UINavigationController::layoutChildViews() {
    if (m_bar) {
        m_bar->setFrame({{0, kStatusBarHeight}, {view()->bounds().size.width, kBarHeight}});
    }
    if (!m_transitioning) {
        if (UIViewController* top = topViewController()) top->view()->setFrame(childFrame(top));
    }
}

void UINavigationController::refreshBar() {
    if (!m_bar) return;
    const size_t n = m_stack.size();
    UINavigationItem* top = n ? m_stack[n - 1]->navigationItem() : nullptr;
    UINavigationItem* previous = n > 1 ? m_stack[n - 2]->navigationItem() : nullptr;
    m_bar->showItems(top, previous);
}

void UINavigationController::setNavigationBarHiddenAnimated(bool hidden, bool) {
    m_barHidden = hidden;
    if (m_bar) m_bar->setHidden(hidden);
    if (isViewLoaded()) view()->setNeedsLayout();
}

void UINavigationController::pushViewControllerAnimated(UIViewController* vc, bool animated) {
    FND_ASSERT_MAIN();
    if (!vc) return;
    if (contains(m_stack, vc)) {
        fnd::diag(fnd::DiagLevel::Error, "uikit", "push: %s is already on the stack",
                  vc->className().c_str());
        return;
    }
    auto stack = m_stack;
    stack.emplace_back(vc);
    transition(std::move(stack), animated, true);
}

fnd::Ref<UIViewController> UINavigationController::popViewControllerAnimated(bool animated) {
    if (m_stack.size() < 2) return nullptr;
    fnd::Ref<UIViewController> popped = m_stack.back();
    auto stack = m_stack;
    stack.pop_back();
    transition(std::move(stack), animated, false);
    return popped;
}

std::vector<fnd::Ref<UIViewController>> UINavigationController::popToRootViewControllerAnimated(
    bool animated) {
    if (m_stack.empty()) return {};
    return popToViewControllerAnimated(m_stack.front().get(), animated);
}

std::vector<fnd::Ref<UIViewController>> UINavigationController::popToViewControllerAnimated(
    UIViewController* vc, bool animated) {
    auto it =
        std::find_if(m_stack.begin(), m_stack.end(), [vc](const auto& r) { return r.get() == vc; });
    if (it == m_stack.end() || it + 1 == m_stack.end()) return {};
    std::vector<fnd::Ref<UIViewController>> popped(it + 1, m_stack.end());
    transition({m_stack.begin(), it + 1}, animated, false);
    return popped;
}

void UINavigationController::setViewControllersAnimated(std::vector<fnd::Ref<UIViewController>> vcs,
                                                        bool animated) {
    transition(std::move(vcs), animated, true);
}

void UINavigationController::transition(std::vector<fnd::Ref<UIViewController>> stack,
                                        bool animated, bool forward) {
    if (m_transitioning) {
        // Moves asked for meanwhile wait for the running one.
        m_pending.push_back([this, stack = std::move(stack), animated, forward]() mutable {
            transition(std::move(stack), animated, forward);
        });
        return;
    }
    fnd::Ref<UIViewController> from(topViewController());
    fnd::Ref<UIViewController> to = stack.empty() ? nullptr : stack.back();
    std::vector<fnd::Ref<UIViewController>> added, removed;
    for (const auto& v : stack) {
        if (!contains(m_stack, v.get())) added.push_back(v);
    }
    for (const auto& v : m_stack) {
        if (!contains(stack, v.get())) removed.push_back(v);
    }
    for (const auto& v : added) addChildViewController(v.get());
    for (const auto& v : removed) v->willMoveToParentViewController(nullptr);
    m_stack = std::move(stack);
    const bool visible = isAppeared();
    const bool changesTop = from != to;
    if (visible && changesTop) {
        if (from) from->beginAppearanceTransition(false, animated);
        if (to) to->beginAppearanceTransition(true, animated);
    }
    // The new top has loaded before the bar shows its item (its will-appear loads it; a stack
    // that is not on screen loads it here), so what its viewDidLoad puts on its navigation item
    // (a title, a left button) is on the bar at once.
    if (to && isViewLoaded()) to->view();
    refreshBar();
    m_transitioning = true;
    auto finish = [weak = fnd::Weak<UINavigationController>(this), from, to, added, removed,
                   visible, changesTop](bool) {
        auto me = weak.lock();
        if (!me) return;
        if (changesTop && from && from->isViewLoaded()) from->view()->removeFromSuperview();
        if (visible && changesTop) {
            if (from) from->endAppearanceTransition();
            if (to) to->endAppearanceTransition();
        }
        for (const auto& v : removed) v->removeFromParentViewController();
        for (const auto& v : added) v->didMoveToParentViewController(me.get());
        me->m_transitioning = false;
        me->runPending();
    };
    if (!isViewLoaded() || !changesTop || !to) {
        if (isViewLoaded() && to && to->view()->superview() != view()) {
            to->view()->setFrame(childFrame(to.get()));
            view()->insertSubviewBelowSubview(to->view(), m_bar.get());
        }
        finish(true);
        return;
    }
    const CGRect target = childFrame(to.get());
    const CGFloat w = view()->bounds().size.width;
    UIView* toView = to->view();
    view()->insertSubviewBelowSubview(toView, m_bar.get());
    if (animated) {
        toView->setFrame(CGRectOffset(target, forward ? w : -w, 0));
        UIView* fromView = from ? from->view() : nullptr;
        UIView::animateWithDurationAnimationsCompletion(
            kSlideDuration,
            [toView, fromView, target, w, forward] {
                toView->setFrame(target);
                if (fromView)
                    fromView->setFrame(CGRectOffset(fromView->frame(), forward ? -w / 3 : w, 0));
            },
            finish);
    } else {
        toView->setFrame(target);
        finish(true);
    }
}

void UINavigationController::runPending() {
    if (m_pending.empty()) return;
    auto next = std::move(m_pending.front());
    m_pending.pop_front();
    next();
}

bool UINavigationController::accessibilityPerformEscape() {
    if (m_stack.size() < 2) return false;
    popViewControllerAnimated(true);
    return true;
}
