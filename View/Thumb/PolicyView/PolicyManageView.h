// PolicyManageView: the popup of one student's applications. Three radio buttons set the
// student's policy type (a request only when it differs from the student's); the list shows the
// applications the student runs and follows them; a tapped application gets an option page:
// close it on the student's device, add its name to the white list or to the black list. When
// the shown application is gone from the student's list (it exited, the student logged out)
// the popup returns to its list page. Each press is sent at once; Cancel, like a touch outside,
// only closes the popup. Made by the policy view for each row tap. Main thread.
#pragma once

#include "Library/LibOcCustom/CButtonGroup.h"
#include "Library/LibOcCustom/CPopupView.h"
#include "Library/LibOcCustom/UIExtScrollView.h"
#include "View/Classroom/Classroom.h"

class PolicyManageView : public CPopupView,
                         public CButtonGroupDelegate,
                         public UIExtScrollViewDataSource,
                         public UIExtScrollViewDelegate {
public:
    enum Option : NSInteger { kClose = 0, kAddToWhiteList = 1, kAddToBlackList = 2 };
    static constexpr CGRect kFrame{{0, 0}, {600, 550}};
    static constexpr CGFloat kPhoneWidth = 400, kRowHeight = 50;

    ~PolicyManageView() override;
    // `classroom`: the facade the requests go to; held weakly.
    PolicyManageView* initWithFrameClassroom(CGRect frame, Classroom* classroom);

    void setMember(MemberInfo* member);
    MemberInfo* member() const { return m_member.get(); }
    void setTitles();
    void buttonGroupButtonSelectedAtIndex(CButtonGroup* group, uint64_t index) override;
    void showApplicationOptions(ApplicationData* application);
    void optionBack();
    void optionButtonClicked(NSObject* sender);
    void observeValueForKeyPathOfObjectChangeContext(const std::string& keyPath, NSObject* object,
                                                     const NSKeyValueChange& change,
                                                     void* context) override;

    uint64_t numberOfColumnsInExtScrollView(UIExtScrollView*) override { return 1; }
    uint64_t numberOfRowsInExtScrollView(UIExtScrollView*) override;
    double extScrollViewHeightForRowAtIndex(UIExtScrollView*, uint64_t) override {
        return kRowHeight;
    }
    double extScrollViewWidthForColumnAtIndex(UIExtScrollView* list, uint64_t) override;
    fnd::Ref<UIExtView> extScrollViewViewAtRowColumn(UIExtScrollView* list, uint64_t row,
                                                     uint64_t column) override;
    void extScrollViewDidSelectAtRowColumn(UIExtScrollView* list, uint64_t row,
                                           uint64_t column) override;

    // Read by tests.
    bool showsOptions() const { return m_appOptionsView && !m_appOptionsView->isHidden(); }
    UIExtScrollView* listScrollView() const { return m_listScrollView.get(); }
    UIButton* policyButton(size_t index) const { return m_buttonGroup->buttonAtIndex(index); }
    UIButton* optionBackButton() const { return m_optionBackButton.get(); }
    UIButton* optionButton(NSInteger tag) const;
    ApplicationData* currentApp() const { return m_currentApp.get(); }

private:
    void createView();
    void createChoiceStrip(UIView* strip);
    void createOptionBackButton();
    void createOptionsView();
    void addMemberObserver();
    void removeMemberObserver();

    fnd::Ref<BaseLabel> m_manageListNameLabel;
    fnd::Ref<UIExtScrollView> m_listScrollView;
    fnd::Ref<BaseButton> m_optionBackButton;
    fnd::Ref<BaseView> m_appOptionsView;
    std::vector<fnd::Ref<NSLayoutConstraint>> m_optionBackConstraints;
    int64_t m_nPolicyType = 0;  // the application variant, the only one
    fnd::Ref<MemberInfo> m_member;
    fnd::Ref<CButtonGroup> m_buttonGroup;
    fnd::Ref<ApplicationData> m_currentApp;
    fnd::Ref<BaseView> m_contentArea;
    fnd::Weak<Classroom> m_classroom;
};
