#include "View/Thumb/ThumbListViewCell/MonitorThumbView.h"

#include "Library/LibOcNetworkDataModel/MemberInfo.h"
#include "Library/LibOcUtils/OrvPreferences.h"
#include "Platform/UIKit/UIKit.h"
#include "View/Thumb/ThumbStyle.h"

namespace {
constexpr CGFloat kInset = 8, kNameHeight = 20, kIcon = 40, kCheck = 24, kCorner = 6;
constexpr CGFloat kBatteryWidth = 12, kBatteryHeight = 20;
constexpr CGFloat kSilentAlpha = 0.35;
constexpr const char* kSilentIcon = "thumb_silent.png";
}  // namespace

std::string MonitorThumbView::batteryIconName(bool loggedIn, uint32_t battery, bool showAlways,
                                              int threshold) {
    if (!loggedIn) return {};
    const auto level = MemberInfo::batteryPercent(battery);
    if (!level) return {};  // an impossible level: no figure at all
    const uint32_t percent = *level, status = battery & 0xFFFF;
    if (!showAlways && static_cast<int64_t>(percent) >= threshold) return {};
    if (status == 1) return "battery_charging.png";
    if (percent >= 76) return "battery_full.png";
    if (percent >= 31) return "battery_middle.png";
    return "battery_low.png";
}

MonitorThumbView* MonitorThumbView::initWithReuseIdentifier(const std::string& identifier) {
    ThumbView::initWithReuseIdentifier(identifier);
    auto image = [](fnd::Ref<BaseImageView>& view) {
        view = fnd::make<BaseImageView>();
        view->initWithFrame(CGRectZero);
    };
    image(m_thumbBgView);
    image(m_flagIconView);
    image(m_thumbImageView);
    image(m_batteryIcon);
    m_flagIconView->setHidden(true);
    m_thumbImageView->setContentMode(UIViewContentModeScaleToFill);
    m_batteryIcon->setBackgroundColor(UIColor::clearColor());
    m_batteryIcon->setUserInteractionEnabled(false);
    m_nameLabel = fnd::make<NameLabel>();
    m_nameLabel->initWithFrame(CGRectZero);
    m_nameLabel->setTextAlignment(NSTextAlignmentCenter);
    m_nameLabel->setFont(UIFont::systemFontOfSize(15));
    m_multipleButton = BaseButton::button();
    m_multipleButton->setEnabled(false);  // shows the selection; the cell takes the touch
    m_multipleButton->setImageForState(UIImage::imageNamed("btn_multiselect_checkbox_off.png"),
                                       UIControlStateNormal);
    m_multipleButton->setImageForState(UIImage::imageNamed("btn_multiselect_checkbox_on.png"),
                                       UIControlStateSelected | UIControlStateDisabled);
    m_multipleButton->setHidden(true);
    setBackground("thumbDefaultBg.png");
    for (UIView* v : std::initializer_list<UIView*>{m_thumbBgView.get(), m_flagIconView.get(),
                                                    m_thumbImageView.get(), m_nameLabel.get(),
                                                    m_multipleButton.get(), m_batteryIcon.get()})
        addSubview(v);
    return this;
}

void MonitorThumbView::layoutSubviews() {
    ThumbView::layoutSubviews();
    const CGSize size = bounds().size;
    const CGFloat bgHeight = std::max<CGFloat>(0, size.height - kNameHeight);
    m_thumbBgView->setFrame({{0, 0}, {size.width, bgHeight}});
    m_thumbImageView->setFrame({{kInset, kInset},
                                {std::max<CGFloat>(0, size.width - 2 * kInset),
                                 std::max<CGFloat>(0, bgHeight - 2 * kInset)}});
    m_flagIconView->setFrame({{(size.width - kIcon) / 2, (bgHeight - kIcon) / 2}, {kIcon, kIcon}});
    m_nameLabel->setFrame({{0, bgHeight}, {size.width, kNameHeight}});
    m_multipleButton->setFrame({{size.width - kCorner - kCheck, kCorner}, {kCheck, kCheck}});
    m_batteryIcon->setFrame(
        {{size.width - kCorner - kBatteryWidth, bgHeight - kCorner - kBatteryHeight},
         {kBatteryWidth, kBatteryHeight}});
}

void MonitorThumbView::setBackground(const char* name) {
    if (m_backgroundName == name) return;
    m_backgroundName = name;
    m_thumbBgView->setImage(thumb::stretchable(name, 10));
}

void MonitorThumbView::setMemberInfo(MemberInfo* member) {
    ThumbView::setMemberInfo(member);
    if (!member) return;
    m_nameLabel->setText(member->defaultName());
    m_multipleButton->setSelected(member->bSelected());
    setThumb();
    setBatteryIcon();
}

std::vector<std::string> MonitorThumbView::memberKeys() const {
    auto keys = ThumbView::memberKeys();
    keys.push_back("thumbImage");
    keys.push_back("bSelected");
    keys.push_back("bSilent");
    return keys;
}

void MonitorThumbView::memberKeyChanged(const std::string& key) {
    if (key == "thumbImage" || key == "bSilent") {
        setThumb();
    } else if (key == "bSelected") {
        setSelected(memberInfo()->bSelected());
        m_multipleButton->setSelected(memberInfo()->bSelected());
    }
}

void MonitorThumbView::memberLoggedIn(bool) {
    setThumb();
    setBatteryIcon();
}

void MonitorThumbView::memberUserNameChanged(const std::string& name) {
    m_nameLabel->setText(name);
}

void MonitorThumbView::setEditMode(bool on) {
    ThumbView::setEditMode(on);
    m_multipleButton->setHidden(!on);
}

void MonitorThumbView::viewTap() {
    ThumbView::viewTap();
    m_multipleButton->setSelected(isSelected());
}

void MonitorThumbView::setThumbImage(const fnd::Ref<UIImage>& image) {
    m_thumbImageView->setHidden(!image);
    m_thumbImageView->setImage(image);
}

void MonitorThumbView::setThumb() {
    MemberInfo* member = memberInfo();
    if (!member || !member->bLoggedIn()) {
        m_flagIconView->setHidden(true);
        m_flagIconName.clear();
        setBackground("thumbDefaultBg.png");
        setThumbImage(nullptr);
        return;
    }
    // Nothing heard for a while: the last picture, faded, under the sign, and no function badge,
    // as the function the student last reported may have ended with it.
    m_thumbImageView->setAlpha(member->bSilent() ? kSilentAlpha : 1);
    if (member->bSilent()) {
        m_flagIconName = kSilentIcon;
        m_flagIconView->setHidden(false);
        m_flagIconView->setImage(UIImage::imageNamed(m_flagIconName));
        setBackground("thumbDefaultBg.png");
        setThumbImage(member->thumbImage());
        return;
    }
    m_flagIconName = functionIconName(member->nState());
    if (!m_flagIconName.empty()) {
        m_thumbImageView->setHidden(true);
        m_flagIconView->setHidden(false);
        m_flagIconView->setImage(UIImage::imageNamed(m_flagIconName));
        setBackground("thumbIconBg.png");
        return;
    }
    m_flagIconView->setHidden(true);
    setBackground("thumbDefaultBg.png");
    setThumbImage(member->thumbImage());
}

void MonitorThumbView::setBatteryIcon() {
    MemberInfo* member = memberInfo();
    OrvPreferences* prefs = OrvPreferences::shareInstance();
    m_batteryName =
        batteryIconName(member && member->bLoggedIn(), member ? member->battery() : 0,
                        prefs->isBatteryShowAlways() != 0, prefs->batteryShowBelowThresholdNum());
    m_batteryIcon->setImage(m_batteryName.empty() ? nullptr : UIImage::imageNamed(m_batteryName));
}
