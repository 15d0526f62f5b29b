// The review page: opening a student, commenting on its board, stopping, and leaving.
#include "View/Whiteboard/WBFrameCommentView.h"

#include <algorithm>

#include "Library/LibOcUtils/LocalizedText.h"

WBFrameCommentView::~WBFrameCommentView() { cancelCommentStart(); }

UIView* WBFrameCommentView::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    buildSubPages(frame, {"wb_btn_back.png", nullptr, "whiteboard_back", kThumbnailMain},
                  "whiteboard_comment_tip",
                  {"wb_btn_comment.png", nullptr, "whiteboard_comment", kDetailAction}, kCanvasId);
    m_pCommentView = fnd::make<wbDrawFrame>();
    m_pCommentView->initWithFrameType(frame, wbDrawToolBar::kCommentBoard);
    m_pCommentView->setCommentDelegate(this);
    m_pCommentView->getCanvas()->setCanvasId(kCanvasId);
    createExitTip();
    return this;
}

void WBFrameCommentView::createExitTip() {
    m_pExitTipView = makeQuestion("whiteboard_exit_comment_tip");
    m_pExitTipView->setDelegate(this);
}

void WBFrameCommentView::setStuThumbnailInfo(SharedCodrawStudents students) {
    m_pThumbnailScrollView->setArrayCodrawStus(std::move(students));
    m_pThumbnailScrollView->updateScrollview();
}

void WBFrameCommentView::canvasHasReady() {
    buttonWithTag(kDetailBack)->setEnabled(true);
    buttonWithTag(kDetailAction)->setEnabled(true);
    showWaitView(false);
}

std::vector<UIView*> WBFrameCommentView::subPages() const {
    return {m_pThumbnailView.get(), m_pDetailView.get(), m_pCommentView.get()};
}

void WBFrameCommentView::showThumbnailView() {
    auto others = subPages();
    std::erase(others, m_pThumbnailView.get());
    showOnly(m_pThumbnailView.get(), others);
}

void WBFrameCommentView::showDetailView() {
    auto others = subPages();
    std::erase(others, m_pDetailView.get());
    showOnly(m_pDetailView.get(), others);
}

void WBFrameCommentView::showCommentView() {
    auto others = subPages();
    std::erase(others, m_pCommentView.get());
    showOnly(m_pCommentView.get(), others);
}

void WBFrameCommentView::stuItemClicked(stuCodrawInfo* student) {
    mpDetailStu = fnd::Ref<stuCodrawInfo>(student);
    WbFrameCommentDelegate* d = m_delegate.get();
    if (!d) return;
    d->setStuDetailDetail(detailAddress(), true);
    showDetailView();
    openDetail(student);
}

void WBFrameCommentView::toolBarButtonClicked(NSObject* sender) {
    auto* button = dynamic_cast<UIButton*>(sender);
    if (!button) return;
    switch (button->tag()) {
        case kThumbnailMain:
            // With no session left to end there is nothing to ask.
            if (WbFrameCommentDelegate* d = m_delegate.get(); d && !d->sessionRunning())
                d->exitComment();
            else
                m_pExitTipView->show();
            break;
        case kDetailBack:
            showThumbnailView();
            showWaitView(false);
            if (WbFrameCommentDelegate* d = m_delegate.get())
                d->setStuDetailDetail(detailAddress(), false);
            closeDetail();
            break;
        case kDetailAction:
            showCommentView();
            cancelCommentStart();
            m_timerStartComment =
                NSTimer::scheduledTimerWithTimeIntervalTargetSelectorUserInfoRepeats(
                    kStartCommentSeconds, this, &WBFrameCommentView::timeStartComment, fnd::Value(),
                    false);
            break;
        default:
            break;
    }
}

void WBFrameCommentView::cPopupViewClickedItemAtIndex(CPopupView* popup, NSInteger index) {
    popup->dismiss();
    if (index != kExitOk) return;
    if (WbFrameCommentDelegate* d = m_delegate.get()) d->exitComment();
}

bool WBFrameCommentView::accessibilityPerformEscape() {
    if (!shows(m_pCommentView.get())) return WBStudentBoardsPage::accessibilityPerformEscape();
    stopComment();
    return true;
}

void WBFrameCommentView::timerProcess(NSTimer*) {
    buttonWithTag(kDetailBack)->setEnabled(true);
    showBoardOverdue();
}

bool WBFrameCommentView::cancelCommentStart() {
    const bool pending = m_timerStartComment && m_timerStartComment->isValid();
    if (m_timerStartComment) m_timerStartComment->invalidate();
    m_timerStartComment = nullptr;
    return pending;
}

void WBFrameCommentView::timeStartComment(NSTimer*) {
    m_timerStartComment = nullptr;
    if (!mpDetailStu) return;
    if (WbFrameCommentDelegate* d = m_delegate.get())
        d->setStuCommentComment(detailAddress(), true);
    SbCanvas* comment = m_pCommentView->getCanvas();
    comment->setCanvasWithForeImageBkImage(m_pDetailCanvasView->getForeImage().get(),
                                           m_pDetailCanvasView->getBkImage().get());
    comment->startShare(true);
}

void WBFrameCommentView::closeAll() {
    cancelCommentStart();
    m_pCommentView->getCanvas()->reset();
    m_pCommentView->restoreInitState();
    showThumbnailView();
    showWaitView(false);
    closeDetail();
}

void WBFrameCommentView::stopComment() {
    // Stopped before the comment began: nothing was started, so nothing is stopped.
    const bool started = !cancelCommentStart();
    showThumbnailView();
    m_pCommentView->getCanvas()->reset();
    m_pCommentView->restoreInitState();
    m_pDetailCanvasView->reset();
    WbFrameCommentDelegate* d = m_delegate.get();
    if (d && started) d->setStuCommentComment(detailAddress(), false);
    // The server still shows the student in detail.
    if (d && !started) d->setStuDetailDetail(detailAddress(), false);
    if (mpDetailStu) mpDetailStu->setMbChecked(false);
    mpDetailStu = nullptr;
}
