// UISplitViewController: a master column 320 pt wide on the left, a 1-pt separator, and the
// detail filling the rest. Owns both as child controllers; both appear with it. Main thread
// only.
#pragma once

#include "Platform/UIKit/Controllers/UIViewController.h"

enum UISplitViewControllerDisplayMode : int {
    UISplitViewControllerDisplayModeAutomatic = 0,
    UISplitViewControllerDisplayModePrimaryHidden = 1,
    UISplitViewControllerDisplayModeAllVisible = 2,
};

class UISplitViewController : public UIViewController {
public:
    static constexpr CGFloat kMasterWidth = 320;
    static constexpr CGFloat kSeparatorWidth = 1;

    // [master, detail]
    std::vector<UIViewController*> viewControllers() const;
    void setViewControllers(std::vector<fnd::Ref<UIViewController>> vcs);
    UISplitViewControllerDisplayMode preferredDisplayMode() const { return m_mode; }
    void setPreferredDisplayMode(UISplitViewControllerDisplayMode m) { m_mode = m; }
    // Replaces the detail column.
    void showDetailViewControllerSender(UIViewController* vc, NSObject* sender);

    void loadView() override;

protected:
    void layoutChildViews() override;

private:
    void install(UIViewController* vc);
    fnd::Ref<UIView> m_separator;
    UISplitViewControllerDisplayMode m_mode = UISplitViewControllerDisplayModeAllVisible;
};
