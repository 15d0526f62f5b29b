// UIViewController: owns a lazily loaded root view and drives its life cycle (load, the
// appearance calls, layout), containment of child controllers and modal presentation hosted
// by the window. Containers forward appearance calls to the children they show. Main thread
// only.
#pragma once

#include "Platform/UIKit/Core/UIViewAnimation.h"
#include "Platform/UIKit/Core/UIWindow.h"

#include <functional>
#include <string>
#include <vector>

class UINavigationController;
class UINavigationItem;
class UISplitViewController;
class UIPopoverPresentationController;
class UIStoryboard;
class UIStoryboardSegue;

enum UIModalPresentationStyle : int {
    UIModalPresentationNone = -1,
    UIModalPresentationFullScreen = 0,
    UIModalPresentationPageSheet = 1,
    UIModalPresentationFormSheet = 2,
    UIModalPresentationCurrentContext = 3,
    UIModalPresentationCustom = 4,
    UIModalPresentationOverFullScreen = 5,
    UIModalPresentationOverCurrentContext = 6,
    UIModalPresentationPopover = 7,
};

enum UIModalTransitionStyle : int {
    UIModalTransitionStyleCoverVertical = 0,
    UIModalTransitionStyleFlipHorizontal = 1,
    UIModalTransitionStyleCrossDissolve = 2,
};

enum UIRectEdge : unsigned { UIRectEdgeNone = 0, UIRectEdgeAll = 15 };

class UIViewController : public UIResponder {
public:
    UIViewController();
    ~UIViewController() override;

    virtual UIViewController* init() { return this; }
    UIViewController* initWithNibNameBundle(const std::string&, NSObject*) { return init(); }

    // The view: loaded on first use through loadView, then viewDidLoad.
    UIView* view();
    bool isViewLoaded() const { return static_cast<bool>(m_view); }
    void setView(UIView* view);
    virtual void loadView();

    // Life cycle.
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool) {}
    virtual void viewDidAppear(bool) {}
    virtual void viewWillDisappear(bool) {}
    virtual void viewDidDisappear(bool) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    virtual void didReceiveMemoryWarning() {}

    // Appearance forwarding: containers call these on the children they show or hide. Each
    // call happens once per transition; the children returned by childrenForAppearance()
    // follow their parent.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    bool isAppeared() const { return m_appearance == Appearance::Appeared; }

    // Relations.
    const std::string& title() const { return m_title; }
    virtual void setTitle(const std::string& t);
    UINavigationItem* navigationItem();
    UINavigationController* navigationController() const;
    UISplitViewController* splitViewController() const;
    UIViewController* parentViewController() const { return m_parent; }
    const std::vector<fnd::Ref<UIViewController>>& childViewControllers() const {
        return m_children;
    }
    void addChildViewController(UIViewController* child);
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(UIViewController*) {}
    virtual void didMoveToParentViewController(UIViewController*) {}
    bool isMovingToParentViewController() const { return m_movingToParent; }

    // Presentation.
    UIViewController* presentingViewController() const { return m_presenting; }
    UIViewController* presentedViewController() const { return m_presented.get(); }
    void presentViewControllerAnimatedCompletion(UIViewController* vc, bool animated,
                                                 std::function<void()> completion = {});
    void dismissViewControllerAnimatedCompletion(bool animated,
                                                 std::function<void()> completion = {});
    UIModalPresentationStyle modalPresentationStyle() const { return m_modalStyle; }
    void setModalPresentationStyle(UIModalPresentationStyle s) { m_modalStyle = s; }
    UIModalTransitionStyle modalTransitionStyle() const { return m_transitionStyle; }
    void setModalTransitionStyle(UIModalTransitionStyle s) { m_transitionStyle = s; }
    CGSize preferredContentSize() const { return m_preferredContentSize; }
    void setPreferredContentSize(CGSize s) { m_preferredContentSize = s; }
    // Made on first use; only a Popover-style presentation uses it.
    UIPopoverPresentationController* popoverPresentationController();
    bool isBeingPresented() const { return m_beingPresented; }

    unsigned edgesForExtendedLayout() const { return m_edges; }
    void setEdgesForExtendedLayout(unsigned e) { m_edges = e; }

    // Storyboards (UIStoryboard.h): segues registered by name.
    UIStoryboard* storyboard() const { return m_storyboard.get(); }
    void setStoryboard(UIStoryboard* sb, std::string identifier);
    const std::string& storyboardIdentifier() const { return m_storyboardId; }
    void performSegueWithIdentifierSender(const std::string& identifier, NSObject* sender);
    virtual void prepareForSegueSender(UIStoryboardSegue*, NSObject*) {}
    virtual bool shouldPerformSegueWithIdentifierSender(const std::string&, NSObject*) {
        return true;
    }

    UIResponder* nextResponder() const override;

protected:
    // The children that appear and disappear with this controller (all children by default).
    virtual std::vector<UIViewController*> childrenForAppearance() const;
    // Where a presentation of this controller is shown: true puts it in the alert layer.
    virtual bool presentsInAlertLayer() const { return false; }
    // Lays out the views of the containers' children; called from the root view's layout.
    virtual void layoutChildViews() {}
    // A popover presentation of this controller went because of a touch outside it.
    virtual void didDismissByTouchOutside() {}

private:
    friend class UIPopoverPresentationController;
    friend class ControllerRootView;
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    void rootViewLaidOut();
    CGRect presentedFrame(UIWindow* window) const;
    void finishDismissal(fnd::Ref<UIViewController> presented, std::function<void()> completion);
    UIWindow* hostWindow();

    fnd::Ref<UIView> m_view;
    std::string m_title;
    fnd::Ref<UINavigationItem> m_navigationItem;
    UIViewController* m_parent = nullptr;  // the parent owns us
    std::vector<fnd::Ref<UIViewController>> m_children;
    UIViewController* m_presenting = nullptr;  // the presenter owns us
    fnd::Ref<UIViewController> m_presented;
    fnd::Ref<UIView> m_presentationContainer;  // the presented view, or a dim holding it
    fnd::Ref<UIPopoverPresentationController> m_popoverPresentation;
    fnd::Ref<UIStoryboard> m_storyboard;
    std::string m_storyboardId;
    UIModalPresentationStyle m_modalStyle = UIModalPresentationFullScreen;
    UIModalTransitionStyle m_transitionStyle = UIModalTransitionStyleCoverVertical;
    CGSize m_preferredContentSize{0, 0};
    unsigned m_edges = UIRectEdgeAll;
    Appearance m_appearance = Appearance::Disappeared;
    bool m_appearanceAnimated = false;
    bool m_beingPresented = false;
    bool m_movingToParent = false;
    bool m_dismissing = false;
};

namespace uik {
// The window's root controller: the window owns it; its view fills the window. A visible
// window's new root gets will-appear and did-appear, the old one the disappearing pair.
void setRootViewController(UIWindow* window, UIViewController* vc);
UIViewController* rootViewController(UIWindow* window);
// The screen on top: the last controller presented from the root or a controller it contains
// (a screen a navigation's child presents covers the whole window), else the root.
UIViewController* topViewController(UIWindow* window);
// The Escape key: offered to the screen on top (the last controller presented from the root or
// a controller it contains, else the root), then along its responder chain, until one takes
// it; false when none did.
bool performEscape(UIWindow* window);
}  // namespace uik
