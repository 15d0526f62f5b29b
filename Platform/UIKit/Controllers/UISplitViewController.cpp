#include "Platform/UIKit/Controllers/UISplitViewController.h"

std::vector<UIViewController*> UISplitViewController::viewControllers() const {
    std::vector<UIViewController*> out;
    for (const auto& c : childViewControllers()) out.push_back(c.get());
    return out;
}

void UISplitViewController::install(UIViewController* vc) {
    addChildViewController(vc);  // no-op when already added
    if (isViewLoaded()) view()->addSubview(vc->view());
    vc->didMoveToParentViewController(this);
}

void UISplitViewController::setViewControllers(std::vector<fnd::Ref<UIViewController>> vcs) {
    const bool visible = isAppeared();
    auto old = childViewControllers();
    for (const auto& c : old) {
        if (visible) c->beginAppearanceTransition(false, false);
        c->willMoveToParentViewController(nullptr);
        if (c->isViewLoaded()) c->view()->removeFromSuperview();
        c->removeFromParentViewController();
        if (visible) c->endAppearanceTransition();
    }
    for (const auto& c : vcs) {
        if (visible) c->beginAppearanceTransition(true, false);
        install(c.get());
        if (visible) c->endAppearanceTransition();
    }
    if (isViewLoaded()) view()->setNeedsLayout();
}

void UISplitViewController::showDetailViewControllerSender(UIViewController* vc, NSObject*) {
    auto kids = childViewControllers();
    std::vector<fnd::Ref<UIViewController>> next;
    if (!kids.empty()) next.push_back(kids.front());
    next.emplace_back(vc);
    if (kids.size() < 2) {
        setViewControllers(std::move(next));
        return;
    }
    // Only the detail changes: the master keeps its state.
    fnd::Ref<UIViewController> old = kids[1];
    const bool visible = isAppeared();
    addChildViewController(vc);
    if (visible) {
        old->beginAppearanceTransition(false, false);
        vc->beginAppearanceTransition(true, false);
    }
    old->willMoveToParentViewController(nullptr);
    if (old->isViewLoaded()) old->view()->removeFromSuperview();
    old->removeFromParentViewController();
    install(vc);
    if (visible) {
        old->endAppearanceTransition();
        vc->endAppearanceTransition();
    }
    view()->setNeedsLayout();
}

void UISplitViewController::loadView() {
    UIViewController::loadView();
    m_separator = fnd::make<UIView>();
    m_separator->initWithFrame(CGRectZero);
    m_separator->setBackgroundColor(UIColor::colorWithWhiteAlpha(0.78, 1));
    view()->addSubview(m_separator.get());
    for (const auto& c : childViewControllers()) view()->addSubview(c->view());
}

void UISplitViewController::layoutChildViews() {
    const CGRect b = view()->bounds();
    const auto& kids = childViewControllers();
    const bool masterShown = m_mode != UISplitViewControllerDisplayModePrimaryHidden;
    const CGFloat detailX = masterShown ? kMasterWidth + kSeparatorWidth : 0;
    if (!kids.empty()) {
        kids[0]->view()->setHidden(!masterShown);
        kids[0]->view()->setFrame({{0, 0}, {kMasterWidth, b.size.height}});
    }
    m_separator->setHidden(!masterShown);
    m_separator->setFrame({{kMasterWidth, 0}, {kSeparatorWidth, b.size.height}});
    if (kids.size() > 1) {
        kids[1]->view()->setFrame({{detailX, 0}, {b.size.width - detailX, b.size.height}});
    }
}
