#include "View/Cloud/CloudBoxIndexView.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <optional>
#include <system_error>

#include "Library/LibCloud/BoxAccountRequests.h"
#include "Library/LibCloud/CommonUtils.h"
#include "Library/LibCloud/DataCenter.h"
#include "Library/LibCloud/QZHttpRequest.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Core/UIWindow.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"
#include "View/Cloud/CloudCardParts.h"
#include "View/Cloud/CommonUtilsUI.h"

namespace {

constexpr uint32_t kBoxLineRGB = 0xEAEAEA;
constexpr uint32_t kBoxOpenRGB = 0x2689E4;
constexpr uint32_t kBoxClosedRGB = 0xFAA53A;
constexpr CGFloat kBoxCorner = 16;
constexpr CGFloat kBoxTopShare = 0.12;
constexpr CGFloat kBoxBottomShare = 0.13;
constexpr CGFloat kBoxInset = 10;
constexpr CGFloat kBoxTextSize = 18;
constexpr CGFloat kBoxUsedSize = 40;
constexpr CGFloat kBoxTotalSize = 24;
constexpr CGFloat kBoxTotalHeight = 30;
constexpr CGFloat kBoxUnitSize = 20;
constexpr CGFloat kBoxInfoSide = 200;
constexpr CGFloat kBoxInfoLineShare = 0.6;
// Hundredths of a gigabyte above this are no disk's: a total beyond it reads as none.
constexpr double kBoxMostHundredths = 1e15;

// The part before the first "G", read as a decimal number with a point whatever the locale,
// in whole hundredths; 0 for no number.
int64_t hundredthsOfGigabytes(const std::string& text) {
    const std::string number = text.substr(0, text.find('G'));
    const char* first = number.data();
    const char* last = first + number.size();
    while (first != last && (*first == ' ' || *first == '\t')) ++first;
    if (first != last && *first == '+') ++first;
    double parsed = 0;
    if (std::from_chars(first, last, parsed).ec != std::errc()) return 0;
    const double value = parsed * 100;
    if (!std::isfinite(value) || std::fabs(value) > kBoxMostHundredths) return 0;
    return static_cast<int64_t>(value);
}

// The capacity ring: the used share from the top clockwise in blue, the free share in grey;
// all blue until a capacity is known.
class CapacityRingView : public UIView {
public:
    void showUsedShare(double share) {
        m_usedShare = share;
        setNeedsDisplay();
    }
    void drawRect(CGRect) override {
        CGContext* c = UIGraphicsGetCurrentContext();
        if (!c) return;
        const CGFloat x = CloudBoxIndexView::kCapacitySize.width / 2;
        const CGFloat y = CloudBoxIndexView::kCapacitySize.height / 2;
        const double top = -std::numbers::pi / 2;
        c->setLineWidth(CloudBoxIndexView::kRingWidth);
        stroke(c, x, y, top, 3 * std::numbers::pi / 2, kBoxOpenRGB);
        if (m_usedShare)
            stroke(c, x, y, top + 2 * std::numbers::pi * *m_usedShare, top + 2 * std::numbers::pi,
                   kBoxLineRGB);
    }

private:
    static void stroke(CGContext* c, CGFloat x, CGFloat y, double from, double to, uint32_t rgb) {
        if (to <= from) return;
        c->setStrokeColorWithColor(CommonUtilsUI::colorWithRGB(rgb).get());
        c->beginPath();
        c->addArc(x, y, CloudBoxIndexView::kRingRadius, from, to, true);
        c->strokePath();
    }
    std::optional<double> m_usedShare;
};

UIView* keyWindowView() { return UIWindow::keyWindow(); }

}  // namespace

UIView* CloudBoxIndexView::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    setBackgroundColor(UIColor::whiteColor());
    layer()->setCornerRadius(kBoxCorner);
    buildTopBand();
    auto topLine = CloudCardParts::line();
    addSubview(topLine.get());
    buildFuncBand();
    auto bottomLine = CloudCardParts::line();
    addSubview(bottomLine.get());
    buildBottomBand();
    uik::makeConstraints(m_topView.get(), [this](uik::ConstraintMaker& make) {
        make.left().top().right().equalTo(this);
        make.height().equalTo(heightAnchor()).multipliedBy(kBoxTopShare);
    });
    uik::makeConstraints(topLine.get(), [this](uik::ConstraintMaker& make) {
        make.left().right().equalTo(this);
        make.height().equalTo(1);
        make.bottom().equalTo(m_topView->bottomAnchor());
    });
    uik::makeConstraints(m_funcView.get(), [this](uik::ConstraintMaker& make) {
        make.left().right().equalTo(this);
        make.top().equalTo(m_topView->bottomAnchor());
        make.bottom().equalTo(m_bottomView->topAnchor());
    });
    uik::makeConstraints(bottomLine.get(), [this](uik::ConstraintMaker& make) {
        make.left().right().equalTo(this);
        make.height().equalTo(1);
        make.bottom().equalTo(m_funcView->bottomAnchor());
    });
    uik::makeConstraints(m_bottomView.get(), [this](uik::ConstraintMaker& make) {
        make.left().bottom().right().equalTo(this);
        make.height().equalTo(heightAnchor()).multipliedBy(kBoxBottomShare);
    });
    cloudDiskStatusChanged(nullptr);
    NSNotificationCenter::defaultCenter().addObserverSelectorNameObject(
        this, &CloudBoxIndexView::cloudDiskStatusChanged, kCloudDiskStatusChangedNoti);
    return this;
}

CloudBoxIndexView::~CloudBoxIndexView() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
    QZHttpRequest::sharedInstance().removeDelegateForReqBody(this);
}

void CloudBoxIndexView::buildTopBand() {
    m_cloudBoxAccessSwitch = fnd::make<UISwitch>();
    m_cloudBoxAccessSwitch->initWithFrame(CGRectZero);
    m_cloudBoxAccessSwitch->setOn(true);
    m_cloudBoxAccessSwitch->addTargetActionForControlEvents(
        this, &CloudBoxIndexView::cloudBoxAccessSwitch, UIControlEventValueChanged);
    m_topView = CloudCardParts::captionBand("connectToCloudBox", m_cloudBoxAccessSwitch.get());
    addSubview(m_topView.get());
}

fnd::Ref<UIView> CloudBoxIndexView::buildCapacityBkImgView() {
    auto box = fnd::make<UIView>();
    box->initWithFrame({CGPointZero, kCapacitySize});
    auto background = fnd::make<UIImageView>();
    background->initWithImage(CommonUtilsUI::getImgFromBundleWithName("diskCapacity_bk"));
    box->addSubview(background.get());
    // The rings sit on a clear view of their own: a view's subviews paint over its layers.
    m_ringHolder = fnd::make<CapacityRingView>();
    m_ringHolder->initWithFrame({CGPointZero, kCapacitySize});
    m_ringHolder->setOpaque(false);
    m_ringHolder->setBackgroundColor(UIColor::clearColor());
    box->addSubview(m_ringHolder.get());
    m_capacityImgView = fnd::make<UIImageView>();
    m_capacityImgView->initWithImage(CommonUtilsUI::getImgFromBundleWithName(
        m_cloudBoxAccessSwitch->isOn() ? "diskAccessAvailable" : "diskAccessDisavailable"));
    box->addSubview(m_capacityImgView.get());
    UIView* b = box.get();
    uik::makeConstraints(background.get(),
                         [b](uik::ConstraintMaker& make) { make.center().equalTo(b); });
    uik::makeConstraints(m_ringHolder.get(),
                         [b](uik::ConstraintMaker& make) { make.edges().equalTo(b); });
    uik::makeConstraints(m_capacityImgView.get(), [&background](uik::ConstraintMaker& make) {
        make.center().equalTo(background.get());
    });
    return box;
}

fnd::Ref<UIView> CloudBoxIndexView::buildCapacityInfoView() {
    auto block = fnd::make<UIView>();
    block->initWithFrame(CGRectZero);
    m_usedCapacityLbl = CloudCardParts::label("0", UIFont::boldSystemFontOfSize(kBoxUsedSize),
                                              CommonUtilsUI::colorWithRGB(kBoxOpenRGB));
    m_totalCapacityLbl = CloudCardParts::label("0", UIFont::boldSystemFontOfSize(kBoxTotalSize),
                                               UIColor::lightGrayColor());
    auto unit = CloudCardParts::label("GB", UIFont::systemFontOfSize(kBoxUnitSize),
                                      UIColor::lightGrayColor());
    auto line = CloudCardParts::line();
    UIView* b = block.get();
    for (UIView* part :
         {static_cast<UIView*>(m_usedCapacityLbl.get()), line.get(),
          static_cast<UIView*>(m_totalCapacityLbl.get()), static_cast<UIView*>(unit.get())})
        b->addSubview(part);
    uik::makeConstraints(m_usedCapacityLbl.get(), [b](uik::ConstraintMaker& make) {
        make.left().right().equalTo(b);
        make.bottom().equalTo(b->centerYAnchor());
    });
    uik::makeConstraints(line.get(), [b](uik::ConstraintMaker& make) {
        make.center().equalTo(b);
        make.height().equalTo(1);
        make.width().equalTo(b->widthAnchor()).multipliedBy(kBoxInfoLineShare);
    });
    uik::makeConstraints(m_totalCapacityLbl.get(), [b](uik::ConstraintMaker& make) {
        make.left().right().equalTo(b);
        make.top().equalTo(b->centerYAnchor()).offset(kBoxInset);
        make.height().equalTo(kBoxTotalHeight);
    });
    UILabel* total = m_totalCapacityLbl.get();
    uik::makeConstraints(unit.get(), [b, total](uik::ConstraintMaker& make) {
        make.left().right().equalTo(b);
        make.top().equalTo(total->bottomAnchor());
    });
    return block;
}

void CloudBoxIndexView::buildFuncBand() {
    m_funcView = fnd::make<UIView>();
    m_funcView->initWithFrame(CGRectZero);
    addSubview(m_funcView.get());
    UIView* band = m_funcView.get();
    m_capacityBkImgView = buildCapacityBkImgView();
    auto info = buildCapacityInfoView();
    const bool on = m_cloudBoxAccessSwitch->isOn();
    m_cloudDiskEnableHint = CloudCardParts::label(
        CommonUtils::cirraneText(on ? "cloudDiskAccessOpen" : "cloudDiskAccessClose"),
        UIFont::systemFontOfSize(kBoxTextSize),
        on ? UIColor::lightGrayColor() : CommonUtilsUI::colorWithRGB(kBoxClosedRGB));
    for (UIView* part :
         {m_capacityBkImgView.get(), info.get(), static_cast<UIView*>(m_cloudDiskEnableHint.get())})
        band->addSubview(part);
    uik::makeConstraints(m_capacityBkImgView.get(), [band](uik::ConstraintMaker& make) {
        make.center().equalTo(band);
        make.size().equalTo(kCapacitySize);
    });
    uik::makeConstraints(info.get(), [band](uik::ConstraintMaker& make) {
        make.center().equalTo(band);
        make.size().equalTo(CGSizeMake(kBoxInfoSide, kBoxInfoSide));
    });
    UIView* ring = m_capacityBkImgView.get();
    uik::makeConstraints(m_cloudDiskEnableHint.get(), [band, ring](uik::ConstraintMaker& make) {
        make.left().right().equalTo(ring);
        make.top().equalTo(ring->bottomAnchor());
        make.bottom().equalTo(band);
    });
}

void CloudBoxIndexView::buildBottomBand() {
    m_bottomView = fnd::make<UIView>();
    m_bottomView->initWithFrame(CGRectZero);
    addSubview(m_bottomView.get());
    UIView* band = m_bottomView.get();
    auto button = [this](const char* key) {
        auto b = CloudCardParts::actionButton(key);
        b->addTargetActionForControlEvents(this, &CloudBoxIndexView::buttonAction,
                                           UIControlEventTouchUpInside);
        return b;
    };
    m_accountMgrBtn = button("accountMgr");
    m_storageMgrBtn = button("storageBox");
    band->addSubview(m_accountMgrBtn.get());
    band->addSubview(m_storageMgrBtn.get());
    uik::makeConstraints(m_accountMgrBtn.get(), [band](uik::ConstraintMaker& make) {
        make.top().equalTo(band).offset(kBoxInset);
        make.bottom().equalTo(band).offset(-kBoxInset);
        make.left().equalTo(band).offset(kBoxInset);
        make.right().equalTo(band->centerXAnchor()).offset(-kBoxInset);
    });
    uik::makeConstraints(m_storageMgrBtn.get(), [band](uik::ConstraintMaker& make) {
        make.top().equalTo(band).offset(kBoxInset);
        make.bottom().equalTo(band).offset(-kBoxInset);
        make.left().equalTo(band->centerXAnchor()).offset(kBoxInset);
        make.right().equalTo(band).offset(-kBoxInset);
    });
}

void CloudBoxIndexView::setTotalCapacityFreeCapacity(const std::string& total,
                                                     const std::string& free) {
    const int64_t t = hundredthsOfGigabytes(total);
    const int64_t f = hundredthsOfGigabytes(free);
    if (t <= 0) return;
    int64_t used = t - f;
    std::string usedText = "0";
    if (used < 0) {
        used = 0;
    } else if (used % 100 == 0) {
        usedText = std::to_string(used / 100);
    } else {
        char text[48];
        std::snprintf(text, sizeof text, "%lld.%02lld", static_cast<long long>(used / 100),
                      static_cast<long long>(used % 100));
        usedText = text;
    }
    m_usedCapacityLbl->setText(usedText);
    m_totalCapacityLbl->setText(total.substr(0, total.find('G')));
    // A newer capacity replaces the shown share.
    m_usedShare = static_cast<double>(used) / static_cast<double>(t);
    static_cast<CapacityRingView*>(m_ringHolder.get())->showUsedShare(*m_usedShare);
}

void CloudBoxIndexView::setCloudDiskAccessState(bool enabled) {
    m_confirmedAccess = enabled;
    m_cloudBoxAccessSwitch->setOn(enabled);
    setCloudDiskEnable(enabled);
}

void CloudBoxIndexView::setButtonsEnabled(bool enabled) {
    for (UIButton* b : {m_accountMgrBtn.get(), m_storageMgrBtn.get()})
        CloudCardParts::setActionEnabled(b, enabled);
}

void CloudBoxIndexView::cloudDiskStatusChanged(NSNotification*) {
    if (!DataCenter::sharedInstance().isDiskExist()) {
        loadNoDiskView();
        return;
    }
    removeNoDiskView();
    m_cloudBoxAccessSwitch->setHidden(false);
    m_funcView->setHidden(false);
    setButtonsEnabled(true);
}

void CloudBoxIndexView::loadNoDiskView() {
    removeNoDiskView();
    m_cloudBoxAccessSwitch->setHidden(true);
    m_funcView->setHidden(true);
    setButtonsEnabled(false);
    m_noDiskView = CloudCardParts::notice("noDisk", "noCloudDisk", "noCloudDiskHint", 0);
    addSubview(m_noDiskView.get());
    uik::makeConstraints(m_noDiskView.get(), [this](uik::ConstraintMaker& make) {
        make.left().right().equalTo(this);
        make.top().equalTo(m_topView->bottomAnchor());
        make.bottom().equalTo(m_bottomView->topAnchor());
    });
}

void CloudBoxIndexView::removeNoDiskView() {
    if (!m_noDiskView) return;
    m_noDiskView->removeFromSuperview();
    m_noDiskView = nullptr;
}

void CloudBoxIndexView::cloudBoxAccessSwitch(NSObject*) {
    cloudDiskOpenOrCloseReq(m_cloudBoxAccessSwitch->isOn());
}

void CloudBoxIndexView::cloudDiskOpenOrCloseReq(bool enable) {
    auto request = std::make_shared<SetCloudDiskStatusReq>();
    request->delegate = this;
    request->bEnable = enable;
    QZHttpRequest::sharedInstance().sendReqWithBody(request);
    CommonUtilsUI::showActivityIndicator(keyWindowView());
}

void CloudBoxIndexView::setCloudDiskEnable(bool enabled) {
    m_capacityImgView->setImage(CommonUtilsUI::getImgFromBundleWithName(
        enabled ? "diskAccessAvailable" : "diskAccessDisavailable"));
    m_cloudDiskEnableHint->setText(
        CommonUtils::cirraneText(enabled ? "cloudDiskAccessOpen" : "cloudDiskAccessClose"));
    m_cloudDiskEnableHint->setTextColor(enabled ? UIColor::lightGrayColor()
                                                : CommonUtilsUI::colorWithRGB(kBoxClosedRGB));
    m_usedCapacityLbl->setTextColor(
        CommonUtilsUI::colorWithRGB(enabled ? kBoxOpenRGB : kBoxClosedRGB));
}

void CloudBoxIndexView::buttonAction(NSObject* sender) {
    const fnd::Ref<NSObject> keep = m_delegate.lockObject();
    CloudBoxIndexViewProtocol* delegate = m_delegate.get();
    if (!delegate) return;
    if (sender == m_accountMgrBtn.get())
        delegate->gotoAccountMgrView();
    else if (sender == m_storageMgrBtn.get())
        delegate->gotoStorageMgrView();
}

void CloudBoxIndexView::httpRespWithReqObjResponseObj(CloudBaseReq* request, const Json::Value&) {
    CommonUtilsUI::hideActivityIndicator(keyWindowView());
    if (auto* access = dynamic_cast<SetCloudDiskStatusReq*>(request)) {
        m_confirmedAccess = access->bEnable;
        setCloudDiskEnable(access->bEnable);
    }
}

void CloudBoxIndexView::revertAccess() {
    m_cloudBoxAccessSwitch->setOnAnimated(m_confirmedAccess, true);
    setCloudDiskEnable(m_confirmedAccess);
}

void CloudBoxIndexView::httpReqErrorErrorCodeErrorMessage(CloudBaseReq*, int64_t,
                                                          const std::string& message) {
    CommonUtilsUI::hideActivityIndicator(keyWindowView());
    revertAccess();
    CommonUtilsUI::showTipMessage(message);
}

void CloudBoxIndexView::httpNetworkError(CloudBaseReq*) {
    CommonUtilsUI::hideActivityIndicator(keyWindowView());
    revertAccess();
    CommonUtilsUI::showTipMessage(CommonUtils::cirraneText("plsCheckNetwork"));
}

void CloudBoxIndexView::tokenRefusedRequest(CloudBaseReq* request) {
    CommonUtilsUI::hideActivityIndicator(keyWindowView());
    if (dynamic_cast<SetCloudDiskStatusReq*>(request)) m_refusedForToken = true;
}

bool CloudBoxIndexView::revertIfRefusedForToken() {
    if (!m_refusedForToken) return false;
    m_refusedForToken = false;
    revertAccess();
    return true;
}
