// FollowDeviceAddView: the picker of the follow strategy: the online devices (the teacher's own
// excluded) as cards, one selectable at a time, under a prompt and a confirm button that hands
// the chosen device's name and MAC address to the delegate, the hub. It neither sends nor
// closes itself. Made with fnd::make, then init. Main thread only.
#pragma once

#include <cstdint>

#include "View/Cloud/UnlimitedDeviceAddView.h"

class FollowDeviceAddView : public UnlimitedDeviceAddView {
public:
    FollowDeviceAddView* init() override;
    void initTopBar() override;
    void loadFuncView() override;
    void showFuncBtnWithTypeSelectedCount(int64_t type, int64_t count) override;
    void finishAction(NSObject* sender);

    UILabel* followDeviceHintLbl() const { return m_followDeviceHintLbl.get(); }
    QZButton* finishBtn() const { return m_finishBtn.get(); }

private:
    fnd::Ref<UILabel> m_followDeviceHintLbl;
    fnd::Ref<QZButton> m_finishBtn;
};
