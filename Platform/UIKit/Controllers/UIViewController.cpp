#include "Platform/UIKit/Controllers/UIViewController.h"

#include <algorithm>
#include <map>

#include "Platform/Foundation/Error.h"
#include "Platform/UIKit/Controllers/UINavigationController.h"
#include "Platform/UIKit/Controllers/UIPopoverPresentationController.h"
#include "Platform/UIKit/Controllers/UISplitViewController.h"
#include "Platform/UIKit/Controllers/UIStoryboard.h"
#include "Platform/UIKit/Controllers/WindowLayers_p.h"
#include "Platform/UIKit/Core/UIScreen.h"

namespace {
constexpr double kPresentDuration = 0.3;
constexpr CGSize kPageSheetWidth{768, 0};
constexpr CGSize kFormSheet{540, 620};
constexpr CGFloat kDimAlpha = 0.4;

bool hidesPresenter(UIModalPresentationStyle s) {
    return s == UIModalPresentationFullScreen || s == UIModalPresentationCurrentContext;
}
bool dimsBehind(UIModalPresentationStyle s) {
    return s == UIModalPresentationPageSheet || s == UIModalPresentationFormSheet;
}
}  // namespace

// The default root view: tells its controller when it lays out.
class ControllerRootView : public UIView {
public:
    fnd::Weak<UIViewController> controller;
    void layoutSubviews() override {
        UIView::layoutSubviews();
        if (auto c = controller.lock()) c->rootViewLaidOut();
    }
};

UIViewController::UIViewController() = default;

UIViewController::~UIViewController() {
    for (auto& c : m_children) c->m_parent = nullptr;
    if (m_presented) m_presented->m_presenting = nullptr;
}

UIView* UIViewController::view() {
    FND_ASSERT_MAIN();
    if (!m_view) {
        loadView();
        if (!m_view) {
            auto v = fnd::make<UIView>();
            v->initWithFrame(UIScreen::mainScreen()->bounds());
            m_view = v;
        }
        viewDidLoad();
    }
    return m_view.get();
}

void UIViewController::setView(UIView* view) {
    m_view = view;
    if (auto* root = dynamic_cast<ControllerRootView*>(view)) root->controller = this;
}

void UIViewController::loadView() {
    auto v = fnd::make<ControllerRootView>();
    v->initWithFrame(UIScreen::mainScreen()->bounds());
    v->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    setView(v.get());
}

void UIViewController::rootViewLaidOut() {
    viewWillLayoutSubviews();
    layoutChildViews();
    viewDidLayoutSubviews();
}

std::vector<UIViewController*> UIViewController::childrenForAppearance() const {
    std::vector<UIViewController*> out;
    for (const auto& c : m_children) out.push_back(c.get());
    return out;
}

void UIViewController::beginAppearanceTransition(bool appearing, bool animated) {
    if (appearing) {
        if (m_appearance == Appearance::Appeared || m_appearance == Appearance::Appearing) return;
        view();
        m_appearance = Appearance::Appearing;
        m_appearanceAnimated = animated;
        viewWillAppear(animated);
    } else {
        if (m_appearance == Appearance::Disappeared || m_appearance == Appearance::Disappearing)
            return;
        m_appearance = Appearance::Disappearing;
        m_appearanceAnimated = animated;
        viewWillDisappear(animated);
    }
    for (UIViewController* c : childrenForAppearance())
        c->beginAppearanceTransition(appearing, animated);
}

void UIViewController::endAppearanceTransition() {
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        viewDidAppear(m_appearanceAnimated);
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        viewDidDisappear(m_appearanceAnimated);
    } else {
        return;
    }
    for (UIViewController* c : childrenForAppearance()) c->endAppearanceTransition();
}

void UIViewController::setTitle(const std::string& t) {
    m_title = t;
    if (m_navigationItem) m_navigationItem->setTitle(t);
}

UINavigationItem* UIViewController::navigationItem() {
    if (!m_navigationItem) {
        m_navigationItem = fnd::make<UINavigationItem>();
        m_navigationItem->setTitle(m_title);
    }
    return m_navigationItem.get();
}

UINavigationController* UIViewController::navigationController() const {
    for (UIViewController* p = m_parent; p; p = p->m_parent) {
        if (auto* n = dynamic_cast<UINavigationController*>(p)) return n;
    }
    return nullptr;
}

UISplitViewController* UIViewController::splitViewController() const {
    for (UIViewController* p = m_parent; p; p = p->m_parent) {
        if (auto* s = dynamic_cast<UISplitViewController*>(p)) return s;
    }
    return nullptr;
}

void UIViewController::addChildViewController(UIViewController* child) {
    FND_ASSERT_MAIN();
    if (!child || child == this || child->m_parent == this) return;
    fnd::Ref<UIViewController> keep(child);
    if (child->m_parent) child->removeFromParentViewController();
    child->m_movingToParent = true;
    child->willMoveToParentViewController(this);
    child->m_parent = this;
    m_children.push_back(keep);
    child->m_movingToParent = false;
}

void UIViewController::removeFromParentViewController() {
    UIViewController* parent = m_parent;
    if (!parent) return;
    fnd::Ref<UIViewController> keep(this);
    auto& kids = parent->m_children;
    kids.erase(std::remove(kids.begin(), kids.end(), keep), kids.end());
    m_parent = nullptr;
    didMoveToParentViewController(nullptr);
}

UIResponder* UIViewController::nextResponder() const {
    if (m_view && m_view->superview()) return m_view->superview();
    return m_parent ? static_cast<UIResponder*>(m_parent) : m_presenting;
}

UIWindow* UIViewController::hostWindow() {
    if (m_view && m_view->window()) return m_view->window();
    return UIWindow::keyWindow();
}

CGRect UIViewController::presentedFrame(UIWindow* window) const {
    const CGRect wb = window->bounds();
    switch (m_presented->m_modalStyle) {
        case UIModalPresentationPageSheet:
            return {{(wb.size.width - kPageSheetWidth.width) / 2, 0},
                    {kPageSheetWidth.width, wb.size.height}};
        case UIModalPresentationFormSheet:
            return {
                {(wb.size.width - kFormSheet.width) / 2, (wb.size.height - kFormSheet.height) / 2},
                kFormSheet};
        case UIModalPresentationCurrentContext:
        case UIModalPresentationOverCurrentContext:
            return m_view ? m_view->convertRectToView(m_view->bounds(), nullptr) : wb;
        default:
            return wb;
    }
}

void UIViewController::presentViewControllerAnimatedCompletion(UIViewController* vc, bool animated,
                                                               std::function<void()> completion) {
    FND_ASSERT_MAIN();
    if (!vc) return;
    if (m_presented) {
        fnd::diag(fnd::DiagLevel::Error, "uikit", "%s is already presenting %s",
                  className().c_str(), m_presented->className().c_str());
        return;
    }
    UIWindow* window = hostWindow();
    if (!window) {
        fnd::diag(fnd::DiagLevel::Error, "uikit", "present: %s has no window", className().c_str());
        return;
    }
    m_presented = vc;
    vc->m_presenting = this;
    vc->m_beingPresented = true;
    if (vc->m_modalStyle == UIModalPresentationPopover) {
        vc->popoverPresentationController()->show(window, animated, std::move(completion));
        return;
    }
    const UIModalPresentationStyle style = vc->m_modalStyle;
    const CGRect target = presentedFrame(window);
    if (hidesPresenter(style)) beginAppearanceTransition(false, animated);
    vc->beginAppearanceTransition(true, animated);

    UIView* content = vc->view();
    content->setFrame(target);
    if (dimsBehind(style)) {
        auto dim = fnd::make<UIView>();
        dim->initWithFrame(window->bounds());
        dim->setBackgroundColor(UIColor::colorWithWhiteAlpha(0, kDimAlpha));
        dim->setOpaque(false);
        dim->addSubview(content);
        m_presentationContainer = dim;
    } else {
        m_presentationContainer = content;
    }
    if (vc->presentsInAlertLayer()) {
        uik::detail::WindowLayers::alertLayer(window)->addSubview(m_presentationContainer.get());
    } else {
        uik::detail::WindowLayers::addPresentedView(window, m_presentationContainer.get());
    }
    auto finish = [self = fnd::Weak<UIViewController>(this), child = fnd::Weak(vc), style,
                   completion = std::move(completion)](bool) {
        auto me = self.lock();
        auto presented = child.lock();
        if (!me || !presented) return;
        if (hidesPresenter(style) && me->m_view) me->m_view->setHidden(true);
        if (hidesPresenter(style)) me->endAppearanceTransition();
        presented->endAppearanceTransition();
        presented->m_beingPresented = false;
        if (completion) completion();
    };
    if (animated && vc->m_transitionStyle == UIModalTransitionStyleCoverVertical) {
        content->setFrame(CGRectOffset(target, 0, window->bounds().size.height));
        UIView::animateWithDurationAnimationsCompletion(
            kPresentDuration, [content, target] { content->setFrame(target); }, finish);
    } else {
        UIView::animateWithDurationAnimationsCompletion(0, {}, finish);
    }
}

void UIViewController::dismissViewControllerAnimatedCompletion(bool animated,
                                                               std::function<void()> completion) {
    FND_ASSERT_MAIN();
    if (!m_presented) {
        if (m_presenting)
            m_presenting->dismissViewControllerAnimatedCompletion(animated, std::move(completion));
        return;
    }
    if (m_presented->m_dismissing) return;
    fnd::Ref<UIViewController> presented = m_presented;
    // Everything above goes first, at once.
    if (presented->m_presented) presented->dismissViewControllerAnimatedCompletion(false);
    presented->m_dismissing = true;
    if (presented->m_modalStyle == UIModalPresentationPopover) {
        presented->popoverPresentationController()->hide();
        finishDismissal(presented, std::move(completion));
        return;
    }
    const UIModalPresentationStyle style = presented->m_modalStyle;
    presented->beginAppearanceTransition(false, animated);
    if (hidesPresenter(style)) {
        if (m_view) m_view->setHidden(false);
        beginAppearanceTransition(true, animated);
    }
    UIView* content = presented->view();
    UIWindow* window = content->window();
    if (!animated || !window) {
        // Gone at once: a click queued right behind the one that dismissed (an alert's OK) is
        // handled before the main loop turns and must reach the screen underneath.
        finishDismissal(presented, std::move(completion));
        return;
    }
    auto done = [self = fnd::Weak<UIViewController>(this), presented,
                 completion = std::move(completion)](bool) {
        if (auto me = self.lock()) me->finishDismissal(presented, completion);
    };
    const CGRect out = CGRectOffset(content->frame(), 0, window->bounds().size.height);
    UIView::animateWithDurationAnimationsCompletion(
        kPresentDuration, [content, out] { content->setFrame(out); }, done);
}

void UIViewController::finishDismissal(fnd::Ref<UIViewController> presented,
                                       std::function<void()> completion) {
    const UIModalPresentationStyle style = presented->m_modalStyle;
    if (m_presentationContainer) m_presentationContainer->removeFromSuperview();
    if (presented->isViewLoaded()) presented->view()->removeFromSuperview();
    m_presentationContainer = nullptr;
    presented->endAppearanceTransition();
    if (hidesPresenter(style)) endAppearanceTransition();
    presented->m_presenting = nullptr;
    presented->m_dismissing = false;
    if (m_presented == presented) m_presented = nullptr;
    if (completion) completion();
}

UIPopoverPresentationController* UIViewController::popoverPresentationController() {
    if (!m_popoverPresentation) {
        m_popoverPresentation = fnd::make<UIPopoverPresentationController>(this);
    }
    return m_popoverPresentation.get();
}

void UIViewController::setStoryboard(UIStoryboard* sb, std::string identifier) {
    m_storyboard = sb;
    m_storyboardId = std::move(identifier);
}

void UIViewController::performSegueWithIdentifierSender(const std::string& identifier,
                                                        NSObject* sender) {
    if (!m_storyboard) {
        fnd::diag(fnd::DiagLevel::Error, "uikit", "segue %s: %s has no storyboard",
                  identifier.c_str(), className().c_str());
        return;
    }
    m_storyboard->performSegue(this, identifier, sender);
}

namespace uik {

void setRootViewController(UIWindow* window, UIViewController* vc) {
    FND_ASSERT_MAIN();
    fnd::Ref<UIViewController> old(detail::WindowLayers::rootController(window));
    if (old.get() == vc) return;
    const bool visible = !window->isHidden();
    if (old && visible) old->beginAppearanceTransition(false, false);
    if (vc && visible) vc->beginAppearanceTransition(true, false);
    if (old && old->isViewLoaded()) old->view()->removeFromSuperview();
    detail::WindowLayers::setRootController(window, vc);
    if (vc) {
        UIView* v = vc->view();
        v->setFrame(window->bounds());
        v->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        window->insertSubviewAtIndex(v, 1);  // just above the hidden root slot
    }
    if (old && visible) old->endAppearanceTransition();
    if (vc && visible) vc->endAppearanceTransition();
}

UIViewController* rootViewController(UIWindow* window) {
    return detail::WindowLayers::rootController(window);
}

namespace {
// The last controller presented from `vc` or from any controller it contains: the screen on top.
UIViewController* topPresented(UIViewController* vc) {
    if (!vc) return nullptr;
    if (UIViewController* shown = vc->presentedViewController()) {
        UIViewController* above = topPresented(shown);
        return above ? above : shown;
    }
    const auto& children = vc->childViewControllers();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (UIViewController* shown = topPresented(it->get())) return shown;
    return nullptr;
}
}  // namespace

UIViewController* topViewController(UIWindow* window) {
    UIViewController* root = rootViewController(window);
    UIViewController* top = topPresented(root);
    return top ? top : root;
}

namespace {
using ControllerOfView = std::map<const UIView*, fnd::Ref<UIViewController>>;

// The loaded views of `vc`, the controllers it contains and those it presents.
void collectControllers(UIViewController* vc, ControllerOfView& out) {
    if (!vc) return;
    if (vc->isViewLoaded()) out[vc->view()] = vc;
    for (const auto& child : vc->childViewControllers()) collectControllers(child.get(), out);
    collectControllers(vc->presentedViewController(), out);
}

// Front to back through what shows: a view's subviews from the top one down, then the view,
// then the controller whose view it is.
bool offerEscape(UIView* v, const ControllerOfView& controllers) {
    if (v->isHidden() || v->alpha() < 0.01) return false;
    const std::vector<fnd::Ref<UIView>> subviews = v->subviews();  // a taker may change them
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it)
        if (offerEscape(it->get(), controllers)) return true;
    if (v->accessibilityPerformEscape()) return true;
    const auto owner = controllers.find(v);
    return owner != controllers.end() && owner->second->accessibilityPerformEscape();
}
}  // namespace

bool performEscape(UIWindow* window) {
    fnd::Ref<UIWindow> keep(window);
    ControllerOfView controllers;
    collectControllers(rootViewController(window), controllers);
    if (offerEscape(window, controllers)) return true;
    for (UIResponder* r = topViewController(window); r; r = r->nextResponder())
        if (r->accessibilityPerformEscape()) return true;
    return false;
}

}  // namespace uik
