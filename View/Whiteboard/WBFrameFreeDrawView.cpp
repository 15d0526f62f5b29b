// The individual drawing page: opening a student, demonstrating, going back and stopping.
#include "View/Whiteboard/WBFrameFreeDrawView.h"

#include <algorithm>

UIView* WBFrameFreeDrawView::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    buildSubPages(frame, {"function_stop.png", nullptr, "frm_whiteboard_freedraw", kThumbnailMain},
                  "whiteboard_freedraw_tip",
                  {"function_demo.png", nullptr, "whiteboard_demo", kDetailAction},
                  kDetailCanvasId);
    m_pStopTipView = makeQuestion("whiteboard_stop_freedraw_tip");
    m_pStopTipView->setDelegate(this);
    return this;
}

void WBFrameFreeDrawView::showThumbnailView(bool thumbnails) {
    if (thumbnails)
        showOnly(m_pThumbnailView.get(), {m_pDetailView.get()});
    else
        showOnly(m_pDetailView.get(), {m_pThumbnailView.get()});
}

void WBFrameFreeDrawView::setStuThumbnailInfo(const CodrawStudents& students) {
    for (const auto& entry : students) {
        const fnd::Ref<MemberInfo> member = entry->stuMember();
        if (member && member->bLoggedIn()) m_pThumbnailScrollView->addStudent(member.get());
    }
    m_pThumbnailScrollView->updateScrollview();
}

void WBFrameFreeDrawView::canvasHasReady() {
    showWaitView(false);
    buttonWithTag(kDetailBack)->setEnabled(true);
    buttonWithTag(kDetailAction)->setEnabled(true);
}

void WBFrameFreeDrawView::addStudent(MemberInfo* member) {
    m_pThumbnailScrollView->addStudent(member);
    m_pThumbnailScrollView->updateScrollview();
}

bool WBFrameFreeDrawView::hasStudent(const MemberInfo* member) const {
    const CodrawStudents& entries = *getStuThumbnailInfo();
    return std::any_of(entries.begin(), entries.end(), [member](const auto& entry) {
        const fnd::Ref<MemberInfo> shown = entry->stuMember();
        return shown &&
               std::equal(shown->macAddress(), shown->macAddress() + 6, member->macAddress());
    });
}

void WBFrameFreeDrawView::removeStudent(MemberInfo* member) {
    m_pThumbnailScrollView->removeStudent(member);
    m_pThumbnailScrollView->updateScrollview();
}

void WBFrameFreeDrawView::stuItemClicked(stuCodrawInfo* student) {
    mpDetailStu = fnd::Ref<stuCodrawInfo>(student);
    WbFrameFreedrawDelegate* d = m_delegate.get();
    if (!d) return;
    d->setStuDetailDetail(detailAddress(), true);
    showThumbnailView(false);
    openDetail(student);
}

void WBFrameFreeDrawView::toolBarButtonClicked(NSObject* sender) {
    auto* button = dynamic_cast<UIButton*>(sender);
    if (!button) return;
    WbFrameFreedrawDelegate* d = m_delegate.get();
    switch (button->tag()) {
        case kThumbnailMain:
            if (d) d->stopDrawIndividually();
            break;
        case kDetailBack:
            showThumbnailView(true);
            if (d) d->setStuDetailDetail(detailAddress(), false);
            closeDetail();
            showWaitView(false);
            break;
        case kDetailAction:
            if (!d) break;
            mbDemo = !button->isSelected();
            button->setSelected(mbDemo);
            d->setStuDemoDemo(detailAddress(), mbDemo);
            buttonWithTag(kDetailBack)->setEnabled(!mbDemo);
            break;
        default:
            break;
    }
}

bool WBFrameFreeDrawView::accessibilityPerformEscape() {
    if (!shows(m_pThumbnailView.get())) return WBStudentBoardsPage::accessibilityPerformEscape();
    m_pStopTipView->show();
    return true;
}

void WBFrameFreeDrawView::cPopupViewClickedItemAtIndex(CPopupView* popup, NSInteger index) {
    popup->dismiss();
    // The drawing may have ended meanwhile (the whiteboard closed): nothing is left to stop.
    if (index != kStopOk || !superview() || isHidden()) return;
    if (WbFrameFreedrawDelegate* d = m_delegate.get()) d->stopDrawIndividually();
}

void WBFrameFreeDrawView::closeAll() {
    mbDemo = false;
    buttonWithTag(kDetailAction)->setSelected(false);
    buttonWithTag(kDetailBack)->setEnabled(true);
    showThumbnailView(true);
    showWaitView(false);
    closeDetail();
}

void WBFrameFreeDrawView::timerProcess(NSTimer*) {
    if (!mbDemo) buttonWithTag(kDetailBack)->setEnabled(true);
    showBoardOverdue();
}
