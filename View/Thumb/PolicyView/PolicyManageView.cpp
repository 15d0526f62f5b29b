#include "View/Thumb/PolicyView/PolicyManageView.h"

#include <algorithm>

#include "Library/LibComm/TextMarks.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/Foundation/KeyValueObserving.h"
#include "Platform/UIKit/UIKit.h"
#include "View/Thumb/PolicyView/PolicyManageAppCell.h"
#include "View/Thumb/PolicyView/PolicyRuleWrite.h"
#include "View/Thumb/PolicyView/PolicyStyle.h"
#include "View/Thumb/ThumbStyle.h"

namespace {
constexpr const char* kArrApplications = "arrApplications";
constexpr CGFloat kChoiceFontSize = 20, kBackFontSize = 20;
constexpr const char* kPolicyTitles[] = {"btn_open", "frm_policy_app_white_policy",
                                         "frm_policy_app_black_policy"};
constexpr const char* kOptionTitles[] = {"frm_policy_app_close_application",
                                         "frm_policy_app_add_to_white_list",
                                         "frm_policy_app_add_to_black_list"};

void addFormat(UIView* host, const std::string& format, const uik::ViewsDictionary& views,
               const uik::MetricsDictionary& metrics = {}) {
    host->addConstraints(NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(
        format, 0, metrics, views));
}

fnd::Ref<NSLayoutConstraint> same(UIView* a, NSLayoutAttribute attribute, UIView* b) {
    return NSLayoutConstraint::
        constraintWithItemAttributeRelatedByToItemAttributeMultiplierConstant(
            a, attribute, NSLayoutRelationEqual, b, attribute, 1, 0);
}
}  // namespace

PolicyManageView::~PolicyManageView() { removeMemberObserver(); }

PolicyManageView* PolicyManageView::initWithFrameClassroom(CGRect frame, Classroom* classroom) {
    CPopupView::initWithFrame(frame);
    m_classroom = classroom;
    m_nPolicyType = 0;
    m_optionBackConstraints.clear();
    m_buttonGroup = fnd::make<CButtonGroup>();
    m_buttonGroup->setDelegate(this);
    createView();
    setCancelItem();
    return this;
}

void PolicyManageView::createView() {
    auto content = fnd::make<BaseView>();
    content->initWithFrame(CGRectZero);
    content->setBackgroundColor(UIColor::whiteColor());
    auto strip = fnd::make<BaseView>();
    strip->initWithFrame(CGRectZero);
    m_contentArea = fnd::make<BaseView>();
    m_contentArea->initWithFrame(CGRectZero);
    for (UIView* v :
         {static_cast<UIView*>(strip.get()), static_cast<UIView*>(m_contentArea.get())}) {
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(v);
    }
    const auto views = UIK_VIEWS(strip, m_contentArea);
    addFormat(content.get(), "H:|-0-[strip]-0-|", views);
    addFormat(content.get(), "H:|-0-[m_contentArea]-0-|", views);
    addFormat(content.get(), "V:|-0-[strip(==50)]-0-[m_contentArea]-0-|", views);
    createChoiceStrip(strip.get());
    auto list = policy_style::addHeadedList(m_contentArea.get(), {});
    m_manageListNameLabel = list.heading;
    m_listScrollView = list.list;
    m_listScrollView->setViewDataSource(this);
    m_listScrollView->setViewDelegate(this);
    setView(content.get());
}

void PolicyManageView::createChoiceStrip(UIView* strip) {
    UIView* previous = nullptr;
    for (size_t index = 0; index < std::size(kPolicyTitles); ++index) {
        const std::string title = oc::localizedText(kPolicyTitles[index]);
        auto button = BaseButton::button();
        button->setTitleForState(title, UIControlStateNormal);
        button->titleLabel()->setFont(UIFont::systemFontOfSize(kChoiceFontSize));
        button->setTitleColorForState(UIColor::blackColor(), UIControlStateNormal);
        button->setImageForState(UIImage::imageNamed("btn_radio_off_holo_light.png"),
                                 UIControlStateNormal);
        auto on = UIImage::imageNamed("btn_radio_on_holo_light.png");
        button->setImageForState(on, UIControlStateSelected | UIControlStateDisabled);
        button->setImageForState(on, UIControlStateSelected);
        button->setImageForState(UIImage::imageNamed("btn_radio_on_pressed_holo_light.png"),
                                 UIControlStateHighlighted);
        button->setTranslatesAutoresizingMaskIntoConstraints(false);
        strip->addSubview(button.get());
        m_buttonGroup->addButton(button.get());
        uik::ViewsDictionary views{{"button", button.get()}};
        if (previous) views["previous"] = previous;
        const uik::MetricsDictionary metrics{
            {"width", policy_style::buttonWidthForTitle(title, kChoiceFontSize)}};
        addFormat(strip,
                  previous ? "H:[previous]-10-[button(==width)]" : "H:|-10-[button(==width)]",
                  views, metrics);
        addFormat(strip, "V:|-3-[button]-3-|", views);
        previous = button.get();
    }
}

void PolicyManageView::setMember(MemberInfo* member) {
    removeMemberObserver();
    m_member = member;
    setTitles();
    if (m_member)
        m_buttonGroup->setButtonSelectedForIndex(true,
                                                 static_cast<size_t>(m_member->ePolicyType()));
    addMemberObserver();
}

void PolicyManageView::addMemberObserver() {
    if (m_member)
        m_member->addObserverForKeyPathOptionsContext(this, kArrApplications,
                                                      NSKeyValueObservingOptionNew, nullptr);
}

void PolicyManageView::removeMemberObserver() {
    if (m_member) m_member->removeObserverForKeyPath(this, kArrApplications);
}

void PolicyManageView::setTitles() {
    if (m_nPolicyType != 0) return;
    m_manageListNameLabel->setText(oc::localizedText("frm_policy_app_application"));
    setTitle(oc::localizedFormat(
        "dlg_policy_app_member_policy_control_title",
        textmarks::Isolated(m_member ? m_member->defaultName() : std::string())));
}

void PolicyManageView::buttonGroupButtonSelectedAtIndex(CButtonGroup*, uint64_t index) {
    if (!m_member || index == m_member->ePolicyType()) return;
    if (auto c = m_classroom.lock()) c->updateMemberPolicyType({m_member}, index);
}

void PolicyManageView::observeValueForKeyPathOfObjectChangeContext(const std::string& keyPath,
                                                                   NSObject* object,
                                                                   const NSKeyValueChange&, void*) {
    if (keyPath != kArrApplications || !m_member || object != m_member.get()) return;
    fnd::Ref<PolicyManageView> keep(this);
    m_listScrollView->loadView();
    const auto& apps = m_member->arrApplications();
    if (!m_currentApp || std::find(apps.begin(), apps.end(), m_currentApp) == apps.end())
        optionBack();
}

uint64_t PolicyManageView::numberOfRowsInExtScrollView(UIExtScrollView*) {
    return m_member ? m_member->arrApplications().size() : 0;
}

double PolicyManageView::extScrollViewWidthForColumnAtIndex(UIExtScrollView* list, uint64_t) {
    return list->frame().size.width;
}

fnd::Ref<UIExtView> PolicyManageView::extScrollViewViewAtRowColumn(UIExtScrollView* list,
                                                                   uint64_t row, uint64_t) {
    if (!m_member || row >= m_member->arrApplications().size()) return nullptr;
    fnd::Ref<UIExtView> reused =
        list->dequeueReusableCellWithIdentifier(PolicyManageAppCell::kReuseIdentifier);
    fnd::Ref<PolicyManageAppCell> cell(dynamic_cast<PolicyManageAppCell*>(reused.get()));
    if (!cell) {
        cell = fnd::make<PolicyManageAppCell>();
        cell->initWithReuseIdentifier(PolicyManageAppCell::kReuseIdentifier);
    }
    cell->setApplicationData(m_member->arrApplications()[row].get());
    return cell;
}

void PolicyManageView::extScrollViewDidSelectAtRowColumn(UIExtScrollView*, uint64_t row, uint64_t) {
    if (!m_member || row >= m_member->arrApplications().size()) return;
    showApplicationOptions(m_member->arrApplications()[row].get());
}

void PolicyManageView::createOptionBackButton() {
    m_optionBackButton = BaseButton::button();
    m_optionBackButton->titleLabel()->setFont(UIFont::systemFontOfSize(kBackFontSize));
    m_optionBackButton->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentLeft);
    m_optionBackButton->setBackgroundImageForState(
        thumb::stretchable("button_style1_pressed.png", 12), UIControlStateHighlighted);
    m_optionBackButton->setTitleColorForState(UIColor::blackColor(), UIControlStateNormal);
    m_optionBackButton->addTargetActionForControlEvents(this, &PolicyManageView::optionBack,
                                                        UIControlEventTouchUpInside);
    m_optionBackButton->setTranslatesAutoresizingMaskIntoConstraints(false);
    m_contentArea->addSubview(m_optionBackButton.get());
}

// Three buttons sharing the page's height: 10 from its top and bottom, 5 between.
void PolicyManageView::createOptionsView() {
    m_appOptionsView = fnd::make<BaseView>();
    m_appOptionsView->initWithFrame(CGRectZero);
    m_appOptionsView->setHidden(true);
    m_appOptionsView->setTranslatesAutoresizingMaskIntoConstraints(false);
    m_contentArea->addSubview(m_appOptionsView.get());
    for (auto attribute : {NSLayoutAttributeTop, NSLayoutAttributeBottom, NSLayoutAttributeLeft,
                           NSLayoutAttributeRight})
        m_contentArea->addConstraint(
            same(m_appOptionsView.get(), attribute, m_listScrollView.get()).get());
    std::vector<fnd::Ref<BaseButton>> buttons;
    for (NSInteger tag = kClose; tag <= kAddToBlackList; ++tag) {
        auto button = policy_style::makeOptionButton(oc::localizedText(kOptionTitles[tag]), tag);
        button->addTargetActionForControlEvents(this, &PolicyManageView::optionButtonClicked,
                                                UIControlEventTouchUpInside);
        m_appOptionsView->addSubview(button.get());
        addFormat(m_appOptionsView.get(), "H:[button(==300)]", {{"button", button.get()}});
        m_appOptionsView->addConstraint(
            same(button.get(), NSLayoutAttributeCenterX, m_appOptionsView.get()).get());
        buttons.push_back(button);
    }
    addFormat(m_appOptionsView.get(), "V:|-10-[a]-5-[b(==a)]-5-[c(==a)]-10-|",
              {{"a", buttons[0].get()}, {"b", buttons[1].get()}, {"c", buttons[2].get()}});
}

void PolicyManageView::showApplicationOptions(ApplicationData* application) {
    m_currentApp = application;
    if (m_optionBackButton) {
        m_contentArea->removeConstraints(m_optionBackConstraints);
        m_optionBackConstraints.clear();
    } else {
        createOptionBackButton();
    }
    const std::string name = application ? application->name() : std::string();
    m_manageListNameLabel->setHidden(true);
    m_optionBackButton->setHidden(false);
    // The side panels' way back: an arrow before the name.
    m_optionBackButton->setTitleForState("\u2039 " + name, UIControlStateNormal);
    const uik::MetricsDictionary metrics{
        {"width", thumb::barButtonWidth(m_optionBackButton.get(), kBackFontSize)}};
    m_optionBackConstraints = NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(
        "H:|-10-[back(==width)]", 0, metrics, {{"back", m_optionBackButton.get()}});
    for (auto attribute : {NSLayoutAttributeTop, NSLayoutAttributeBottom})
        m_optionBackConstraints.push_back(
            same(m_optionBackButton.get(), attribute, m_manageListNameLabel.get()));
    m_contentArea->addConstraints(m_optionBackConstraints);
    if (!m_appOptionsView) createOptionsView();
    m_appOptionsView->setHidden(false);
    m_listScrollView->setHidden(true);
}

void PolicyManageView::optionBack() {
    if (m_optionBackButton) m_optionBackButton->setHidden(true);
    if (m_appOptionsView) m_appOptionsView->setHidden(true);
    m_listScrollView->setHidden(false);
    m_manageListNameLabel->setHidden(false);
}

UIButton* PolicyManageView::optionButton(NSInteger tag) const {
    return policy_style::buttonWithTag(m_appOptionsView.get(), tag);
}

// The page stays open after each action; an exit reported by the student closes it.
void PolicyManageView::optionButtonClicked(NSObject* sender) {
    auto* button = dynamic_cast<UIView*>(sender);
    auto c = m_classroom.lock();
    if (!button || !c || !m_member || !m_currentApp) return;
    fnd::Ref<PolicyManageView> keep(this);
    switch (button->tag()) {
        case kClose:
            c->terminateMemberApplicationForce({m_member}, m_currentApp->processId(), 1);
            break;
        case kAddToWhiteList:
        case kAddToBlackList:
            policy_rule_write::addName(*c, button->tag() == kAddToWhiteList, m_currentApp->name());
            break;
        default:
            break;
    }
}
