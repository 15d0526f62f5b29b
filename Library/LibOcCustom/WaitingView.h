// WaitingView: a panel with a spinning indicator, a message and a Cancel button, floated in
// its own TopView while a long operation runs. Cancel tells the delegate and closes the
// panel; with Cancel disabled the panel stays until its owner dismisses it. Main thread only.
#pragma once

#include "Library/LibOcCustom/BaseButton.h"
#include "Library/LibOcCustom/BaseViews.h"

class WaitingView;

class WaitingViewDelegate {
public:
    virtual ~WaitingViewDelegate() = default;
    // `index` is the pressed button's tag (Cancel: 1).
    virtual void WaitingViewClickedButtonAtIndex(WaitingView*, NSInteger) {}
};

class WaitingView : public BaseView {
public:
    static constexpr NSInteger kCancelTag = 1;

    UIView* initWithFrame(CGRect frame) override;
    void setContentMessage(const std::string& message);
    void setCancelEnable(bool enabled);
    void show();
    void dismiss();
    template <class T>
    void setDelegate(T* d) {
        m_deleagte = fnd::WeakProtocol<WaitingViewDelegate>(d);
    }
    UIButton* cancelButton();
    BaseLabel* messageLabel() const { return m_messageLabel.get(); }

private:
    void buttonClicked(NSObject* sender);

    fnd::Ref<BaseLabel> m_messageLabel;
    fnd::WeakProtocol<WaitingViewDelegate> m_deleagte;
};
