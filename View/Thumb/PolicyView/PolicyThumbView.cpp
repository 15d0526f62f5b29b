#include "View/Thumb/PolicyView/PolicyThumbView.h"

#include "Library/LibComm/TextMarks.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/UIKit/UIKit.h"
#include "View/Thumb/ThumbStyle.h"

std::string PolicyThumbView::applicationsText(const std::vector<fnd::Ref<ApplicationData>>& apps) {
    if (apps.empty()) return {};
    std::string text =
        oc::localizedFormat("frm_policy_app_application_infos", static_cast<long>(apps.size()));
    for (size_t i = 0; i < apps.size(); ++i) {
        // An entry without a name is left out, but not its comma.
        if (!apps[i] || apps[i]->name().empty()) continue;
        if (i > 0) text += ", ";
        text += textmarks::Isolated(apps[i]->name());
    }
    return text;
}

PolicyThumbView* PolicyThumbView::initWithReuseIdentifier(const std::string& identifier) {
    ThumbView::initWithReuseIdentifier(identifier);
    m_arrPolicyTypeStings = {oc::localizedText("btn_open"),
                             oc::localizedText("frm_policy_app_white_policy"),
                             oc::localizedText("frm_policy_app_black_policy")};
    m_headView = fnd::make<BaseImageView>();
    m_headView->initWithFrame(CGRectZero);
    m_currentAppImage = fnd::make<BaseImageView>();
    m_currentAppImage->initWithFrame(CGRectZero);
    m_currentAppImage->setHidden(true);
    for (auto* label :
         {&m_nameLabel, &m_policyTypeLabel, &m_currentAppLabel, &m_openApplicationsLabel}) {
        *label = fnd::make<BaseLabel>();
        (*label)->initWithFrame(CGRectZero);
        (*label)->setTextColor(UIColor::blackColor());
    }
    m_currentAppLabel->setHidden(true);
    // The caption and a long application name each keep a line.
    m_currentAppLabel->setNumberOfLines(2);
    m_currentAppLabel->setLineBreakMode(NSLineBreakByWordWrapping);
    m_openApplicationsLabel->setTextColor(UIColor::darkGrayColor());
    for (UIView* v :
         {static_cast<UIView*>(m_headView.get()), static_cast<UIView*>(m_nameLabel.get()),
          static_cast<UIView*>(m_policyTypeLabel.get()),
          static_cast<UIView*>(m_currentAppLabel.get()),
          static_cast<UIView*>(m_currentAppImage.get()),
          static_cast<UIView*>(m_openApplicationsLabel.get())}) {
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(v);
    }
    m_iconObserver = fnd::make<AppIconObserver>();
    m_iconObserver->initWithImageView(m_currentAppImage.get());
    layoutRow();
    return this;
}

void PolicyThumbView::layoutRow() {
    const bool tablet = thumb::isTablet();
    const uik::MetricsDictionary metrics{{"name", tablet ? 150.0 : 100.0},
                                         {"policy", tablet ? 100.0 : 60.0},
                                         {"current", tablet ? 180.0 : 100.0},
                                         {"before", 10.0}};
    const auto views = UIK_VIEWS(m_headView, m_nameLabel, m_policyTypeLabel, m_currentAppLabel,
                                 m_currentAppImage, m_openApplicationsLabel);
    for (const char* format :
         {"H:|-10-[m_headView(==40)]-10-[m_nameLabel(==name)]-10-[m_policyTypeLabel(==policy)]"
          "-10-[m_currentAppLabel(==current)]-10-[m_currentAppImage(==16)]-before-"
          "[m_openApplicationsLabel]-10-|",
          "V:[m_headView(==40)]", "V:|-0-[m_nameLabel]-0-|", "V:|-0-[m_policyTypeLabel]-0-|",
          "V:|-0-[m_currentAppLabel]-0-|", "V:|-0-[m_openApplicationsLabel]-0-|",
          "V:[m_currentAppImage(==16)]"})
        addConstraints(NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(
            format, 0, metrics, views));
    addConstraint(
        NSLayoutConstraint::constraintWithItemAttributeRelatedByToItemAttributeMultiplierConstant(
            m_headView.get(), NSLayoutAttributeCenterY, NSLayoutRelationEqual, this,
            NSLayoutAttributeCenterY, 1, 0)
            .get());
    addConstraint(
        NSLayoutConstraint::constraintWithItemAttributeRelatedByToItemAttributeMultiplierConstant(
            m_currentAppImage.get(), NSLayoutAttributeCenterY, NSLayoutRelationEqual,
            m_currentAppLabel.get(), NSLayoutAttributeCenterY, 1, 0)
            .get());
}

std::vector<std::string> PolicyThumbView::memberKeys() const {
    auto keys = ThumbView::memberKeys();
    keys.insert(keys.end(), {"ePolicyType", "arrApplications", "currentApp"});
    return keys;
}

void PolicyThumbView::setMemberInfo(MemberInfo* member) {
    ThumbView::setMemberInfo(member);
    m_nameLabel->setText(member ? member->defaultName() : "");
    setHeadImage();
    setPolicyString();
    setApplications();
    setCurrentApplication();
}

void PolicyThumbView::memberKeyChanged(const std::string& key) {
    if (key == "ePolicyType")
        setPolicyString();
    else if (key == "arrApplications")
        setApplications();
    else if (key == "currentApp")
        setCurrentApplication();
}

void PolicyThumbView::memberStateChanged() { setHeadImage(); }

void PolicyThumbView::memberLoggedIn(bool) {
    setHeadImage();
    setPolicyString();
    setApplications();
    setCurrentApplication();
}

void PolicyThumbView::memberUserNameChanged(const std::string& name) { m_nameLabel->setText(name); }

void PolicyThumbView::setHeadImage() {
    MemberInfo* m = memberInfo();
    fnd::Ref<UIImage> head;
    if (m && m->bLoggedIn()) {
        head = functionIcon();
        if (!head) head = UIImage::imageNamed("registerstudent_member_student_online.png");
    } else {
        head = UIImage::imageNamed("registerstudent_member_student_offline.png");
    }
    m_headView->setImage(head);
}

// The type is one of the three; anything else shows no text rather than reading past them.
void PolicyThumbView::setPolicyString() {
    MemberInfo* m = memberInfo();
    const uint64_t type = m ? m->ePolicyType() : 0;
    m_policyTypeLabel->setText(type < m_arrPolicyTypeStings.size() ? m_arrPolicyTypeStings[type]
                                                                   : std::string());
}

void PolicyThumbView::setApplications() {
    MemberInfo* m = memberInfo();
    m_openApplicationsLabel->setText(m ? applicationsText(m->arrApplications()) : "");
}

void PolicyThumbView::setCurrentApplication() {
    MemberInfo* m = memberInfo();
    ApplicationData* current = m ? m->currentApp().get() : nullptr;
    // Named: an application without an icon (or one still on its way) must still show.
    if (current)
        m_currentAppLabel->setText(
            current->name().empty()
                ? oc::localizedText("frm_policy_app_current_application")
                : oc::localizedFormat("frm_policy_app_current_application_named",
                                      textmarks::Isolated(current->name())));
    m_currentAppLabel->setHidden(!current);
    m_currentAppImage->setHidden(!current);
    setCurrentApplicationImage(current);
}

void PolicyThumbView::setCurrentApplicationImage(ApplicationData* application) {
    m_iconObserver->setApplicationData(application);
}
