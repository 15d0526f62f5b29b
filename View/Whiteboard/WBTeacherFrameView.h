// WBTeacherFrameView: the teacher's whiteboard screen in the console's list area. It holds the
// board page (the shared board, on which chosen students may draw too), the individual drawing
// page and the review page, one shown at a time, and the co-draw dialog whose picker keeps the
// view's student list. It turns the teacher's requests into calls on the whiteboard server
// (through the link it is given), is the delegate of every teacher canvas, and routes the
// server's notifications: students' frames, the teacher's own packets and resend requests.
//
// Made once by WBFrameServer and kept by the list controller for the process's life; its
// observers stay registered as long as it lives. Main thread only; timers on the main run loop.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Library/LibOcCustom/CPopupView.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/Foundation/Timer.h"
#include "View/Whiteboard/WBFrameCodrawView.h"
#include "View/Whiteboard/WBFrameCommentView.h"
#include "View/Whiteboard/WBFrameFreeDrawView.h"
#include "View/Whiteboard/WBStudentCodrawView.h"
#include "View/Whiteboard/WhiteboardServerLink.h"

class WBTeacherFrameView : public UIView,
                           public CanvasDelegate,
                           public CPopupViewDelegate,
                           public WbCodrawDelegate,
                           public WbFrameFreedrawDelegate,
                           public WbFrameCommentDelegate {
public:
    enum CodrawAnswer : int { kCodrawCancel = 0, kCodrawStopAll = 1, kCodrawOk = 2 };
    // m_dwRepeatStudentRequest: the canvases students asked to have again.
    enum RequestBit : uint32_t { kBoardBit = 1, kDetailBit = 2, kCommentBit = 4 };
    static constexpr double kFeedbackSeconds = 3.0;
    static constexpr double kStartSendSeconds = 0.5;
    // Students joining the session just started need this long before individual drawing.
    static constexpr double kFreeDrawDelaySeconds = 2.0;
    static constexpr CGRect kCodrawPickerFrame{{0, 0}, {800, 600}};
    static constexpr CGRect kCodrawDialogFrame{{0, 0}, {813, 700}};

    // Malformed input from students, dropped and counted.
    struct Drops {
        uint64_t badThumbnail = 0;        // envelope or length word does not fit the bytes
        uint64_t undecodablePicture = 0;  // the PNG does not decode
    };

    explicit WBTeacherFrameView(
        std::unique_ptr<WhiteboardServerLink> server = std::make_unique<MainWorkWhiteboardLink>());
    // A view that goes stops hearing the server and its timers.
    ~WBTeacherFrameView() override;

    UIView* initWithFrame(CGRect frame) override;
    void layoutSubviews() override;
    void didMoveToSuperview() override;
    // The members the class knew before the view was made, as "MemberAdd" would add them.
    void seedStudents(const std::vector<fnd::Ref<MemberInfo>>& members);
    void setLocalInterface(uint32_t address);
    // Cut to 32 UTF-16 units, zero-padded, on the board and comment canvases.
    void setTeacherName(const std::string& name);

    // WbCodrawDelegate
    bool startShare() override;
    void stopShare() override;
    void startCollaboration() override;
    void startDrawIndividually() override;
    // WbFrameFreedrawDelegate and WbFrameCommentDelegate
    void stopDrawIndividually() override;
    void setStuDetailDetail(uint32_t address, bool detail) override;
    void setStuDemoDemo(uint32_t address, bool demo) override;
    void exitComment() override;
    void setStuCommentComment(uint32_t address, bool comment) override;
    void fullScreen(bool) override {}
    bool sessionRunning() override { return m_server->sessionState().has_value(); }
    // CPopupViewDelegate: the co-draw dialog's buttons.
    void cPopupViewClickedItemAtIndex(CPopupView* popup, NSInteger index) override;
    // CanvasDelegate
    void SendDataSize(const uint8_t* data, size_t size) override;
    void SendCommandSize(const uint8_t* data, size_t size) override;
    void canvasHasReady(int canvasId) override;
    int saveCanvasWithRcordForeImageBkImage(int record, UIImage* fore, UIImage* back) override;
    void resetGlobalPacketNo() override;

    // Notification handlers.
    void memberAdd(NSNotification* n);
    void memberReomve(NSNotification* n);
    void memberLogin(NSNotification* n);
    // A student that comes back before its member timed out is taken in as at its login.
    void memberRelogin(NSNotification* n) { memberLogin(n); }
    void memberLogout(NSNotification*) {}
    void memberNameChanged(NSNotification*) {}
    void memberStateChanged(NSNotification*) {}
    void putFrame(NSNotification* n);
    void addSelfPacket(NSNotification* n);
    void processRecvCmd(NSNotification* n);
    // The class's function ended ("functionExecStop").
    void functionStopped(NSNotification* n);

    // Read by the owner and by tests.
    uint32_t localInterface() const { return m_localInterface; }
    const std::string& teacherName() const { return m_teacherName; }
    WBFrameCodrawView* boardPage() const { return mpFrameCodrawView.get(); }
    WBFrameFreeDrawView* freeDrawPage() const { return mpFrameFreeDrawView.get(); }
    WBFrameCommentView* commentPage() const { return mpFrameCommentView.get(); }
    CPopupView* codrawDialog() const { return mPopStuCodrawView.get(); }
    WBStudentCodrawView* codrawPicker() const { return mStudentCodrawView.get(); }
    const CodrawStudents& students() const { return *mStudentCodrawView->getArrayCodrawStus(); }
    bool isSharing() const { return mbStartShare; }
    const Drops& drops() const { return m_drops; }

private:
    void addObservers();
    void createCodrawDialog();
    SbCanvas* boardCanvas() const { return mpFrameCodrawView->getCanvas(); }
    SbCanvas* commentCanvas() const { return mpFrameCommentView->getCommentView()->getCanvas(); }
    bool isShown(UIView* page) const { return page->superview() == this && !page->isHidden(); }
    stuCodrawInfo* entryWithMac(const MemberInfo* member) const;
    WhiteboardServerLink::Addresses loggedInAddresses(bool ticked, bool unticked) const;
    void codrawOk();
    void codrawStopAll();
    void thumbnailArrived(std::span<const uint8_t> png, uint32_t address);
    void timerStartSendCanvas(NSTimer* timer);
    void timerStartFreeDraw(NSTimer* timer);
    bool freeDrawStartPending() const;
    void cancelFreeDrawStart();
    // The board page shown again, unshared, the other pages emptied.
    void returnToBoard();
    // Out of sharing, individual drawing and review: the board page, unshared.
    void leaveSession();
    void timerProcess(NSTimer* timer);
    void feedbackByState(uint32_t state);
    void feedbackOnRequests(uint32_t state);
    // Invalidates the pending timer of that kind and keeps `fresh` in its place.
    static void restart(fnd::Ref<NSTimer>& timer, fnd::Ref<NSTimer> fresh);

    std::unique_ptr<WhiteboardServerLink> m_server;
    fnd::Ref<WBFrameCodrawView> mpFrameCodrawView;
    std::vector<std::string> m_arrObserverNames;
    fnd::Ref<CPopupView> mPopStuCodrawView;
    fnd::Ref<WBStudentCodrawView> mStudentCodrawView;
    bool mbStartShare = false;
    uint32_t m_dwRepeatStudentRequest = 0;
    fnd::Ref<NSTimer> m_timerFeedback;
    fnd::Ref<NSTimer> m_timerRepeatStudentRequest;
    fnd::Ref<NSTimer> m_timerStartFreeDraw;
    // A student opened or closed while individual drawing waits to start.
    std::optional<std::pair<uint32_t, bool>> m_pendingDetail;
    fnd::Ref<WBFrameFreeDrawView> mpFrameFreeDrawView;
    fnd::Ref<WBFrameCommentView> mpFrameCommentView;
    uint32_t m_localInterface = 0;
    std::string m_teacherName;
    Drops m_drops;
};
