#include "View/Cloud/UnlimitedDeviceAddView.h"

#include <vector>

#include "Library/LibCloud/BoxPolicyRequests.h"
#include "Library/LibCloud/CommonUtils.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"
#include "View/Cloud/CommonUtilsUI.h"

namespace {

constexpr CGFloat kPickerLabelGap = 20;

}  // namespace

UnlimitedDeviceAddView* UnlimitedDeviceAddView::init() {
    DeviceManagerView::init();
    clearTopBar();
    initTopBar();
    return this;
}

void UnlimitedDeviceAddView::clearTopBar() {
    // The function area too: a second build of the bar replaces the first.
    for (UIView* holder : {funcBtnView(), topBar()})
        for (const auto& view : std::vector<fnd::Ref<UIView>>(holder->subviews()))
            view->removeFromSuperview();
}

fnd::Ref<UILabel> UnlimitedDeviceAddView::barLabel(const std::string& text, uint32_t rgb) {
    auto label = fnd::make<UILabel>();
    label->initWithFrame(CGRectZero);
    label->setFont(UIFont::boldSystemFontOfSize(kTitleSize));
    label->setTextColor(CommonUtilsUI::colorWithRGB(rgb));
    label->setText(text);
    topBar()->addSubview(label.get());
    UIView* bar = topBar();
    uik::makeConstraints(label.get(),
                         [bar](uik::ConstraintMaker& make) { make.centerY().equalTo(bar); });
    return label;
}

void UnlimitedDeviceAddView::placeFunctionArea() {
    UIView* bar = topBar();
    bar->addSubview(funcBtnView());
    uik::remakeConstraints(funcBtnView(), [bar](uik::ConstraintMaker& make) {
        make.left().equalTo(bar->centerXAnchor());
        make.top().right().bottom().equalTo(bar);
    });
}

void UnlimitedDeviceAddView::initTopBar() {
    m_hasSelected = barLabel(CommonUtils::cirraneText("hasSelected"), kTextRGB);
    m_countLbl = barLabel("0", kCurrentTabRGB);
    m_unitLbl = barLabel(CommonUtils::cirraneText("deviceUnit"), kTextRGB);
    UIView* bar = topBar();
    uik::makeConstraints(m_hasSelected.get(), [bar](uik::ConstraintMaker& make) {
        make.left().equalTo(bar).offset(kTitleLeft);
    });
    uik::makeConstraints(m_countLbl.get(), [this](uik::ConstraintMaker& make) {
        make.left().equalTo(m_hasSelected->rightAnchor()).offset(kPickerLabelGap);
    });
    uik::makeConstraints(m_unitLbl.get(), [this](uik::ConstraintMaker& make) {
        make.left().equalTo(m_countLbl->rightAnchor()).offset(kPickerLabelGap);
    });
    placeFunctionArea();
}

void UnlimitedDeviceAddView::showFuncBtnWithTypeSelectedCount(int64_t, int64_t count) {
    if (m_countLbl) m_countLbl->setText(std::to_string(count));
}

void UnlimitedDeviceAddView::httpRespWithReqObjResponseObj(CloudBaseReq* request,
                                                           const Json::Value&) {
    const fnd::Ref<UIView> keep(this);
    endOverlay(request);
    if (!dynamic_cast<DeviceUnlimitReq*>(request) &&
        !dynamic_cast<DeviceForbidConnectReq*>(request))
        return;
    removeFromSuperview();
    const fnd::Ref<NSObject> keepDelegate = m_delegate.lockObject();
    if (UnlimitedDeviceAddViewProtocol* delegate = m_delegate.get()) delegate->optionSuccess();
}

void UnlimitedDeviceAddView::httpReqErrorErrorCodeErrorMessage(CloudBaseReq* request, int64_t,
                                                               const std::string& message) {
    const fnd::Ref<UIView> keep(this);
    endOverlay(request);
    CommonUtilsUI::showTipMessage(message);
    removeFromSuperview();
}

void UnlimitedDeviceAddView::httpNetworkError(CloudBaseReq* request) {
    const fnd::Ref<UIView> keep(this);
    endOverlay(request);
    CommonUtilsUI::showTipMessage(CommonUtils::cirraneText("plsCheckNetwork"));
    removeFromSuperview();
}
