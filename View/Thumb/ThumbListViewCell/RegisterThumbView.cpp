#include "View/Thumb/ThumbListViewCell/RegisterThumbView.h"

#include <algorithm>

#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/UIKit/UIKit.h"

namespace {
constexpr CGFloat kHead = 32, kGap = 10, kLineHeight = 24;
}  // namespace

std::string RegisterThumbView::timeText(const std::string& captionKey, const std::string& date) {
    if (date.empty()) return {};
    return oc::localizedText(captionKey) + ": " + date;
}

RegisterThumbView* RegisterThumbView::initWithReuseIdentifier(const std::string& identifier) {
    ThumbView::initWithReuseIdentifier(identifier);
    m_headImageView = fnd::make<BaseImageView>();
    m_headImageView->initWithFrame(CGRectZero);
    addSubview(m_headImageView.get());
    m_nameLabel = fnd::make<NameLabel>();
    for (auto* label :
         {&m_classLable, &m_studentIdLabel, &m_loginTimeLabel, &m_registerTimeLable}) {
        *label = fnd::make<BaseLabel>();
        (*label)->setTextColor(UIColor::darkGrayColor());
    }
    for (BaseLabel* label :
         {static_cast<BaseLabel*>(m_nameLabel.get()), m_classLable.get(), m_studentIdLabel.get(),
          m_loginTimeLabel.get(), m_registerTimeLable.get()}) {
        label->initWithFrame(CGRectZero);
        label->setTextAlignment(NSTextAlignmentLeft);
        label->setFont(UIFont::systemFontOfSize(15));
        addSubview(label);
    }
    return this;
}

// Head at the left; right of it the name, then class and ID, then the two times; the middle row
// takes what is left, so a 50-high row shows only the name and the times.
void RegisterThumbView::layoutSubviews() {
    ThumbView::layoutSubviews();
    const CGSize size = bounds().size;
    m_headImageView->setFrame({{kGap, (size.height - kHead) / 2}, {kHead, kHead}});
    const CGFloat x = kGap + kHead + kGap;
    const CGFloat width = std::max<CGFloat>(0, size.width - x - kGap);
    const CGFloat half = std::max<CGFloat>(0, (width - kGap) / 2);
    const CGFloat middle = std::max<CGFloat>(0, size.height - 2 * kLineHeight);
    m_nameLabel->setFrame({{x, 0}, {width, kLineHeight}});
    m_classLable->setFrame({{x, kLineHeight}, {half, middle}});
    m_studentIdLabel->setFrame({{x + half + kGap, kLineHeight}, {half, middle}});
    const CGFloat y = kLineHeight + middle;
    m_loginTimeLabel->setFrame({{x, y}, {half, kLineHeight}});
    m_registerTimeLable->setFrame({{x + half + kGap, y}, {half, kLineHeight}});
    m_classLable->setHidden(middle < 1);
    m_studentIdLabel->setHidden(middle < 1);
}

void RegisterThumbView::setMemberInfo(MemberInfo* member) {
    ThumbView::setMemberInfo(member);
    m_nameLabel->setText(member ? member->defaultName() : "");
    setHeadImage();
    setLoginTime();
    setRegisterInfo();
}

void RegisterThumbView::memberLoggedIn(bool) {
    setHeadImage();
    setLoginTime();
}

void RegisterThumbView::memberUserNameChanged(const std::string& name) {
    m_nameLabel->setText(name);
}

void RegisterThumbView::setHeadImage() {
    MemberInfo* m = memberInfo();
    m_headImageView->setImage(
        UIImage::imageNamed(m && m->bLoggedIn() ? "registerstudent_member_student_online.png"
                                                : "registerstudent_member_student_offline.png"));
}

void RegisterThumbView::setLoginTime() {
    MemberInfo* m = memberInfo();
    m_loginTimeLabel->setText(m && m->bLoggedIn()
                                  ? timeText("frm_registerstudent_login_time", m->loginTimeString())
                                  : "");
}

void RegisterThumbView::setRegisterInfo() {
    MemberInfo* m = memberInfo();
    RegisterInfo* info = m && m->bRegistered() ? m->registerInfo().get() : nullptr;
    m_classLable->setText(info ? info->className() : "");
    m_studentIdLabel->setText(info ? info->studentId() : "");
    m_registerTimeLable->setText(
        info ? timeText("frm_registerstudent_register_time", info->registerTimeString()) : "");
}
