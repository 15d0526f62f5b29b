// PolicyRunningAppsView: the panel of the applications running in the class: the members'
// application lists merged by exact name into rows (AppStatistics) with the students running
// each. It follows every member's application list and rebuilds the rows on each change; a
// member that leaves the list takes its rows and counts with it. A row tap opens the control
// popup of that application, which is dismissed when the application no longer runs anywhere.
// Slid in and out by the policy view. Main thread only.
#pragma once

#include "Library/LibOcCustom/UIExtScrollView.h"
#include "View/Classroom/Classroom.h"
#include "View/Thumb/PolicyView/AppPolicyControlView.h"
#include "View/Thumb/PolicyView/AppStatistics.h"

class PolicyRunningAppsView : public BaseImageView,
                              public UIExtScrollViewDataSource,
                              public UIExtScrollViewDelegate {
public:
    using Members = Classroom::Members;
    using Rows = std::vector<fnd::Ref<AppStatistics>>;
    static constexpr CGFloat kRowHeight = 50;

    ~PolicyRunningAppsView() override;
    // `classroom`: the facade the control popup's actions go to; held weakly.
    PolicyRunningAppsView* initWithFrameClassroom(CGRect frame, Classroom* classroom);

    void setMembers(const Members& members);
    const Members& members() const { return m_members; }
    void observeValueForKeyPathOfObjectChangeContext(const std::string& keyPath, NSObject* object,
                                                     const NSKeyValueChange& change,
                                                     void* context) override;

    const Rows& generateAppStatistics(const Members* members);
    // Merges application `application` of `member` into `rows`: the first row of exactly that
    // name counts one more and lists the member (once), else a new row is appended.
    static void updateAppstatListByAppDataFromMember(Rows& rows, ApplicationData* application,
                                                     MemberInfo* member);
    void updateUi();
    // The status text of a row: its member count and the members' names.
    static std::string statusText(const AppStatistics& row);

    uint64_t numberOfColumnsInExtScrollView(UIExtScrollView*) override { return 1; }
    uint64_t numberOfRowsInExtScrollView(UIExtScrollView*) override { return m_appStatList.size(); }
    double extScrollViewHeightForRowAtIndex(UIExtScrollView*, uint64_t) override {
        return kRowHeight;
    }
    double extScrollViewWidthForColumnAtIndex(UIExtScrollView* list, uint64_t) override;
    fnd::Ref<UIExtView> extScrollViewViewAtRowColumn(UIExtScrollView* list, uint64_t row,
                                                     uint64_t column) override;
    void extScrollViewDidSelectAtRowColumn(UIExtScrollView* list, uint64_t row,
                                           uint64_t column) override;

    // Read by tests.
    UIExtScrollView* scrollView() const { return m_scrollView.get(); }
    UILabel* noRunningAppsLabel() const { return m_noRunningAppsLabel.get(); }
    AppPolicyControlView* controlView() const { return m_appPolicyControlView.get(); }
    const Rows& appStatList() const { return m_appStatList; }

private:
    void addMemberObserver();
    void removeMemberObserver();

    fnd::Ref<UIExtScrollView> m_scrollView;
    fnd::Ref<BaseLabel> m_noRunningAppsLabel;
    fnd::Ref<AppPolicyControlView> m_appPolicyControlView;
    Members m_members;
    Rows m_appStatList;
    fnd::Weak<Classroom> m_classroom;
};
