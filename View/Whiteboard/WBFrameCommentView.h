// WBFrameCommentView: the review page of the teacher's whiteboard, after individual drawing:
// the same thumbnails, one student's board in the detail canvas (canvas id 3) and the comment
// board, a type-1 drawing frame on which the teacher draws over that board for the class.
// Leaving it, once confirmed, ends the whiteboard session. Requests go to its delegate, the
// teacher whiteboard view. Made once, hidden, by that view and owned by it. Main thread only.
#pragma once

#include "Library/LibOcCustom/CPopupView.h"
#include "View/Whiteboard/WBStudentBoardsPage.h"
#include "View/Whiteboard/WbDrawFrame.h"

// The teacher whiteboard view; each request is optional.
class WbFrameCommentDelegate {
public:
    virtual ~WbFrameCommentDelegate() = default;
    virtual void exitComment() {}
    virtual void setStuDetailDetail(uint32_t /*address*/, bool /*detail*/) {}
    virtual void setStuCommentComment(uint32_t /*address*/, bool /*comment*/) {}
    virtual void fullScreen(bool /*on*/) {}
    // Whether a whiteboard session runs that leaving the page would end.
    virtual bool sessionRunning() { return true; }
};

class WBFrameCommentView : public WBStudentBoardsPage,
                           public wbCommentDelegate,
                           public CPopupViewDelegate {
public:
    static constexpr int kCanvasId = 3;
    static constexpr double kStartCommentSeconds = 0.5;
    enum ExitAnswer : int { kExitCancel = 0, kExitOk = 1 };

    ~WBFrameCommentView() override;
    UIView* initWithFrame(CGRect frame) override;

    void setMpCommentDelegate(fnd::WeakProtocol<WbFrameCommentDelegate> d) { m_delegate = d; }
    WbFrameCommentDelegate* mpCommentDelegate() const { return m_delegate.get(); }
    // The grid shows that very array from now on.
    void setStuThumbnailInfo(SharedCodrawStudents students);
    wbDrawFrame* getCommentView() const { return m_pCommentView.get(); }
    void canvasHasReady();
    void showThumbnailView();
    void showDetailView();
    void showCommentView();

    void stuItemClicked(stuCodrawInfo* student) override;
    void toolBarButtonClicked(NSObject* sender) override;
    void cPopupViewClickedItemAtIndex(CPopupView* popup, NSInteger index) override;
    void stopComment() override;

    // Back to the thumbnails with no board open and no comment, without asking the server.
    void closeAll();
    // Cancels a comment asked for but not yet begun; true when one was pending.
    bool cancelCommentStart();

    CPopupView* exitTipView() const { return m_pExitTipView.get(); }
    // On the comment board Escape stops the comment, as its Stop does.
    bool accessibilityPerformEscape() override;

protected:
    void timerProcess(NSTimer* timer) override;
    std::vector<UIView*> subPages() const override;

private:
    void timeStartComment(NSTimer* timer);
    void createExitTip();

    fnd::Ref<wbDrawFrame> m_pCommentView;
    fnd::Ref<CPopupView> m_pExitTipView;
    fnd::WeakProtocol<WbFrameCommentDelegate> m_delegate;
    fnd::Ref<NSTimer> m_timerStartComment;
};
