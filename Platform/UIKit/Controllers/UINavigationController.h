// UINavigationController: a stack of controllers under a navigation bar. Owns its stack
// (as child controllers) and the bar. Push and pop slide for 0.35 s or happen at once; a move
// asked for during a transition waits for it. Appearance calls follow the platform's order:
// the old top's will-disappear, the new top's will-appear, the transition, then the did pair.
// Main thread only.
#pragma once

#include "Platform/UIKit/Controllers/UINavigationBar.h"
#include "Platform/UIKit/Controllers/UIViewController.h"

#include <deque>

class UINavigationController : public UIViewController {
public:
    UINavigationController* initWithRootViewController(UIViewController* root);

    std::vector<UIViewController*> viewControllers() const;
    void setViewControllersAnimated(std::vector<fnd::Ref<UIViewController>> vcs, bool animated);
    UIViewController* topViewController() const;
    // The top controller, or what it presents.
    UIViewController* visibleViewController() const;

    void pushViewControllerAnimated(UIViewController* vc, bool animated);
    fnd::Ref<UIViewController> popViewControllerAnimated(bool animated);
    std::vector<fnd::Ref<UIViewController>> popToRootViewControllerAnimated(bool animated);
    std::vector<fnd::Ref<UIViewController>> popToViewControllerAnimated(UIViewController* vc,
                                                                        bool animated);

    UINavigationBar* navigationBar();
    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool h) { setNavigationBarHiddenAnimated(h, false); }
    void setNavigationBarHiddenAnimated(bool hidden, bool animated);
    bool isInTransition() const { return m_transitioning; }

    void loadView() override;
    // Escape goes back a level, as the bar's back button does, while there is one to go to:
    // a page pushed over another closes before what holds the stack hears of it.
    bool accessibilityPerformEscape() override;

protected:
    std::vector<UIViewController*> childrenForAppearance() const override;
    void layoutChildViews() override;

private:
    // Replaces the stack: `from` leaves, `to` shows; the children not in `stack` go.
    void transition(std::vector<fnd::Ref<UIViewController>> stack, bool animated, bool forward);
    void runPending();
    CGRect childFrame(UIViewController* vc) const;
    void refreshBar();

    std::vector<fnd::Ref<UIViewController>> m_stack;  // bottom first; the children besides
    fnd::Ref<UINavigationBar> m_bar;
    bool m_barHidden = false;
    bool m_transitioning = false;
    std::deque<std::function<void()>> m_pending;
};
