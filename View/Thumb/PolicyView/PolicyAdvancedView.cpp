#include "View/Thumb/PolicyView/PolicyAdvancedView.h"

#include "Library/LibOcCustom/EventMessageView.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/UIKit/UIKit.h"
#include "View/Thumb/PolicyView/PolicyRuleWrite.h"
#include "View/Thumb/PolicyView/PolicyStyle.h"
#include "View/Thumb/ThumbStyle.h"

namespace {
constexpr CGFloat kButtonFontSize = 20;
}

PolicyAdvancedView* PolicyAdvancedView::initWithFrameClassroom(CGRect frame, Classroom* classroom) {
    initWithFrame(frame);
    m_classroom = classroom;
    setUserInteractionEnabled(true);
    createBottomView();
    m_whiteListScrollView = makeList();
    m_blackListScrollView = makeList();
    m_blackListScrollView->setHidden(true);
    const auto views = UIK_VIEWS(m_whiteListScrollView, m_blackListScrollView, m_bottomView);
    for (const char* format :
         {"H:|-4-[m_whiteListScrollView]-4-|", "H:|-0-[m_bottomView]-0-|",
          "V:|-10-[m_whiteListScrollView]-0-[m_bottomView(==70)]-0-|",
          "H:|-4-[m_blackListScrollView]-4-|", "V:|-10-[m_blackListScrollView]-0-[m_bottomView]"})
        addConstraints(NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(
            format, 0, {}, views));
    return this;
}

fnd::Ref<UIExtScrollView> PolicyAdvancedView::makeList() {
    auto list = fnd::make<UIExtScrollView>();
    list->initWithFrame(CGRectZero);
    list->setScrollType(0);
    list->setViewDataSource(this);
    list->setViewDelegate(this);
    list->setBackgroundColor(UIColor::whiteColor());
    list->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(list.get());
    return list;
}

fnd::Ref<BaseButton> PolicyAdvancedView::makeListButton(NSInteger tag, const char* image,
                                                        const char* titleKey) {
    auto button = BaseButton::button();
    button->setTag(tag);
    button->setImageForState(UIImage::imageNamed(image), UIControlStateNormal);
    button->setTitleForState(oc::localizedText(titleKey), UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(kButtonFontSize));
    button->setContentEdgeInsets({0, 2, 0, 0});
    button->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentLeft);
    button->setContentVerticalAlignment(UIControlContentVerticalAlignmentCenter);
    policy_style::setStyle1Backgrounds(button.get(), false);
    button->setTitleColorForState(UIColor::blackColor(), UIControlStateNormal);
    button->addTargetActionForControlEvents(this, &PolicyAdvancedView::manageButtonClicked,
                                            UIControlEventTouchUpInside);
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    m_bottomView->addSubview(button.get());
    return button;
}

void PolicyAdvancedView::createBottomView() {
    m_bottomView = thumb::makeBar();
    m_bottomView->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(m_bottomView.get());
    whiteListButton =
        makeListButton(kWhiteList, "policy_whiteList.png", "frm_policy_app_white_policy");
    blackListButton =
        makeListButton(kBlackList, "policy_blackList.png", "frm_policy_app_black_policy");
    whiteListButton->setSelected(true);
    // The picture stands before the title, so the button makes room for it too.
    const uik::MetricsDictionary metrics{
        {"white", thumb::barButtonWidth(whiteListButton.get(), kButtonFontSize)},
        {"black", thumb::barButtonWidth(blackListButton.get(), kButtonFontSize)}};
    const auto views = UIK_VIEWS(whiteListButton, blackListButton);
    for (const char* format : {"H:|-10-[whiteListButton(==white)]-10-[blackListButton(==black)]",
                               "V:|-2-[whiteListButton]-2-|", "V:|-2-[blackListButton]-2-|"})
        m_bottomView->addConstraints(
            NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(format, 0, metrics,
                                                                               views));
}

void PolicyAdvancedView::manageButtonClicked(NSObject* sender) {
    auto* button = dynamic_cast<UIView*>(sender);
    if (!button || (button->tag() != kWhiteList && button->tag() != kBlackList)) return;
    const bool white = button->tag() == kWhiteList;
    whiteListButton->setSelected(white);
    blackListButton->setSelected(!white);
    m_whiteListScrollView->setHidden(!white);
    m_blackListScrollView->setHidden(white);
    listOf(white)->loadView();
}

UIExtScrollView* PolicyAdvancedView::listOf(bool white) const {
    return white ? m_whiteListScrollView.get() : m_blackListScrollView.get();
}

int PolicyAdvancedView::ruleCount(bool white) const {
    auto c = m_classroom.lock();
    return c ? c->getAppPolicyRuleCount(white ? 1 : 0) : -1;
}

// The rules and the add row; a list that cannot be read has neither.
uint64_t PolicyAdvancedView::numberOfRowsInExtScrollView(UIExtScrollView* list) {
    const int count = ruleCount(isWhite(list));
    return count < 0 ? 0 : static_cast<uint64_t>(count) + 1;
}

double PolicyAdvancedView::extScrollViewWidthForColumnAtIndex(UIExtScrollView* list, uint64_t) {
    return list->frame().size.width;
}

fnd::Ref<UIExtView> PolicyAdvancedView::extScrollViewViewAtRowColumn(UIExtScrollView* list,
                                                                     uint64_t row, uint64_t) {
    const bool white = isWhite(list);
    const char* identifier = white ? "whiteListScrollViewCell" : "blackListScrollViewCell";
    fnd::Ref<UIExtView> reused = list->dequeueReusableCellWithIdentifier(identifier);
    fnd::Ref<PolicyAdvancedViewCell> cell(dynamic_cast<PolicyAdvancedViewCell*>(reused.get()));
    if (!cell) {
        cell = fnd::make<PolicyAdvancedViewCell>();
        cell->initWithReuseIdentifier(identifier);
    }
    const int count = ruleCount(white);
    if (count >= 0 && row == static_cast<uint64_t>(count)) {
        cell->setCellType(PolicyAdvancedViewCell::kFooter);
        cell->setFooterName(oc::localizedText(white ? "frm_policy_app_advance_add_white_rule"
                                                    : "frm_policy_app_advance_add_black_rule"));
        return cell;
    }
    cell->setCellType(PolicyAdvancedViewCell::kItem);
    auto c = m_classroom.lock();
    cell->setPkgName(c ? c->getAppPolicyRuleNameAtIndex(white ? 1 : 0, static_cast<int>(row))
                       : std::string());
    cell->setDelegate(this);
    return cell;
}

void PolicyAdvancedView::extScrollViewDidSelectAtRowColumn(UIExtScrollView* list, uint64_t row,
                                                           uint64_t) {
    auto* cell = dynamic_cast<PolicyAdvancedViewCell*>(list->viewAtIndex(row));
    if (!cell || !cell->isFooter()) return;
    const bool white = isWhite(list);
    auto popup = fnd::make<AppPolicyEditView>();
    popup->initWithFrame(AppPolicyEditView::kFrame);
    popup->setDelegate(this);
    popup->setTitle(oc::localizedText(white ? "frm_policy_app_add_to_white_list"
                                            : "frm_policy_app_add_to_black_list"));
    popup->setWhitePolicy(white);
    popup->show();
    popup->becomeFirstResponder();
}

void PolicyAdvancedView::cPopupViewClickedItemAtIndex(CPopupView* sender, NSInteger index) {
    auto* popup = dynamic_cast<AppPolicyEditView*>(sender);
    if (!popup) return;
    fnd::Ref<AppPolicyEditView> keep(popup);
    const std::string name = popup->getAppName();
    popup->dismiss();
    if (index != AppPolicyEditView::kOk) return;
    if (name.empty()) {
        EventMessageView::shareInstance()->showMessageWithType(
            oc::localizedText("frm_policy_app_advance_application_name_can_not_be_empty"),
            EventMessageAlert);
        return;
    }
    const bool white = popup->isWhitePolicy();
    if (auto c = m_classroom.lock()) policy_rule_write::addName(*c, white, name);
    listOf(white)->loadView();
}

// Acts on the list the teacher sees; there is no confirmation.
void PolicyAdvancedView::deleteButtonPressed(const std::string& name) {
    THUMB_LOG("PolicyAdvancedViewCell item clicked pkgName:%s", name.c_str());
    const bool white = !m_whiteListScrollView->isHidden();
    if (auto c = m_classroom.lock()) policy_rule_write::removeName(*c, white, name);
    listOf(white)->loadView();
}
