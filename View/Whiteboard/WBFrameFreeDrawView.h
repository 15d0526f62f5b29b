// WBFrameFreeDrawView: the individual drawing page of the teacher's whiteboard: a thumbnail of
// every logged-in student's own board, one student's board in the detail canvas (canvas id 2)
// and the demonstration of that board to the class. Requests go to its delegate, the teacher
// whiteboard view. Made once, hidden, by that view and owned by it. Main thread only.
#pragma once

#include "View/Whiteboard/WBStudentBoardsPage.h"

// The teacher whiteboard view; each request is optional.
class WbFrameFreedrawDelegate {
public:
    virtual ~WbFrameFreedrawDelegate() = default;
    virtual void stopDrawIndividually() {}
    virtual void setStuDetailDetail(uint32_t /*address*/, bool /*detail*/) {}
    virtual void setStuDemoDemo(uint32_t /*address*/, bool /*demo*/) {}
};

class WBFrameFreeDrawView : public WBStudentBoardsPage, public CPopupViewDelegate {
public:
    static constexpr int kDetailCanvasId = 2;
    enum StopAnswer : int { kStopCancel = 0, kStopOk = 1 };

    UIView* initWithFrame(CGRect frame) override;

    void setMFreeDrawDelegate(fnd::WeakProtocol<WbFrameFreedrawDelegate> d) { m_delegate = d; }
    WbFrameFreedrawDelegate* mFreeDrawDelegate() const { return m_delegate.get(); }
    // True: the thumbnails; false: the detail.
    void showThumbnailView(bool thumbnails);
    // A new entry for each logged-in member of `students`; the array itself is not kept.
    void setStuThumbnailInfo(const CodrawStudents& students);
    void canvasHasReady();
    void addStudent(MemberInfo* member);
    void removeStudent(MemberInfo* member);
    // Whether a thumbnail shows the member (by hardware address).
    bool hasStudent(const MemberInfo* member) const;
    bool isDemonstrating() const { return mbDemo; }
    // Back to the thumbnails with no board open, without asking the server.
    void closeAll();

    void stuItemClicked(stuCodrawInfo* student) override;
    void toolBarButtonClicked(NSObject* sender) override;
    // Escape on the thumbnails asks before the drawing stops (a key pressed by habit must not
    // end every student's board); on a student's board it goes back, as Back does.
    bool accessibilityPerformEscape() override;
    void cPopupViewClickedItemAtIndex(CPopupView* popup, NSInteger index) override;
    CPopupView* stopTipView() const { return m_pStopTipView.get(); }

protected:
    void timerProcess(NSTimer* timer) override;

private:
    bool mbDemo = false;
    fnd::Ref<CPopupView> m_pStopTipView;
    fnd::WeakProtocol<WbFrameFreedrawDelegate> m_delegate;
};
