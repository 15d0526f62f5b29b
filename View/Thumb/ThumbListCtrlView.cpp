#include "View/Thumb/ThumbListCtrlView.h"

#include "Library/LibOcUtils/OrvPreferences.h"
#include "Platform/Foundation/KeyValueObserving.h"
#include "Platform/UIKit/UIKit.h"
#include "View/Classroom/Account.h"
#include "View/Classroom/Classroom.h"
#include "View/Thumb/ThumbStyle.h"
#include "View/Whiteboard/WBFrameServer.h"

namespace {
constexpr const char* kBatteryKeys[] = {"isBatteryShowAlways", "batteryShowBelowThresholdNum"};
}  // namespace

ThumbListCtrlView::~ThumbListCtrlView() {
    for (const char* key : kBatteryKeys)
        OrvPreferences::shareInstance()->removeObserverForKeyPath(this, key);
}

ThumbListCtrlView* ThumbListCtrlView::initWithFrameClassroom(CGRect frame, Classroom* classroom,
                                                             FileCollectListFactory fileCollect) {
    initWithFrame(frame);
    m_classroom = classroom;
    m_makeFileCollect = std::move(fileCollect);
    m_viewType = -1;
    setBackgroundColor(UIColor::whiteColor());
    setAutoresizesSubviews(true);
    for (const char* key : kBatteryKeys)
        OrvPreferences::shareInstance()->addObserverForKeyPathOptionsContext(
            this, key, NSKeyValueObservingOptionNew, nullptr);
    createFileCollectView();
    return this;
}

void ThumbListCtrlView::setViewType(int64_t type) {
    if (type == m_viewType) {
        THUMB_LOG("set same view type");
        return;
    }
    switch (m_viewType) {
        case kMonitor:
        case kPolicy:
        case kFileCollect:
        case kRollCall:
            if (m_currentView) m_currentView->removeFromSuperview();
            m_currentView = nullptr;
            m_scrollView = nullptr;
            if (m_viewType == kMonitor) releaseMonitorView();
            if (m_viewType == kPolicy) releasePolicyView();
            if (m_viewType == kFileCollect) releaseFileCollectView();
            if (m_viewType == kRollCall) releaseRegisterView();
            break;
        case kWhiteboard:
            whiteboardView()->removeFromSuperview();
            break;
        default:
            break;
    }
    m_viewType = type;
    switch (type) {
        case kMonitor:
            createMonitorView();
            showList(m_monitorView.get());
            break;
        case kPolicy:
            createPolicyView();
            showList(m_policyView.get());
            break;
        case kFileCollect:
            createFileCollectView();
            if (m_fileCollectView) showList(m_fileCollectView.get());
            break;
        case kRollCall:
            createRegisterView();
            showList(m_registerView.get());
            break;
        case kWhiteboard:
            // Kept while other pages showed: it takes the size the window has now.
            whiteboardView()->setFrame(ownBounds());
            addSubview(whiteboardView());
            break;
        case kStudentScreen:
            break;
        default:
            return;
    }
    if (m_currentView) m_currentView->setMembers(m_arrMember);
    loadView();
}

void ThumbListCtrlView::showList(ThumbListView* list) {
    addSubview(list);
    m_scrollView = list->scrollView();
    m_scrollView->setViewDataSource(this);
    m_scrollView->setViewDelegate(this);
    m_currentView = list;
}

void ThumbListCtrlView::setMembers(const Members* members) {
    if (!members) {
        m_arrMember.clear();
        return;
    }
    m_arrMember = *members;
    if (m_currentView) m_currentView->setMembers(m_arrMember);
    loadView();
}

void ThumbListCtrlView::loadView() {
    if (!m_currentView) return;
    m_currentView->setNMemberNum(static_cast<int64_t>(m_arrMember.size()));
    m_currentView->loadView();
}

void ThumbListCtrlView::resizeViewFrame() {
    const CGRect frame = ownBounds();
    for (UIView* v : std::initializer_list<UIView*>{m_scrollView.get(), m_currentView.get(),
                                                    m_monitorView.get(), m_policyView.get(),
                                                    m_registerView.get(), m_fileCollectView.get()})
        if (v) v->setFrame(frame);
}

void ThumbListCtrlView::stopAllSubmitting() {
    if (m_fileCollectView) m_fileCollectView->stopAllSubmitting();
}

bool ThumbListCtrlView::isFileCollectRunning() const {
    return m_fileCollectView && m_fileCollectView->isFileCollectRunning();
}

void ThumbListCtrlView::startFileCollect(bool on) {
    if (!m_fileCollectView) return;
    if (on)
        m_fileCollectView->startFileCollect();
    else
        m_fileCollectView->stopFileCollect();
}

// Made once through the whiteboard's facade and kept across view-type changes; the facade
// itself is not kept.
UIView* ThumbListCtrlView::whiteboardView() {
    if (!m_whiteboardView) {
        auto server = fnd::make<WBFrameServer>();
        WBTeacherFrameView* board = server->getWhiteboardViewWidthFrame(ownBounds());
        board->setAutoresizingMask(UIViewAutoresizingFlexibleWidth |
                                   UIViewAutoresizingFlexibleHeight);
        m_whiteboardView = fnd::Ref<UIView>(board);
        if (fnd::Ref<Classroom> classroom = m_classroom.lock()) {
            board->seedStudents(classroom->members());
            board->setLocalInterface(classroom->getLocalInterface());
            if (fnd::Ref<Account> teacher = classroom->currentAccount())
                board->setTeacherName(teacher->name());
        }
    }
    return m_whiteboardView.get();
}

void ThumbListCtrlView::createMonitorView() {
    if (m_monitorView) return;
    m_monitorView = fnd::make<MonitorView>();
    m_monitorView->initWithFrameClassroom(ownBounds(), m_classroom.lock().get());
    m_monitorView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth |
                                       UIViewAutoresizingFlexibleHeight);
}

void ThumbListCtrlView::createPolicyView() {
    if (m_policyView) return;
    m_policyView = fnd::make<PolicyView>();
    m_policyView->initWithFrameClassroom(ownBounds(), m_classroom.lock().get());
    m_policyView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth |
                                      UIViewAutoresizingFlexibleHeight);
}

void ThumbListCtrlView::createRegisterView() {
    if (m_registerView) return;
    m_registerView = fnd::make<RegisterView>();
    m_registerView->initWithFrameClassroom(ownBounds(), m_classroom.lock().get());
    m_registerView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth |
                                        UIViewAutoresizingFlexibleHeight);
    m_registerView->setRoundHandler(m_rollCallRoundHandler);
}

void ThumbListCtrlView::setRollCallRoundHandler(std::function<void(bool running)> handler) {
    m_rollCallRoundHandler = std::move(handler);
    if (m_registerView) m_registerView->setRoundHandler(m_rollCallRoundHandler);
}

void ThumbListCtrlView::createFileCollectView() {
    if (m_fileCollectView || !m_makeFileCollect) return;
    m_fileCollectView = m_makeFileCollect(ownBounds(), m_classroom.lock().get());
    if (!m_fileCollectView) return;
    m_fileCollectView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth |
                                           UIViewAutoresizingFlexibleHeight);
}

// A running roll call keeps its list, so coming back shows it running.
void ThumbListCtrlView::releaseRegisterView() {
    auto classroom = m_classroom.lock();
    if (classroom && classroom->bHasFunction(RegisterView::kRollCallFunction)) return;
    m_registerView = nullptr;
    THUMB_LOG("roll call over: its view released");
}

uint64_t ThumbListCtrlView::numberOfColumnsInExtScrollView(UIExtScrollView* grid) {
    return m_currentView ? m_currentView->numberOfColumnsInExtScrollView(grid) : 0;
}

uint64_t ThumbListCtrlView::numberOfRowsInExtScrollView(UIExtScrollView* grid) {
    return m_currentView ? m_currentView->numberOfRowsInExtScrollView(grid) : 0;
}

double ThumbListCtrlView::extScrollViewWidthForColumnAtIndex(UIExtScrollView* grid,
                                                             uint64_t column) {
    return m_currentView ? m_currentView->extScrollViewWidthForColumnAtIndex(grid, column) : 0;
}

double ThumbListCtrlView::extScrollViewHeightForRowAtIndex(UIExtScrollView* grid, uint64_t row) {
    return m_currentView ? m_currentView->extScrollViewHeightForRowAtIndex(grid, row) : 0;
}

void ThumbListCtrlView::extScrollViewDidSelectAtRowColumn(UIExtScrollView* grid, uint64_t row,
                                                          uint64_t column) {
    if (m_currentView) m_currentView->extScrollViewDidSelectAtRowColumn(grid, row, column);
}

fnd::Ref<UIExtView> ThumbListCtrlView::extScrollViewViewAtRowColumn(UIExtScrollView* grid,
                                                                    uint64_t row, uint64_t column) {
    if (!m_currentView) return nullptr;
    const uint64_t index = column + row * static_cast<uint64_t>(m_currentView->nColumnNum());
    if (index >= m_arrMember.size()) return nullptr;
    fnd::Ref<UIExtView> cell = m_currentView->extScrollViewViewAtRowColumn(grid, row, column);
    if (auto* thumb = dynamic_cast<ThumbView*>(cell.get())) {
        thumb->setMemberInfo(m_arrMember[index].get());
        thumb->setNeighbourNames([list = fnd::Weak<ThumbListCtrlView>(this)] {
            std::vector<std::string> names;
            if (auto shown = list.lock())
                for (const auto& member : shown->members()) names.push_back(member->defaultName());
            return names;
        });
    }
    return cell;
}

void ThumbListCtrlView::observeValueForKeyPathOfObjectChangeContext(const std::string&, NSObject*,
                                                                    const NSKeyValueChange&,
                                                                    void*) {
    if (m_monitorView && m_currentView.get() == m_monitorView.get()) m_monitorView->loadView();
}
