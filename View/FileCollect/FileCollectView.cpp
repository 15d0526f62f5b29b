// The list's frame: the bottom bar, the rows, the pending-request badge, the refresh timer and
// the two panels. The core's events are handled in FileCollectViewEvents.cpp.
#include "View/FileCollect/FileCollectView.h"

#include <algorithm>

#include "Library/LibFrameServices/FunctionRecords.h"
#include "Library/LibOcNetworkDataModel/NotificationNames.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/Foundation/String.h"
#include "Platform/UIKit/UIKit.h"
#include "View/FileCollect/FileCollectHistory.h"
#include "View/Thumb/PanelSlide.h"
#include "View/Thumb/ThumbStyle.h"

namespace {
constexpr CGFloat kFontSize = 20, kEdge = 20, kGap = 10;
}  // namespace

FileCollectView* FileCollectView::initWithFrameClassroom(CGRect frame, Classroom* classroom) {
    ThumbListView::initWithFrameClassroom(frame, classroom);
    // White behind the list's top margin too, so the margin reads as part of the list.
    setBackgroundColor(UIColor::whiteColor());
    m_scrollView->setBackgroundColor(UIColor::whiteColor());
    createBottomView();
    addSubview(m_scrollView.get());
    addSubview(m_bottomView.get());
    m_requestView = fnd::make<FileCollectRequestView>();
    m_requestView->initWithFrameClassroom(panelFrame(), classroom);
    m_requestView->setHidden(true);
    addSubview(m_requestView.get());
    auto swipe = fnd::make<UISwipeGestureRecognizer>();
    swipe->initWithTargetAction(this, &FileCollectView::swipView);
    swipe->setDirection(UISwipeGestureRecognizerDirectionRight);
    addGestureRecognizer(swipe.get());
    addObservers();
    return this;
}

FileCollectView::~FileCollectView() {
    if (m_repeatingTimer) m_repeatingTimer->invalidate();
    for (const auto& name : m_arrObserverNames)
        NSNotificationCenter::defaultCenter().removeObserverNameObject(this, name, nullptr);
}

void FileCollectView::addObservers() {
    using Handler = void (FileCollectView::*)(NSNotification*);
    const std::pair<const char*, Handler> observed[] = {
        {ClassroomData::kMemberAddedNotification, &FileCollectView::onMemberAdd},
        {ClassroomData::kMemberRemovedNotification, &FileCollectView::onMemberRemove},
        {"fileCollectMemberRequesting", &FileCollectView::fileCollectMemberRequesting},
        {"fileCollectMemberCanceled", &FileCollectView::fileCollectMemberCanceled},
        {"fileCollectMemberFinished", &FileCollectView::fileCollectMemberFinished},
        {"fileCollectMemberSubmitting", &FileCollectView::fileCollectMemberSubmitting},
        {"fileCollectMemberCurrentFile", &FileCollectView::fileCollectMemberCurrentFile},
        {"fileCollectMemberProgress", &FileCollectView::fileCollectMemberProgress},
        {"fileCollectMemberInterrupted", &FileCollectView::fileCollectMemberInterrupted},
        {"fileCollectMemberFileDeleted", &FileCollectView::fileCollectMemberFileDeleted},
        {"fileCollectToast", &FileCollectView::fileCollectToast},
        {notification_name::kFunctionExecStop, &FileCollectView::functionExecStop},
    };
    auto& centre = NSNotificationCenter::defaultCenter();
    for (const auto& [name, handler] : observed) {
        centre.addObserverSelectorNameObject(this, handler, name, nullptr);
        m_arrObserverNames.emplace_back(name);
    }
}

void FileCollectView::createBottomView() {
    m_bottomView = thumb::makeBar();
    auto add = [&](const char* title, const char* image, NSInteger tag) {
        auto button = thumb::makeBarButton(oc::localizedText(title), image, kFontSize, tag);
        button->addTargetActionForControlEvents(this, &FileCollectView::manageButtonClicked,
                                                UIControlEventTouchUpInside);
        m_bottomView->addSubview(button.get());
        return button;
    };
    m_btnEnable = add("frm_filereceive_enable", "file_collect_enable.png", kEnableAll);
    m_btnDisable = add("frm_filereceive_disable", "file_collect_disable.png", kDisableAll);
    m_btnRequestList =
        add("frm_filereceive_submit_list", "file_collect_request_list.png", kRequestList);
    m_btnRequestList->setTitleColorForState(UIColor::lightGrayColor(), UIControlStateDisabled);
    m_badgeView = fnd::make<BaseImageView>();
    m_badgeView->initWithFrame({{0, 0}, {kBadgeSide, kBadgeSide}});
    m_badgeView->setBackgroundColor(UIColor::clearColor());
    m_badgeView->setTag(kBadgeTag);
    m_btnRequestList->addSubview(m_badgeView.get());
    m_statusLabel = fnd::make<BaseLabel>();
    m_statusLabel->initWithFrame(CGRectZero);
    m_statusLabel->setTextAlignment(NSTextAlignmentCenter);
    m_bottomView->addSubview(m_statusLabel.get());
}

// The list above the bar; in the bar: allow, forbid, the status line, the request list.
void FileCollectView::layoutSubviews() {
    ThumbListView::layoutSubviews();
    const CGSize size = bounds().size;
    // The first row keeps clear of the header, level with the top of the panels, so no row
    // shows above a panel that covers the list.
    const CGRect grid{{0, kListTop},
                      {size.width, std::max<CGFloat>(0, size.height - kBarHeight - kListTop)}};
    if (m_scrollView->frame() != grid) {
        m_scrollView->setFrame(grid);
        m_scrollView->loadView();  // the rows are as wide as the list
    }
    m_bottomView->setFrame({{0, size.height - kBarHeight}, {size.width, kBarHeight}});
    const CGFloat h = kBarHeight - 8;
    const CGFloat enableWidth = thumb::barButtonWidth(m_btnEnable.get(), kFontSize);
    m_btnEnable->setFrame({{kEdge, 4}, {enableWidth, h}});
    const CGFloat disableX = kEdge + enableWidth + kGap;
    const CGFloat disableWidth = thumb::barButtonWidth(m_btnDisable.get(), kFontSize);
    m_btnDisable->setFrame({{disableX, 4}, {disableWidth, h}});
    const CGFloat requestWidth = thumb::barButtonWidth(m_btnRequestList.get(), kFontSize);
    const CGFloat requestX = size.width - kEdge - requestWidth;
    m_btnRequestList->setFrame({{requestX, 4}, {requestWidth, h}});
    const CGFloat statusX = disableX + disableWidth + kGap;
    m_statusLabel->setFrame({{statusX, 4}, {std::max<CGFloat>(0, requestX - kGap - statusX), h}});
    // The panels take the list's new size whether shown or not, so their bars stay on screen;
    // one out of sight stays just beyond the right edge, a shown one where it slid to.
    for (UIView* panel : {static_cast<UIView*>(m_requestView.get()),
                          static_cast<UIView*>(m_recvFilesHolder.get())}) {
        if (!panel) continue;
        CGRect f = panelFrame();
        if (!panel->isHidden()) f.origin.x = panel->frame().origin.x;
        panel->setFrame(f);
    }
}

CGRect FileCollectView::panelFrame() const {
    const CGSize size = bounds().size;
    // Down to the list's foot: the list's own bar would show under the panel's.
    return {{size.width, kListTop},
            {std::max<CGFloat>(0, size.width - 2 * kListTop),
             std::max<CGFloat>(0, size.height - kListTop)}};
}

UIButton* FileCollectView::button(BarButton tag) const {
    switch (tag) {
        case kEnableAll:
            return m_btnEnable.get();
        case kDisableAll:
            return m_btnDisable.get();
        case kRequestList:
            return m_btnRequestList.get();
    }
    return nullptr;
}

void FileCollectView::startFileCollect() {
    // Another function may hold the class: the core then refused the collection.
    if (!coreCollects()) {
        stopFileCollect();
        return;
    }
    // What a student handed in belongs to the collection it was handed in to.
    dropOpenWork();
    for (auto& [key, item] : m_memberDicItems) item->clear();
    m_currFileMap.clear();
    m_bHasTableMap.clear();
    m_countedFiles.clear();
    m_scrollView->loadView();
    m_statusLabel->setText(oc::localizedText("frm_filereceive_status_waiting_for_submitting"));
    m_requestView->setStartFileCollect(true);
    showRequestView(true);
}

bool FileCollectView::coreCollects() const {
    Classroom* c = classroom();
    return c && c->bHasFunction(kFunctionFileCollect);
}

// No request of an ended collection can be answered and no upload goes on; the badge and the
// refresh go with them.
void FileCollectView::dropOpenWork() {
    bFileCollectStarted = false;
    m_bIsSubmittingMap.clear();
    if (m_repeatingTimer) m_repeatingTimer->invalidate();
    m_repeatingTimer = nullptr;
    m_requestView->dropAll();
    if (m_nShowNewRequestHit != 0) setShowNewRequestHit(0);
}

DispatchQueue& FileCollectView::historyQueue() {
    if (!m_historyQueue) m_historyQueue = DispatchQueue::create("fileCollectHistory");
    return *m_historyQueue;
}

void FileCollectView::stopFileCollect() {
    // After the records still being written no student's history stays open, and the queue's
    // thread ends with the collection (a later write makes it anew).
    historyQueue().async([] { FileCollectHistory::closeIdleHandles(); });
    m_historyQueue = nullptr;
    // Nothing is submitted to a collection that has ended; its rows keep only what was
    // handed in whole.
    dropOpenWork();
    for (auto& [key, item] : m_memberDicItems) item->reset();
    m_scrollView->loadView();
    m_statusLabel->setText("");
    m_requestView->setStartFileCollect(false);
    m_requestView->setFrame(panelFrame());
    m_requestView->setHidden(true);
}

void FileCollectView::stopAllSubmitting() {
    bFileCollectStarted = false;
    Classroom* c = classroom();
    if (!c) return;
    for (const auto& member : m_members) {
        FileCollectStatusItem* item = itemOf(FileCollectHistory::macKey(member->macAddress()));
        if (item && item->nStatus == FileCollectStatusItem::kSubmitting && member->bLoggedIn())
            c->stopMemberSubmitting(member->macAddress());
    }
}

bool FileCollectView::isFileCollectRunning() const {
    return bFileCollectStarted && std::any_of(m_bIsSubmittingMap.begin(), m_bIsSubmittingMap.end(),
                                              [](const auto& entry) { return entry.second; });
}

void FileCollectView::setShowNewRequestHit(int32_t count) {
    m_nShowNewRequestHit = count;
    if (count < 1)
        m_badgeView->setImage(nullptr);
    else if (count < 10)
        m_badgeView->setImage(
            UIImage::imageNamed(fnd::stringWithFormat("new_message_%d.png", count)));
    else
        m_badgeView->setImage(UIImage::imageNamed("new_message_m.png"));
    auto number = fnd::make<IntObject>();
    number->setValue(count);
    NSNotificationCenter::defaultCenter().postNotificationNameObject(kNewRequestHitNotification,
                                                                     number.get());
}

void FileCollectView::switchView(unsigned panel) {
    switch (panel) {
        case kHideRequests:
            showRequestView(false);
            break;
        case kShowRequests:
            showRequestView(true);
            break;
        case kShowReceivedFiles:
            showRecvFilesView(true);
            break;
        default:
            break;
    }
}

void FileCollectView::changeMemberFileCollectPolicy(MemberInfo* member, bool enable) {
    if (!member) return;
    if (FileCollectStatusItem* item = itemOf(FileCollectHistory::macKey(member->macAddress())))
        item->bEnable = enable;
    if (Classroom* c = classroom()) c->updateMemberEnable({fnd::Ref<MemberInfo>(member)}, enable);
    m_scrollView->loadView();
}

void FileCollectView::manageButtonClicked(NSObject* sender) {
    auto* button = dynamic_cast<UIView*>(sender);
    if (!button) return;
    switch (button->tag()) {
        case kEnableAll:
        case kDisableAll: {
            const bool enable = button->tag() == kEnableAll;
            for (auto& [key, item] : m_memberDicItems) item->bEnable = enable;
            if (Classroom* c = classroom()) c->updateMemberEnable(m_members, enable);
            m_scrollView->loadView();
            break;
        }
        case kRequestList:
            switchView(kShowRequests);
            break;
        default:
            break;
    }
}

void FileCollectView::setMembers(const Members& members) {
    ThumbListView::setMembers(members);
    // Members already in the class when the list is made get their items here.
    for (const auto& member : members) ensureItem(member.get());
}

void FileCollectView::ensureItem(MemberInfo* member) {
    if (!member) return;
    auto& item = m_memberDicItems[FileCollectHistory::macKey(member->macAddress())];
    if (!item) item = fnd::make<FileCollectStatusItem>();
}

FileCollectStatusItem* FileCollectView::itemOf(const std::string& macKey) const {
    const auto it = m_memberDicItems.find(macKey);
    return it == m_memberDicItems.end() ? nullptr : it->second.get();
}

fnd::Ref<UIExtView> FileCollectView::extScrollViewViewAtRowColumn(UIExtScrollView* grid,
                                                                  uint64_t row, uint64_t) {
    fnd::Ref<UIExtView> reused =
        grid->dequeueReusableCellWithIdentifier(FileCollectThumbView::kReuseIdentifier);
    fnd::Ref<FileCollectThumbView> cell(dynamic_cast<FileCollectThumbView*>(reused.get()));
    if (!cell) {
        cell = fnd::make<FileCollectThumbView>();
        cell->initWithReuseIdentifier(FileCollectThumbView::kReuseIdentifier);
    }
    cell->setItemStatus(row < m_members.size()
                            ? itemOf(FileCollectHistory::macKey(m_members[row]->macAddress()))
                            : nullptr);
    return cell;
}

void FileCollectView::extScrollViewDidSelectAtRowColumn(UIExtScrollView* grid, uint64_t row,
                                                        uint64_t) {
    auto* cell = dynamic_cast<FileCollectThumbView*>(grid->viewAtIndex(row));
    if (!cell || !cell->memberInfo()) {
        THUMB_LOG("error touch out screen cell");
        return;
    }
    fnd::Ref<FileCollectThumbView> keep(cell);
    showRecvFilesView(true);
    m_recvFilesView->setMemberEnabled(cell->memberInfo(),
                                      cell->itemStatus() ? cell->itemStatus()->bEnable : true);
}

void FileCollectView::startRepeatTimer() {
    if (m_repeatingTimer) m_repeatingTimer->invalidate();
    fnd::Weak<FileCollectView> weak(this);
    m_repeatingTimer = NSTimer::scheduledTimerWithTimeIntervalRepeatsBlock(
        kRefreshSeconds, true, [weak](NSTimer*) {
            if (auto self = weak.lock()) self->m_scrollView->loadView();
        });
}

void FileCollectView::showRequestView(bool show) {
    fnd::Ref<FileCollectRequestView> panel = m_requestView;
    if (show) {
        if (!panel->isHidden()) return;
        panel->setHidden(false);
        bringSubviewToFront(panel.get());
        thumb::slidePanelTo(panel.get(), 10, kSlideSeconds);
        return;
    }
    if (panel->isHidden()) return;
    thumb::slidePanelTo(panel.get(), bounds().size.width, kSlideSeconds,
                        [panel] { panel->setHidden(true); });
}

bool FileCollectView::accessibilityPerformEscape() {
    if (m_requestView->isHidden()) return false;
    showRequestView(false);
    return true;
}

void FileCollectView::showRecvFilesView(bool show) {
    if (show) {
        if (m_recvFilesView) return;
        const CGRect frame = panelFrame();
        m_recvFilesView = fnd::make<FileCollectRecvedView>();
        m_recvFilesView->initWithFrameClassroom(SidePanelHolder::panelFrame(frame), classroom());
        fnd::Weak<FileCollectView> weak(this);
        m_recvFilesHolder = thumb::holdPanel(frame, m_recvFilesView.get(), [weak] {
            if (auto self = weak.lock()) self->showRecvFilesView(false);
        });
        addSubview(m_recvFilesHolder.get());
        bringSubviewToFront(m_recvFilesHolder.get());
        thumb::slidePanelTo(m_recvFilesHolder.get(), 10, kSlideSeconds);
        return;
    }
    if (!m_recvFilesHolder) return;
    fnd::Ref<SidePanelHolder> panel = m_recvFilesHolder;
    fnd::Weak<FileCollectView> weak(this);
    thumb::slidePanelTo(panel.get(), bounds().size.width, kSlideSeconds, [panel, weak] {
        panel->setHidden(true);
        panel->removeFromSuperview();
        if (auto self = weak.lock(); self && self->m_recvFilesHolder == panel) {
            self->m_recvFilesHolder = nullptr;
            self->m_recvFilesView = nullptr;
        }
    });
}

void FileCollectView::swipView(UIGestureRecognizer* recogniser) {
    if (!recogniser || recogniser->state() != UIGestureRecognizerStateEnded) return;
    if (!m_requestView->isHidden())
        showRequestView(false);
    else if (m_recvFilesView)
        showRecvFilesView(false);
}
