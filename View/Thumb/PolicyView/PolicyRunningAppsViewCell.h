// PolicyRunningAppsViewCell: one row of the running-applications panel: the application's icon
// (filled in when it arrives), its name and which students run it, all as plain text. A reused
// row stops following its previous application. Main thread only.
#pragma once

#include "Library/LibOcCustom/UIExtView.h"
#include "View/Thumb/PolicyView/AppIconObserver.h"

class PolicyRunningAppsViewCell : public UIExtView {
public:
    static constexpr const char* kReuseIdentifier = "PolicyRunningAppsViewCell";

    UIView* initWithFrame(CGRect frame) override;
    void setAppName(const std::string& name);
    void setAppStatus(const std::string& status);
    void setApplicationData(ApplicationData* application);
    ApplicationData* applicationData() const { return m_iconObserver->applicationData(); }

    // Read by tests.
    UIImageView* appIconView() const { return m_appIconView.get(); }
    UILabel* appNameLabel() const { return m_appNameLabel.get(); }
    UILabel* appStatusLabel() const { return m_appStatusLabel.get(); }

private:
    fnd::Ref<BaseImageView> m_appIconView;
    fnd::Ref<BaseLabel> m_appNameLabel;
    fnd::Ref<BaseLabel> m_appStatusLabel;
    fnd::Ref<AppIconObserver> m_iconObserver;
};
