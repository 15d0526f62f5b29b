// PolicyView: the application-policy list of the console's list area. One row per member
// (PolicyThumbView); under the list a bar of five buttons: apply the open, white-list or
// black-list policy to every member of the list (a request only for members whose type
// differs), and slide in the rule list editor or the running-applications panel, which a right
// swipe slides out again. A row tap opens that student's application manager. Main thread only.
#pragma once

#include <vector>

#include "Platform/UIKit/Controls/UISegmentedControl.h"
#include "Platform/UIKit/Layout/NSLayoutConstraint.h"
#include "View/Thumb/PolicyView/PolicyAdvancedView.h"
#include "View/Thumb/PolicyView/PolicyManageView.h"
#include "View/Thumb/PolicyView/PolicyRunningAppsView.h"
#include "View/Thumb/PolicyView/PolicyThumbView.h"
#include "View/Thumb/SidePanelHolder.h"
#include "View/Thumb/ThumbListView/ThumbListView.h"

class PolicyView : public ThumbListView {
public:
    enum Option : NSInteger {
        kOpen = 0,
        kWhiteList = 1,
        kBlackList = 2,
        kAdvanced = 3,
        kRunningApps = 4,
    };
    static constexpr NSInteger kBarTag = 5;  // apart from the buttons' tags inside the bar
    static constexpr CGFloat kRowHeight = 50, kPanelMargin = 10, kRunningAppsWidth = 120;
    static constexpr double kSlideSeconds = 0.5;

    PolicyView* initWithFrameClassroom(CGRect frame, Classroom* classroom) override;

    void setMembers(const Members& members) override;
    double extScrollViewHeightForRowAtIndex(UIExtScrollView*, uint64_t) override {
        return kRowHeight;
    }
    fnd::Ref<UIExtView> extScrollViewViewAtRowColumn(UIExtScrollView* grid, uint64_t row,
                                                     uint64_t column) override;
    void extScrollViewDidSelectAtRowColumn(UIExtScrollView* grid, uint64_t row,
                                           uint64_t column) override;

    void optionSelected(NSObject* sender);
    void segmentAction(NSObject* sender);
    void swipView(UIGestureRecognizer* recogniser);

    // Read by tests.
    UIButton* optionButton(NSInteger tag) const;
    PolicyAdvancedView* advancedView() const { return m_advancedView.get(); }
    PolicyRunningAppsView* runningAppsView() const { return m_runningAppsView.get(); }
    PolicyManageView* manageView() const { return m_manageView.lock().get(); }

private:
    void createBottomView();
    void setOptions();
    void openPanel(NSInteger tag);
    void slideIn(UIView* panel);
    // Slides the panel out and lets go of it.
    void closePanel(fnd::Ref<SidePanelHolder> holder);

    int64_t m_nPolicyViewType = 0;  // one segment, so always 0
    fnd::Ref<BaseImageView> m_bottomView;
    fnd::Ref<UISegmentedControl> m_topSegment;
    std::vector<fnd::Ref<NSLayoutConstraint>> m_arrOptionConstraints;
    fnd::Ref<PolicyAdvancedView> m_advancedView;
    fnd::Ref<PolicyRunningAppsView> m_runningAppsView;
    // Each open panel under its Back bar.
    fnd::Ref<SidePanelHolder> m_advancedHolder;
    fnd::Ref<SidePanelHolder> m_runningAppsHolder;
    fnd::Weak<PolicyManageView> m_manageView;  // while shown (its layer holds it)
};
