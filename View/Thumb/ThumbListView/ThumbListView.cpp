#include "View/Thumb/ThumbListView/ThumbListView.h"

#include "Platform/Foundation/KeyValueObserving.h"

ThumbListView::~ThumbListView() { removeMemberObserver(); }

ThumbListView* ThumbListView::initWithFrameClassroom(CGRect frame, Classroom* classroom) {
    BaseView::initWithFrame(frame);
    m_classroom = classroom;
    m_scrollView = fnd::make<UIExtScrollView>();
    m_scrollView->initWithFrame(CGRectZero);
    m_scrollView->setScrollType(0);
    m_nColumnNum = 1;
    m_nMemberNum = 0;
    return this;
}

Classroom* ThumbListView::classroom() const {
    auto held = m_classroom.lock();
    return held.get();  // the console keeps the facade alive while its lists live
}

void ThumbListView::setMembers(const Members& members) {
    removeMemberObserver();
    m_members = members;
    addMemberObserver();
}

void ThumbListView::loadView() { m_scrollView->loadView(); }

uint64_t ThumbListView::numberOfColumnsInExtScrollView(UIExtScrollView*) {
    return static_cast<uint64_t>(m_nColumnNum);
}

uint64_t ThumbListView::rowsFor(int64_t members, int64_t columns) {
    if (columns <= 0 || members <= 0) return 0;
    return static_cast<uint64_t>(members / columns + (members % columns ? 1 : 0));
}

uint64_t ThumbListView::numberOfRowsInExtScrollView(UIExtScrollView*) {
    return rowsFor(m_nMemberNum, m_nColumnNum);
}

double ThumbListView::extScrollViewWidthForColumnAtIndex(UIExtScrollView* grid, uint64_t) {
    return grid->frame().size.width;
}

void ThumbListView::observeMemberKey(MemberInfo* member, const std::string& key) {
    member->addObserverForKeyPathOptionsContext(this, key, NSKeyValueObservingOptionNew, nullptr);
    m_observed.emplace_back(member, key);
}

void ThumbListView::removeMemberObserver(const std::string& key) {
    std::vector<std::pair<fnd::Ref<MemberInfo>, std::string>> kept;
    for (auto& [member, observedKey] : m_observed) {
        if (key.empty() || observedKey == key)
            member->removeObserverForKeyPath(this, observedKey);
        else
            kept.emplace_back(std::move(member), std::move(observedKey));
    }
    m_observed = std::move(kept);
}
