// PolicyThumbView: one student's row in the policy view: state icon, name, policy type, the
// foreground application (caption and icon, hidden without one) and the applications the
// student runs. It follows the member's policy type, application list and foreground
// application, and the foreground application's icon until it arrives; a reused row follows
// its new member and application only. What students report is shown as plain text. Rows never
// show a selection; a tap goes to the list, which opens the student's manager. Main thread only.
#pragma once

#include <array>

#include "View/Thumb/PolicyView/AppIconObserver.h"
#include "View/Thumb/ThumbListViewCell/ThumbView.h"

class PolicyThumbView : public ThumbView {
public:
    static constexpr const char* kReuseIdentifier = "thumbPolicyCell";

    // "<count text><name>,<name>..." of the entries with a name; "" without entries.
    static std::string applicationsText(const std::vector<fnd::Ref<ApplicationData>>& apps);

    PolicyThumbView* initWithReuseIdentifier(const std::string& identifier);
    void setMemberInfo(MemberInfo* member) override;
    void setSelected(bool) override { ThumbView::setSelected(false); }
    void viewTap() override {}
    void setHeadImage();
    void setPolicyString();
    void setApplications();
    void setCurrentApplication();
    void setCurrentApplicationImage(ApplicationData* application);

    // Read by tests.
    UIImageView* headView() const { return m_headView.get(); }
    UILabel* nameLabel() const { return m_nameLabel.get(); }
    UILabel* policyTypeLabel() const { return m_policyTypeLabel.get(); }
    UILabel* openApplicationsLabel() const { return m_openApplicationsLabel.get(); }
    UIImageView* currentAppImage() const { return m_currentAppImage.get(); }
    UILabel* currentAppLabel() const { return m_currentAppLabel.get(); }
    ApplicationData* appData() const { return m_iconObserver->applicationData(); }
    bool observesIcon() const { return m_iconObserver->isObserving(); }

protected:
    std::vector<std::string> memberKeys() const override;
    void memberKeyChanged(const std::string& key) override;
    void memberStateChanged() override;
    void memberLoggedIn(bool) override;
    void memberUserNameChanged(const std::string& name) override;

private:
    void layoutRow();

    fnd::Ref<BaseImageView> m_headView;
    fnd::Ref<BaseLabel> m_nameLabel;
    fnd::Ref<BaseLabel> m_policyTypeLabel;
    fnd::Ref<BaseLabel> m_openApplicationsLabel;
    fnd::Ref<BaseImageView> m_currentAppImage;
    fnd::Ref<BaseLabel> m_currentAppLabel;
    std::array<std::string, 3> m_arrPolicyTypeStings;
    fnd::Ref<AppIconObserver> m_iconObserver;
};
