// UnlimitedDeviceAddView: the base of the device pickers. It is the device manager's grid,
// groups, cards and selection under a top bar of its own that counts the selected devices, with
// none of the manager's function buttons; a subclass adds its own and hands the choice to the
// delegate. A list change a subclass sends with the picker as its delegate closes the picker
// when it ends: taken (the delegate hears it), refused or lost (a tip says why). Made with
// fnd::make, then init. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "View/Cloud/DeviceManagerView.h"

// Optional: the default hears nothing.
class UnlimitedDeviceAddViewProtocol {
public:
    // A list change the picker sent was taken by the box; the picker has closed.
    virtual void optionSuccess() {}
    // The device chosen in the picker.
    virtual void selectedItemNameMac(const OptText&, const OptText&) {}

protected:
    ~UnlimitedDeviceAddViewProtocol() = default;
};

class UnlimitedDeviceAddView : public DeviceManagerView {
public:
    UnlimitedDeviceAddView* init() override;
    virtual void initTopBar();
    virtual void loadFuncView() {}
    // The manager's function buttons never show in a picker.
    void addBtnToFunctionViewWithType(int64_t) override {}
    void showFuncBtnWithTypeSelectedCount(int64_t type, int64_t count) override;

    template <class T>
    void setDelegate(T* delegate) {
        m_delegate = fnd::WeakProtocol<UnlimitedDeviceAddViewProtocol>(delegate);
    }
    UnlimitedDeviceAddViewProtocol* delegate() const { return m_delegate.get(); }

    // Answers to a request sent with the picker as its delegate.
    void httpRespWithReqObjResponseObj(CloudBaseReq* request, const Json::Value& answer) override;
    void httpReqErrorErrorCodeErrorMessage(CloudBaseReq* request, int64_t code,
                                           const std::string& message) override;
    void httpNetworkError(CloudBaseReq* request) override;

    UILabel* hasSelected() const { return m_hasSelected.get(); }
    UILabel* countLbl() const { return m_countLbl.get(); }
    UILabel* unitLbl() const { return m_unitLbl.get(); }

protected:
    // Empties the top bar and its function area.
    void clearTopBar();
    // The function area back over the bar's right half.
    void placeFunctionArea();
    // A bold 34-point label of the bar, vertically centred.
    fnd::Ref<UILabel> barLabel(const std::string& text, uint32_t rgb);

private:
    fnd::Ref<UILabel> m_hasSelected;
    fnd::Ref<UILabel> m_countLbl;
    fnd::Ref<UILabel> m_unitLbl;
    fnd::WeakProtocol<UnlimitedDeviceAddViewProtocol> m_delegate;
};
