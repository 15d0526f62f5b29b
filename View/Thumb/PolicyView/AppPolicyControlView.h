// AppPolicyControlView: the popup of one running application for the whole class: the students
// that ran it when it was opened, and three actions: close every instance on those students,
// add its name to the white list, add it to the black list. A rule-list write that fails is
// told in an alert. Made by the running-applications panel and kept for its later taps.
// Main thread only.
#pragma once

#include <optional>
#include <string>

#include "Library/LibOcCustom/CPopupView.h"
#include "Library/LibOcCustom/UIExtScrollView.h"
#include "View/Classroom/Classroom.h"
#include "View/Thumb/PolicyView/AppStatistics.h"

class AppPolicyControlView : public CPopupView,
                             public UIExtScrollViewDataSource,
                             public UIExtScrollViewDelegate {
public:
    enum Option : NSInteger { kClose = 0, kAddToWhiteList = 1, kAddToBlackList = 2 };
    static constexpr CGRect kFrame{{0, 0}, {550, 500}};
    static constexpr CGFloat kRowHeight = 50;

    // `classroom`: the facade the actions go to; held weakly.
    AppPolicyControlView* initWithFrameClassroom(CGRect frame, Classroom* classroom);

    void setData(AppStatistics* statistics);
    void update();
    // The shown application's name; none before setData.
    std::optional<std::string> getAppName() const;
    void optionButtonClicked(NSObject* sender);
    void terminateProcessByName(const std::string& name);

    uint64_t numberOfColumnsInExtScrollView(UIExtScrollView*) override { return 1; }
    uint64_t numberOfRowsInExtScrollView(UIExtScrollView*) override;
    double extScrollViewHeightForRowAtIndex(UIExtScrollView*, uint64_t) override {
        return kRowHeight;
    }
    double extScrollViewWidthForColumnAtIndex(UIExtScrollView* list, uint64_t) override;
    fnd::Ref<UIExtView> extScrollViewViewAtRowColumn(UIExtScrollView* list, uint64_t row,
                                                     uint64_t column) override;

    // Read by tests.
    UIExtScrollView* listScrollView() const { return m_listScrollView.get(); }
    UIButton* optionButton(NSInteger tag);
    AppStatistics* appStat() const { return m_appStat.get(); }

private:
    void createOptionsView(UIView* content);

    fnd::Ref<UIExtScrollView> m_listScrollView;
    fnd::Ref<BaseView> m_appOptionsView;
    fnd::Ref<AppStatistics> m_appStat;
    fnd::Weak<Classroom> m_classroom;
};
