// CloudBoxIndexView: the teacher's box card on the hub: whether the students' samba accounts may
// reach the cloud disk (a switch that sends the box's "set-samba-user-visit-cloud" itself), the
// disk's used and total gigabytes as numbers and as a ring, and buttons to the samba account
// manager and to the teacher's own disk. Without a disk a notice takes the middle and both
// buttons are off. The owner gives it the capacity and the permission it read from the box.
// Made with fnd::make, then init. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Library/LibCloud/CloudBaseReq.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/UIKit/Controls/UIButton.h"
#include "Platform/UIKit/Controls/UIImageView.h"
#include "Platform/UIKit/Controls/UILabel.h"
#include "Platform/UIKit/Controls/UISwitch.h"

class CloudBoxIndexViewProtocol {
public:
    virtual void gotoAccountMgrView() = 0;
    virtual void gotoStorageMgrView() = 0;

protected:
    ~CloudBoxIndexViewProtocol() = default;
};

class CloudBoxIndexView : public UIView, public CloudBaseReqProtocol {
public:
    static constexpr CGSize kCapacitySize{280, 296};
    static constexpr CGFloat kRingRadius = 100;
    static constexpr CGFloat kRingWidth = 42;

    UIView* initWithFrame(CGRect frame) override;
    ~CloudBoxIndexView() override;

    template <class T>
    void setDelegate(T* delegate) {
        m_delegate = fnd::WeakProtocol<CloudBoxIndexViewProtocol>(delegate);
    }

    // The box's "cap_total" and "cap_free": decimal gigabytes followed by "G".
    void setTotalCapacityFreeCapacity(const std::string& total, const std::string& free);
    // The permission read from the box: moves the switch without sending anything.
    void setCloudDiskAccessState(bool enabled);
    void cloudDiskStatusChanged(NSNotification* note);
    void loadNoDiskView();
    void removeNoDiskView();
    void cloudBoxAccessSwitch(NSObject* sender);
    void cloudDiskOpenOrCloseReq(bool enable);
    void setCloudDiskEnable(bool enabled);
    void buttonAction(NSObject* sender);

    void httpRespWithReqObjResponseObj(CloudBaseReq* request, const Json::Value&) override;
    void httpReqErrorErrorCodeErrorMessage(CloudBaseReq*, int64_t,
                                           const std::string& message) override;
    void httpNetworkError(CloudBaseReq*) override;
    // The permission request refused for an expired token: its spinner ends; the switch stays
    // until the owner has renewed the login and calls revertIfRefusedForToken.
    void tokenRefusedRequest(CloudBaseReq* request) override;
    // Back to what the box last confirmed if a refused token left the switch moved; true then.
    bool revertIfRefusedForToken();

    UISwitch* cloudBoxAccessSwitch() const { return m_cloudBoxAccessSwitch.get(); }
    UILabel* usedCapacityLbl() const { return m_usedCapacityLbl.get(); }
    UILabel* totalCapacityLbl() const { return m_totalCapacityLbl.get(); }
    UILabel* cloudDiskEnableHint() const { return m_cloudDiskEnableHint.get(); }
    UIImageView* capacityImgView() const { return m_capacityImgView.get(); }
    UIView* capacityBkImgView() const { return m_capacityBkImgView.get(); }
    UIView* ringHolder() const { return m_ringHolder.get(); }
    UIView* noDiskView() const { return m_noDiskView.get(); }
    UIView* funcView() const { return m_funcView.get(); }
    UIButton* accountMgrBtn() const { return m_accountMgrBtn.get(); }
    UIButton* storageMgrBtn() const { return m_storageMgrBtn.get(); }
    // The used share of the ring shown, once a capacity was shown.
    std::optional<double> usedShare() const { return m_usedShare; }

private:
    void buildTopBand();
    void buildFuncBand();
    fnd::Ref<UIView> buildCapacityBkImgView();
    fnd::Ref<UIView> buildCapacityInfoView();
    void buildBottomBand();
    void setButtonsEnabled(bool enabled);
    // A failed permission request: back to what the box last confirmed.
    void revertAccess();

    fnd::Ref<UIView> m_topView;
    fnd::Ref<UIView> m_funcView;
    fnd::Ref<UIView> m_bottomView;
    fnd::Ref<UIView> m_noDiskView;
    fnd::Ref<UIView> m_capacityBkImgView;
    fnd::Ref<UIView> m_ringHolder;  // draws the ring over the background
    fnd::Ref<UIImageView> m_capacityImgView;
    fnd::Ref<UISwitch> m_cloudBoxAccessSwitch;
    fnd::Ref<UIButton> m_accountMgrBtn;
    fnd::Ref<UIButton> m_storageMgrBtn;
    fnd::Ref<UILabel> m_usedCapacityLbl;
    fnd::Ref<UILabel> m_totalCapacityLbl;
    fnd::Ref<UILabel> m_cloudDiskEnableHint;
    std::optional<double> m_usedShare;
    bool m_confirmedAccess = true;  // the switch starts on
    bool m_refusedForToken = false;
    fnd::WeakProtocol<CloudBoxIndexViewProtocol> m_delegate;
};
