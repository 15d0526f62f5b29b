#include "View/Thumb/PolicyView/AppPolicyControlView.h"

#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/UIKit/UIKit.h"
#include "View/Thumb/PolicyView/PolicyAdvancedViewCell.h"
#include "View/Thumb/PolicyView/PolicyRuleWrite.h"
#include "View/Thumb/PolicyView/PolicyStyle.h"
#include "View/Thumb/ThumbStyle.h"

namespace {
constexpr const char* kStudentCell = "PolicyAdvancedViewCell";
constexpr CGFloat kOptionFontSize = 16;
constexpr const char* kOptionTitles[] = {"frm_policy_app_close_application",
                                         "frm_policy_app_add_to_white_list",
                                         "frm_policy_app_add_to_black_list"};
}  // namespace

AppPolicyControlView* AppPolicyControlView::initWithFrameClassroom(CGRect frame,
                                                                   Classroom* classroom) {
    CPopupView::initWithFrame(frame);
    m_classroom = classroom;
    auto content = fnd::make<BaseView>();
    content->initWithFrame(CGRectZero);
    content->setBackgroundColor(UIColor::whiteColor());
    createOptionsView(content.get());
    auto area = fnd::make<BaseView>();
    area->initWithFrame(CGRectZero);
    area->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(area.get());
    const auto views = UIK_VIEWS(m_appOptionsView, area);
    for (const char* format : {"H:|-0-[m_appOptionsView]-0-|", "H:|-0-[area]-0-|",
                               "V:|-0-[m_appOptionsView(==50)]-0-[area]-0-|"})
        content->addConstraints(NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(
            format, 0, {}, views));
    auto students =
        policy_style::addHeadedList(area.get(), oc::localizedText("frm_policy_app_owners"));
    m_listScrollView = students.list;
    m_listScrollView->setViewDataSource(this);
    m_listScrollView->setViewDelegate(this);
    setView(content.get());
    return this;
}

void AppPolicyControlView::createOptionsView(UIView* content) {
    m_appOptionsView = fnd::make<BaseView>();
    m_appOptionsView->initWithFrame(CGRectZero);
    m_appOptionsView->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(m_appOptionsView.get());
    UIView* previous = nullptr;
    for (NSInteger tag = kClose; tag <= kAddToBlackList; ++tag) {
        const std::string title = oc::localizedText(kOptionTitles[tag]);
        auto button = policy_style::makeOptionButton(title, tag);
        button->addTargetActionForControlEvents(this, &AppPolicyControlView::optionButtonClicked,
                                                UIControlEventTouchUpInside);
        m_appOptionsView->addSubview(button.get());
        const uik::MetricsDictionary metrics{
            {"width", policy_style::buttonWidthForTitle(title, kOptionFontSize)}};
        uik::ViewsDictionary views{{"button", button.get()}};
        if (previous) views["previous"] = previous;
        const std::string across =
            previous ? "H:[previous]-5-[button(==width)]" : "H:|-10-[button(==width)]";
        for (const std::string& format : {across, std::string("V:|-3-[button]-3-|")})
            m_appOptionsView->addConstraints(
                NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(format, 0,
                                                                                   metrics, views));
        previous = button.get();
    }
}

UIButton* AppPolicyControlView::optionButton(NSInteger tag) {
    return policy_style::buttonWithTag(m_appOptionsView.get(), tag);
}

void AppPolicyControlView::setData(AppStatistics* statistics) { m_appStat = statistics; }

void AppPolicyControlView::update() {
    setTitle(m_appStat ? m_appStat->processName() : "");
    m_listScrollView->loadView();
}

std::optional<std::string> AppPolicyControlView::getAppName() const {
    if (!m_appStat) return std::nullopt;
    return m_appStat->processName();
}

void AppPolicyControlView::optionButtonClicked(NSObject* sender) {
    auto* button = dynamic_cast<UIView*>(sender);
    const auto name = getAppName();
    if (!button || !name) return;
    fnd::Ref<AppPolicyControlView> keep(this);
    switch (button->tag()) {
        case kClose:
            terminateProcessByName(*name);
            break;
        case kAddToWhiteList:
        case kAddToBlackList:
            if (auto c = m_classroom.lock())
                policy_rule_write::addName(*c, button->tag() == kAddToWhiteList, *name);
            break;
        default:
            break;
    }
}

// One request per running instance: a student may run the application more than once.
void AppPolicyControlView::terminateProcessByName(const std::string& name) {
    auto c = m_classroom.lock();
    if (!c || !m_appStat) return;
    for (const auto& member : m_appStat->memberList()) {
        for (const auto& application : member->arrApplications()) {
            if (application->name() != name) continue;
            c->terminateMemberApplicationForce({member}, application->processId(), 1);
            THUMB_LOG("terminateMember %s appName %s\n", member->defaultName().c_str(),
                      application->name().c_str());
        }
    }
}

uint64_t AppPolicyControlView::numberOfRowsInExtScrollView(UIExtScrollView*) {
    return m_appStat ? m_appStat->memberList().size() : 0;
}

double AppPolicyControlView::extScrollViewWidthForColumnAtIndex(UIExtScrollView* list, uint64_t) {
    return list->frame().size.width;
}

fnd::Ref<UIExtView> AppPolicyControlView::extScrollViewViewAtRowColumn(UIExtScrollView* list,
                                                                       uint64_t row, uint64_t) {
    if (!m_appStat || row >= m_appStat->memberList().size()) return nullptr;
    fnd::Ref<UIExtView> reused = list->dequeueReusableCellWithIdentifier(kStudentCell);
    fnd::Ref<PolicyAdvancedViewCell> cell(dynamic_cast<PolicyAdvancedViewCell*>(reused.get()));
    if (!cell) {
        cell = fnd::make<PolicyAdvancedViewCell>();
        cell->initWithReuseIdentifier(kStudentCell);
    }
    cell->setCellType(PolicyAdvancedViewCell::kFooter);
    cell->setFooterName(m_appStat->memberList()[row]->defaultName());
    return cell;
}
