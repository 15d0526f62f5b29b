// PolicyManageAppCell: one application in a student's application manager: its icon (filled
// in when it arrives) and its name as the student reports it, shown as plain text. A reused
// row stops following its previous application. Main thread only.
#pragma once

#include "Library/LibOcCustom/UIExtView.h"
#include "View/Thumb/PolicyView/AppIconObserver.h"

class PolicyManageAppCell : public UIExtView {
public:
    static constexpr const char* kReuseIdentifier = "applicationCell";

    UIView* initWithFrame(CGRect frame) override;
    void setApplicationData(ApplicationData* application);
    ApplicationData* applicationData() const { return m_iconObserver->applicationData(); }

    // Read by tests.
    UIImageView* appIconView() const { return m_appIconView.get(); }
    UILabel* appNameLabel() const { return m_appNameLabel.get(); }

private:
    void createView();

    fnd::Ref<BaseImageView> m_appIconView;
    fnd::Ref<BaseLabel> m_appNameLabel;
    fnd::Ref<AppIconObserver> m_iconObserver;
};
