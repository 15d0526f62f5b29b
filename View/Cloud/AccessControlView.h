// AccessControlView: the teacher's internet policy card on the box hub: the network switch, the
// 2 × 2 strategy buttons (no filter, follow, white list, black list), the hint naming the
// strategy in force and the two buttons to the device manager and the website lists. A
// bridged-mode notice covers it while the box does not route; a closed-network notice covers
// the buttons while the internet is closed. It sends no request: it reports the teacher's
// choices to its delegate, the hub, and shows a strategy only when the hub confirms it, with
// a ring drawn around the newly selected button's icon. Made with fnd::make, then init.
// Main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Platform/Foundation/Notification.h"
#include "Platform/UIKit/Controls/UIButton.h"
#include "Platform/UIKit/Controls/UILabel.h"
#include "Platform/UIKit/Controls/UISwitch.h"
#include "Platform/UIKit/Core/CALayer.h"
#include "View/Cloud/QZButtonGroup.h"

// All optional: the defaults hear nothing.
class AccessControlViewProtocol {
public:
    virtual void setNetworkEnableTypeStr(bool, const std::optional<std::string>&) {}
    virtual void setStrategyTypeTypeStr(int64_t, const std::optional<std::string>&) {}
    virtual void gotoDeviceMgr() {}
    virtual void whiteBlackListMgr() {}

protected:
    ~AccessControlViewProtocol() = default;
};

class AccessControlView : public UIView, public QZButtonGroupDelegate {
public:
    // The box's strategy types.
    static constexpr int64_t kStrategyNone = 0;
    static constexpr int64_t kStrategyNoFilter = 1;
    static constexpr int64_t kStrategyFollow = 2;
    static constexpr int64_t kStrategyBlackList = 3;
    static constexpr int64_t kStrategyWhiteList = 4;
    static constexpr int64_t kStrategyNetworkClosed = 5;
    static constexpr int64_t kStrategyFollowOther = 6;

    static constexpr double kRingSeconds = 0.7;
    static constexpr CGSize kStrategyButtonSize{132, 140};

    UIView* initWithFrame(CGRect frame) override;
    ~AccessControlView() override;

    template <class T>
    void setDelegate(T* delegate) {
        m_delegate = fnd::WeakProtocol<AccessControlViewProtocol>(delegate);
    }

    // A strategy the box confirmed: 5 closes the network view, 6 shows as follow.
    void setStrategyType(int64_t type);
    void networkConnected();
    void networkDisconnected();
    void setBridgedModeViewHidden(bool hidden);
    void apWorkingModeChanged(NSNotification* note);
    void drawRoundOnButtonIcon(UIButton* button);
    static std::optional<std::string> getStrategyStrWithType(int64_t type);
    static std::optional<std::string> getHintStrWithStrategyType(int64_t type);

    void networkWorkSwitch(NSObject* sender);
    void buttonAction(NSObject* sender);
    void buttonGroupButtonSelected(QZButtonGroup* group, UIButton* button, bool selected) override;

    bool bConnected() const { return m_bConnected; }
    int64_t curStrategyType() const { return m_curStrategyType; }
    UIView* bridgedModeView();
    UIView* pauseConnectView() const { return m_pauseConnectView.get(); }
    UISwitch* networkSwitch() const { return m_networkSwitch.get(); }
    UILabel* policyHintLbl() const { return m_policyHintLbl.get(); }
    UIButton* deviceMgrBtn() const { return m_deviceMgrBtn.get(); }
    UIButton* policyMgrBtn() const { return m_policyMgrBtn.get(); }
    QZButtonGroup* funcBtnGroup() const { return m_funcBtnGroup.get(); }
    CAShapeLayer* arcLayer() const { return m_arcLayer.get(); }
    UIView* funcView() const { return m_funcView.get(); }

private:
    void buildTopBand();
    void buildGrid();
    void buildBottomBand();
    fnd::Ref<UIButton> policyButtonMakerNormalImgHighLightImgSelectedImgTag(
        const std::string& titleKey, fnd::Ref<UIImage> normal, fnd::Ref<UIImage> highlighted,
        fnd::Ref<UIImage> selected, int64_t tag);
    fnd::Ref<UIButton> managerButton(const std::string& titleKey);
    fnd::Ref<UIView> makePauseConnectView();
    void reloadViewWhenNetworkConnected();
    void reloadViewWhenNetworkDisconnected();
    void stopRing();

    fnd::Ref<UIView> m_clickToConnectView;
    fnd::Ref<UIView> m_pauseConnectView;
    fnd::Ref<UIView> m_funcView;
    fnd::Ref<UIView> m_bottomView;
    fnd::Ref<UILabel> m_policyHintLbl;
    fnd::Ref<CAShapeLayer> m_arcLayer;
    fnd::Ref<QZButtonGroup> m_funcBtnGroup;
    fnd::Ref<UISwitch> m_networkSwitch;
    fnd::Ref<UIButton> m_deviceMgrBtn;
    fnd::Ref<UIButton> m_policyMgrBtn;
    bool m_bConnected = false;
    int64_t m_curStrategyType = kStrategyNone;
    uint64_t m_confirmations = 0;  // tells a ring's end whether a newer one replaced it
    fnd::WeakProtocol<AccessControlViewProtocol> m_delegate;
    fnd::Ref<UIView> m_bridgedModeView;
};
