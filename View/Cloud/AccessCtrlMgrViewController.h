// AccessCtrlMgrViewController: the hub the box login leads to. For now it names the logged-in
// account and box and offers the way back to the console; the managers it will host come
// later. Pushed anew on every login by the cloud application manager, its delegate.
// Main thread only.
#pragma once

#include "Platform/UIKit/Controllers/UIViewController.h"
#include "Platform/UIKit/Controls/UIButton.h"
#include "Platform/UIKit/Controls/UILabel.h"

class AccessCtrlMgrVCProtocol {
public:
    virtual void backFromMainCtrl() = 0;

protected:
    ~AccessCtrlMgrVCProtocol() = default;
};

class AccessCtrlMgrViewController : public UIViewController {
public:
    void viewDidLoad() override;
    // The navigation bar's back button, when the screens run inside the console.
    void showBackButton();
    void SetBackBtnShow(bool show);
    // The box a student was logged in to has changed: back to the login screen.
    void logoutWhenAPChangedForStudent();

    template <class T>
    void setDelegate(T* delegate) {
        m_delegate = fnd::WeakProtocol<AccessCtrlMgrVCProtocol>(delegate);
    }
    UIButton* backButton() const { return m_backButton.get(); }
    UILabel* summaryLabel() const { return m_summary.get(); }

private:
    void backAction();

    fnd::Ref<UIButton> m_backButton;
    fnd::Ref<UILabel> m_summary;
    fnd::WeakProtocol<AccessCtrlMgrVCProtocol> m_delegate;
};
