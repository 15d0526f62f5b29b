#include "View/Thumb/PolicyView/PolicyRunningAppsView.h"

#include <algorithm>

#include "Library/LibComm/TextMarks.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/Foundation/KeyValueObserving.h"
#include "Platform/UIKit/UIKit.h"
#include "View/Thumb/PolicyView/PolicyRunningAppsViewCell.h"
#include "View/Thumb/ThumbStyle.h"

namespace {
constexpr const char* kArrApplications = "arrApplications";
}

PolicyRunningAppsView::~PolicyRunningAppsView() { removeMemberObserver(); }

PolicyRunningAppsView* PolicyRunningAppsView::initWithFrameClassroom(CGRect frame,
                                                                     Classroom* classroom) {
    initWithFrame(frame);
    m_classroom = classroom;
    setUserInteractionEnabled(true);
    m_scrollView = fnd::make<UIExtScrollView>();
    m_scrollView->initWithFrame(CGRectZero);
    m_scrollView->setScrollType(0);
    m_scrollView->setViewDataSource(this);
    m_scrollView->setViewDelegate(this);
    m_scrollView->setBackgroundColor(UIColor::whiteColor());
    m_scrollView->setHidden(true);
    m_noRunningAppsLabel = fnd::make<BaseLabel>();
    m_noRunningAppsLabel->initWithFrame(CGRectZero);
    m_noRunningAppsLabel->setTextAlignment(NSTextAlignmentCenter);
    m_noRunningAppsLabel->setTextColor(UIColor::darkGrayColor());
    m_noRunningAppsLabel->setText(oc::localizedText("frm_policy_app_no_applications_are_running"));
    for (UIView* v : {static_cast<UIView*>(m_scrollView.get()),
                      static_cast<UIView*>(m_noRunningAppsLabel.get())}) {
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(v);
    }
    const auto views = UIK_VIEWS(m_scrollView, m_noRunningAppsLabel);
    for (const char* format : {"H:|-0-[m_scrollView]-0-|", "V:|-10-[m_scrollView]-10-|",
                               "H:|-0-[m_noRunningAppsLabel]-0-|"})
        addConstraints(NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(
            format, 0, {}, views));
    addConstraint(
        NSLayoutConstraint::constraintWithItemAttributeRelatedByToItemAttributeMultiplierConstant(
            m_noRunningAppsLabel.get(), NSLayoutAttributeCenterY, NSLayoutRelationEqual,
            m_scrollView.get(), NSLayoutAttributeCenterY, 1, 0)
            .get());
    return this;
}

void PolicyRunningAppsView::setMembers(const Members& members) {
    removeMemberObserver();
    m_members = members;
    generateAppStatistics(&m_members);
    m_scrollView->loadView();
    addMemberObserver();
}

void PolicyRunningAppsView::addMemberObserver() {
    for (const auto& m : m_members)
        m->addObserverForKeyPathOptionsContext(this, kArrApplications, NSKeyValueObservingOptionNew,
                                               nullptr);
}

void PolicyRunningAppsView::removeMemberObserver() {
    for (const auto& m : m_members) m->removeObserverForKeyPath(this, kArrApplications);
}

void PolicyRunningAppsView::observeValueForKeyPathOfObjectChangeContext(const std::string& keyPath,
                                                                        NSObject* object,
                                                                        const NSKeyValueChange&,
                                                                        void*) {
    if (keyPath != kArrApplications) return;
    fnd::Ref<PolicyRunningAppsView> keep(this);
    auto found = std::find_if(m_members.begin(), m_members.end(),
                              [object](const auto& m) { return m.get() == object; });
    auto* member = dynamic_cast<MemberInfo*>(object);
    const char* name = member ? member->defaultName().c_str() : "";
    if (found != m_members.end())
        THUMB_LOG("observeValueForKeyPath arrApplications found student: %s", name);
    else
        THUMB_LOG("observeValueForKeyPath arrApplications not found student: %s", name);
    generateAppStatistics(&m_members);
    m_scrollView->loadView();
}

const PolicyRunningAppsView::Rows& PolicyRunningAppsView::generateAppStatistics(
    const Members* members) {
    m_appStatList.clear();
    if (!members) {
        THUMB_LOG("generateAppStatistics memberList is nil\n");
        return m_appStatList;
    }
    for (const auto& member : *members) {
        // An empty list stands for none, as after a logout.
        if (member->arrApplications().empty())
            THUMB_LOG("generateAppStatistics member %s arrApplications is nil\n",
                      member->defaultName().c_str());
        for (const auto& application : member->arrApplications())
            updateAppstatListByAppDataFromMember(m_appStatList, application.get(), member.get());
    }
    updateUi();
    return m_appStatList;
}

void PolicyRunningAppsView::updateAppstatListByAppDataFromMember(Rows& rows,
                                                                 ApplicationData* application,
                                                                 MemberInfo* member) {
    if (!application) return;
    const std::string& name = application->name();
    auto row = std::find_if(rows.begin(), rows.end(),
                            [&](const auto& r) { return r->processName() == name; });
    if (row != rows.end()) {
        (*row)->setCount((*row)->count() + 1);
        (*row)->addMember(member);
        return;
    }
    auto added = fnd::make<AppStatistics>();
    added->setProcessName(name);
    added->setCount(1);
    added->addMember(member);
    rows.push_back(std::move(added));
}

void PolicyRunningAppsView::updateUi() {
    AppPolicyControlView* popup = m_appPolicyControlView.get();
    if (!m_appStatList.empty()) {
        if (popup && !popup->isHidden()) {
            const auto shown = popup->getAppName();
            const bool runs =
                shown && std::any_of(m_appStatList.begin(), m_appStatList.end(),
                                     [&](const auto& r) { return r->processName() == *shown; });
            if (!runs) popup->dismiss();
        }
        m_scrollView->setHidden(false);
        m_noRunningAppsLabel->setHidden(true);
        return;
    }
    m_scrollView->setHidden(true);
    m_noRunningAppsLabel->setHidden(false);
    if (popup) popup->dismiss();
}

std::string PolicyRunningAppsView::statusText(const AppStatistics& row) {
    std::string text = oc::localizedFormat("frm_policy_app_application_owners",
                                           static_cast<long>(row.memberList().size()));
    for (const auto& m : row.memberList()) text += textmarks::Isolated(m->defaultName()) + ", ";
    if (!row.memberList().empty()) text.resize(text.size() - 2);
    return text;
}

double PolicyRunningAppsView::extScrollViewWidthForColumnAtIndex(UIExtScrollView* list, uint64_t) {
    return list->frame().size.width;
}

fnd::Ref<UIExtView> PolicyRunningAppsView::extScrollViewViewAtRowColumn(UIExtScrollView* list,
                                                                        uint64_t row, uint64_t) {
    if (row >= m_appStatList.size()) return nullptr;
    fnd::Ref<UIExtView> reused =
        list->dequeueReusableCellWithIdentifier(PolicyRunningAppsViewCell::kReuseIdentifier);
    fnd::Ref<PolicyRunningAppsViewCell> cell(
        dynamic_cast<PolicyRunningAppsViewCell*>(reused.get()));
    if (!cell) {
        cell = fnd::make<PolicyRunningAppsViewCell>();
        cell->initWithReuseIdentifier(PolicyRunningAppsViewCell::kReuseIdentifier);
    }
    const AppStatistics& stat = *m_appStatList[row];
    cell->setAppName(stat.processName());
    cell->setAppStatus(statusText(stat));
    // The icon of the last member's first instance; a row without one keeps its icon.
    if (!stat.memberList().empty()) {
        const auto& apps = stat.memberList().back()->arrApplications();
        auto first = std::find_if(apps.begin(), apps.end(),
                                  [&](const auto& a) { return a->name() == stat.processName(); });
        if (first != apps.end()) cell->setApplicationData(first->get());
    }
    return cell;
}

void PolicyRunningAppsView::extScrollViewDidSelectAtRowColumn(UIExtScrollView*, uint64_t row,
                                                              uint64_t) {
    if (row >= m_appStatList.size()) return;
    if (!m_appPolicyControlView) {
        m_appPolicyControlView = fnd::make<AppPolicyControlView>();
        m_appPolicyControlView->initWithFrameClassroom(AppPolicyControlView::kFrame,
                                                       m_classroom.lock().get());
    }
    m_appPolicyControlView->setData(m_appStatList[row].get());
    m_appPolicyControlView->update();
    m_appPolicyControlView->show();
}
