// The teacher's whiteboard screen: its pages and dialog, and the teacher's requests: sharing,
// co-drawing, individual drawing, review and comment.
#include "View/Whiteboard/WBTeacherFrameView.h"

#include <algorithm>

#include "Library/LibOcCustom/EventMessageView.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/Foundation/String.h"

WBTeacherFrameView::WBTeacherFrameView(std::unique_ptr<WhiteboardServerLink> server)
    : m_server(std::move(server)) {}

WBTeacherFrameView::~WBTeacherFrameView() {
    for (const auto& name : m_arrObserverNames)
        NSNotificationCenter::defaultCenter().removeObserverNameObject(this, name, nullptr);
    for (NSTimer* t :
         {m_timerFeedback.get(), m_timerRepeatStudentRequest.get(), m_timerStartFreeDraw.get()})
        if (t) t->invalidate();
}

UIView* WBTeacherFrameView::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    addObservers();
    const CGRect page = CGRectMake(0, 0, frame.size.width, frame.size.height);

    mpFrameCodrawView = fnd::make<WBFrameCodrawView>();
    mpFrameCodrawView->initWithFrame(page);
    mpFrameCodrawView->setCanvasDelegate(this);
    mpFrameCodrawView->getDrawFrame()->setCodrawStuDelegate(this);
    mpFrameCodrawView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth |
                                           UIViewAutoresizingFlexibleHeight);
    addSubview(mpFrameCodrawView.get());

    mpFrameFreeDrawView = fnd::make<WBFrameFreeDrawView>();
    mpFrameFreeDrawView->initWithFrame(page);
    addSubview(mpFrameFreeDrawView.get());
    mpFrameFreeDrawView->setHidden(true);
    mpFrameFreeDrawView->setMFreeDrawDelegate(this);
    mpFrameFreeDrawView->getDetailCanvas()->setCanvasDelegate(this);

    mpFrameCommentView = fnd::make<WBFrameCommentView>();
    mpFrameCommentView->initWithFrame(page);
    mpFrameCommentView->setHidden(true);
    mpFrameCommentView->setMpCommentDelegate(this);
    commentCanvas()->setCanvasDelegate(this);
    mpFrameCommentView->getDetailCanvas()->setCanvasDelegate(this);

    createCodrawDialog();
    mbStartShare = false;
    return this;
}

// Each page takes the screen's size, also while another one shows, so that it shows at the
// size of the moment.
void WBTeacherFrameView::layoutSubviews() {
    UIView::layoutSubviews();
    const CGRect page = CGRectMake(0, 0, bounds().size.width, bounds().size.height);
    for (UIView* p : {static_cast<UIView*>(mpFrameCodrawView.get()),
                      static_cast<UIView*>(mpFrameFreeDrawView.get()),
                      static_cast<UIView*>(mpFrameCommentView.get())})
        p->setFrame(page);
}

void WBTeacherFrameView::createCodrawDialog() {
    mStudentCodrawView = fnd::make<WBStudentCodrawView>();
    mStudentCodrawView->initWithFrame(kCodrawPickerFrame);
    mPopStuCodrawView = fnd::make<CPopupView>();
    mPopStuCodrawView->initWithFrame(kCodrawDialogFrame);
    mPopStuCodrawView->setDelegate(this);
    mPopStuCodrawView->setTitle(oc::localizedText("whiteboard_codraw_dlg_title"));
    mPopStuCodrawView->setView(mStudentCodrawView.get());
    mPopStuCodrawView->setItems({oc::localizedText("btn_cancel"), oc::localizedText("btn_stop_all"),
                                 oc::localizedText("btn_ok")});
    mPopStuCodrawView->setBDismissWhenTouch(true);
    mPopStuCodrawView->setBackgroundColor(UIColor::whiteColor());
}

void WBTeacherFrameView::seedStudents(const std::vector<fnd::Ref<MemberInfo>>& members) {
    for (const auto& member : members)
        if (member && !entryWithMac(member.get())) mStudentCodrawView->addStudent(member.get());
    mStudentCodrawView->updateScrollview();
}

void WBTeacherFrameView::setLocalInterface(uint32_t address) {
    m_localInterface = address;
    boardCanvas()->setLocalInterface(address);
    commentCanvas()->setLocalInterface(address);
}

void WBTeacherFrameView::setTeacherName(const std::string& name) {
    m_teacherName = name;
    const std::u16string units = fnd::toUTF16(name);
    DrawerName drawer{};
    std::copy_n(units.begin(), std::min(units.size(), drawer.size()), drawer.begin());
    boardCanvas()->setDrawerName(drawer);
    commentCanvas()->setDrawerName(drawer);
}

stuCodrawInfo* WBTeacherFrameView::entryWithMac(const MemberInfo* member) const {
    for (const auto& entry : students()) {
        const fnd::Ref<MemberInfo> known = entry->stuMember();
        if (known && std::equal(known->macAddress(), known->macAddress() + 6, member->macAddress()))
            return entry.get();
    }
    return nullptr;
}

WhiteboardServerLink::Addresses WBTeacherFrameView::loggedInAddresses(bool ticked,
                                                                      bool unticked) const {
    WhiteboardServerLink::Addresses addresses;
    for (const auto& entry : students()) {
        const fnd::Ref<MemberInfo> member = entry->stuMember();
        if (!member || !member->bLoggedIn()) continue;
        if (entry->mbChecked() ? ticked : unticked) addresses.push_back(member->ipAddress());
    }
    return addresses;
}

// Sharing.

bool WBTeacherFrameView::startShare() {
    const auto addresses = loggedInAddresses(true, true);
    if (addresses.empty()) {
        EventMessageView::shareInstance()->showMessageWithType(
            oc::localizedFormat("toast_no_student_login",
                                oc::localizedText("frm_whiteboard_title")),
            EventMessageAlert);
        return false;
    }
    if (m_server->StartWhiteBoard(addresses) == 0) return false;
    NSTimer::scheduledTimerWithTimeIntervalTargetSelectorUserInfoRepeats(
        kStartSendSeconds, this, &WBTeacherFrameView::timerStartSendCanvas, fnd::Value(), false);
    mbStartShare = true;
    mpFrameCodrawView->getDrawFrame()->setShareState(true);
    return true;
}

void WBTeacherFrameView::timerStartSendCanvas(NSTimer*) { boardCanvas()->startShare(true); }

void WBTeacherFrameView::stopShare() {
    m_server->StopWhiteBoard();
    for (const auto& entry : students()) {
        entry->setMbShare(false);
        entry->setMbChecked(false);
    }
    wbDrawFrame* frame = mpFrameCodrawView->getDrawFrame();
    frame->updateCollaborationState(true);
    boardCanvas()->resetCanvasPacketInfo();
    mbStartShare = false;
    frame->setShareState(false);
}

// Co-drawing.

void WBTeacherFrameView::startCollaboration() { mPopStuCodrawView->show(); }

void WBTeacherFrameView::cPopupViewClickedItemAtIndex(CPopupView* popup, NSInteger index) {
    switch (index) {
        case kCodrawOk:
            codrawOk();
            break;
        case kCodrawStopAll:
            codrawStopAll();
            break;
        case kCodrawCancel:
            for (const auto& entry : students()) entry->setMbChecked(entry->mbShare());
            break;
        default:
            break;
    }
    popup->dismiss();
}

void WBTeacherFrameView::codrawOk() {
    const auto grant = loggedInAddresses(true, false);
    const auto revoke = loggedInAddresses(false, true);
    for (const auto& entry : students()) {
        const fnd::Ref<MemberInfo> member = entry->stuMember();
        if (member && member->bLoggedIn()) entry->setMbShare(entry->mbChecked());
    }
    wbDrawFrame* frame = mpFrameCodrawView->getDrawFrame();
    if (mbStartShare) {
        m_server->SetStusCodraw(grant, true);
        m_server->SetStusCodraw(revoke, false);
        frame->updateCollaborationState(!grant.empty());
    } else if (!grant.empty()) {
        startShare();
        m_server->SetStusCodraw(grant, true);
        frame->updateCollaborationState(true);
    }
}

void WBTeacherFrameView::codrawStopAll() {
    if (mbStartShare) m_server->StopCodraw();
    for (const auto& entry : students()) {
        entry->setMbChecked(false);
        entry->setMbShare(false);
    }
    mpFrameCodrawView->getDrawFrame()->updateCollaborationState(false);
}

// Individual drawing.

void WBTeacherFrameView::startDrawIndividually() {
    const bool wasSharing = mbStartShare;
    if (wasSharing) {
        boardCanvas()->undo();
        boardCanvas()->sendUndoCmd();
    } else {
        boardCanvas()->clearCurGraphItems();
        boardCanvas()->resetCanvasPacketInfo();
        if (!startShare()) return;
    }
    mpFrameCodrawView->setHidden(true);
    mpFrameCodrawView->removeFromSuperview();
    addSubview(mpFrameFreeDrawView.get());
    mpFrameFreeDrawView->setHidden(false);
    setNeedsLayout();
    mpFrameFreeDrawView->showThumbnailView(true);
    mpFrameFreeDrawView->setStuThumbnailInfo(students());
    if (wasSharing) {
        m_server->StartFreeDraw();
        return;
    }
    // The students who were just asked to join get time to do so.
    restart(m_timerStartFreeDraw,
            NSTimer::scheduledTimerWithTimeIntervalTargetSelectorUserInfoRepeats(
                kFreeDrawDelaySeconds, this, &WBTeacherFrameView::timerStartFreeDraw, fnd::Value(),
                false));
}

bool WBTeacherFrameView::freeDrawStartPending() const {
    return m_timerStartFreeDraw && m_timerStartFreeDraw->isValid();
}

void WBTeacherFrameView::timerStartFreeDraw(NSTimer*) {
    m_server->StartFreeDraw();
    // A student opened meanwhile is opened now, in the drawing that has begun.
    if (const auto detail = std::exchange(m_pendingDetail, std::nullopt))
        m_server->SetStuDetail(detail->first, detail->second);
}

void WBTeacherFrameView::setStuDetailDetail(uint32_t address, bool detail) {
    if (isShown(mpFrameFreeDrawView.get())) mpFrameFreeDrawView->getDetailCanvas()->reset();
    // Before individual drawing has begun the server has no boards to open: the request
    // waits for the start.
    if (freeDrawStartPending()) {
        // Closing the board that waits to open leaves nothing to do.
        if (!detail && m_pendingDetail && m_pendingDetail->first == address)
            m_pendingDetail.reset();
        else
            m_pendingDetail = std::make_pair(address, detail);
        return;
    }
    m_server->SetStuDetail(address, detail);
}

void WBTeacherFrameView::setStuDemoDemo(uint32_t address, bool demo) {
    if (demo) {
        m_server->StartDemo(address);
        mpFrameFreeDrawView->getDetailCanvas()->startShare(true);
    } else {
        m_server->StopDemo(address);
    }
}

void WBTeacherFrameView::stopDrawIndividually() {
    // Stopped before it began: the start is cancelled and there is nothing to stop.
    const bool started = !freeDrawStartPending();
    cancelFreeDrawStart();
    mpFrameFreeDrawView->removeFromSuperview();
    mpFrameFreeDrawView->setHidden(true);
    addSubview(mpFrameCommentView.get());
    mpFrameCommentView->setHidden(false);
    setNeedsLayout();
    mpFrameCommentView->setStuThumbnailInfo(mpFrameFreeDrawView->getStuThumbnailInfo());
    if (started) m_server->StopFreeDraw();
}

void WBTeacherFrameView::cancelFreeDrawStart() {
    if (m_timerStartFreeDraw) m_timerStartFreeDraw->invalidate();
    m_pendingDetail.reset();
}

// Review and comment.

void WBTeacherFrameView::setStuCommentComment(uint32_t address, bool comment) {
    if (comment)
        m_server->StartComment(address);
    else
        m_server->StopComment(address);
}

void WBTeacherFrameView::exitComment() {
    stopShare();
    returnToBoard();
}

void WBTeacherFrameView::returnToBoard() {
    cancelFreeDrawStart();
    mpFrameCommentView->cancelCommentStart();
    mpFrameCodrawView->reset();
    mpFrameFreeDrawView->reset();
    mpFrameCommentView->reset();
    mpFrameCommentView->removeFromSuperview();
    addSubview(mpFrameCodrawView.get());
    mpFrameCodrawView->setHidden(false);
    mpFrameCommentView->setHidden(true);
    setNeedsLayout();
    mbStartShare = false;
}

// The server's session ends with the whiteboard function, while this view stays for the next
// opening: shown again without a session, it starts from the unshared board.
void WBTeacherFrameView::didMoveToSuperview() {
    // Closed: the page on the board is kept in the gallery.
    if (!superview()) boardCanvas()->saveCanvas();
    if (!superview() || m_server->sessionState()) return;
    leaveSession();
}

void WBTeacherFrameView::leaveSession() {
    const bool onBoard = mpFrameCodrawView->superview() == this && !mpFrameCodrawView->isHidden();
    if (!mbStartShare && onBoard) return;
    for (const auto& entry : students()) {
        entry->setMbShare(false);
        entry->setMbChecked(false);
    }
    wbDrawFrame* frame = mpFrameCodrawView->getDrawFrame();
    frame->updateCollaborationState(false);
    boardCanvas()->setShareState(false);
    mbStartShare = false;
    frame->setShareState(false);
    mpFrameFreeDrawView->closeAll();
    mpFrameFreeDrawView->removeFromSuperview();
    mpFrameFreeDrawView->setHidden(true);
    mpFrameCommentView->closeAll();
    returnToBoard();
}
