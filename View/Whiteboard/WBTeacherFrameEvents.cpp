// The teacher's whiteboard screen hearing the class and the server: the member list, the
// students' frames, the teacher's own packets coming back, resend requests and the feedback
// timers; and its answers as the delegate of the teacher canvases.
#include <utility>
#include <vector>

#include "Library/LibComm/Log.h"
#include "Library/LibFrameServices/FunctionRecords.h"
#include "Library/LibOcCustom/EventMessageView.h"
#include "Library/LibOcNetworkDataModel/NotificationNames.h"
#include "Library/LibOcNetworkDataModel/SessionParams.h"
#include "Library/LibOcNetworkDataModel/WhiteboardParams.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Library/LibWhiteboard/TeacherFrameReading.h"
#include "Platform/Foundation/Date.h"
#include "View/Classroom/NotificationPayload.h"
#include "View/Whiteboard/WBTeacherFrameView.h"

namespace {

constexpr int kLogModule = 12;

std::span<const uint8_t> bytesOf(const uint8_t* data, uint32_t size) {
    return data ? std::span<const uint8_t>(data, size) : std::span<const uint8_t>();
}

}  // namespace

void WBTeacherFrameView::addObservers() {
    namespace names = notification_name;
    using Handler = void (WBTeacherFrameView::*)(NSNotification*);
    const std::pair<const char*, Handler> observed[] = {
        {names::kMemberAdd, &WBTeacherFrameView::memberAdd},
        {names::kMemberRemoved, &WBTeacherFrameView::memberReomve},
        {names::kMemberLogin, &WBTeacherFrameView::memberLogin},
        {names::kMemberRelogin, &WBTeacherFrameView::memberRelogin},
        {names::kMemberLogout, &WBTeacherFrameView::memberLogout},
        {names::kMemberNameChanged, &WBTeacherFrameView::memberNameChanged},
        {names::kMemberStateChanged, &WBTeacherFrameView::memberStateChanged},
        {names::kWhiteboardPutFrame, &WBTeacherFrameView::putFrame},
        {names::kWhiteboardAddSelfPacket, &WBTeacherFrameView::addSelfPacket},
        {names::kWhiteboardRecvCmd, &WBTeacherFrameView::processRecvCmd},
        {names::kFunctionExecStop, &WBTeacherFrameView::functionStopped},
    };
    auto& centre = NSNotificationCenter::defaultCenter();
    for (const auto& [name, handler] : observed) {
        centre.addObserverSelectorNameObject(this, handler, name, nullptr);
        m_arrObserverNames.emplace_back(name);
    }
}

// The member list.

void WBTeacherFrameView::memberAdd(NSNotification* n) {
    MemberInfo* member = notificationPayload<MemberInfo>(n, "MemberInfo");
    if (!member || entryWithMac(member)) return;
    mStudentCodrawView->addStudent(member);
    mStudentCodrawView->updateScrollview();
}

void WBTeacherFrameView::memberReomve(NSNotification* n) {
    MemberInfo* member = notificationPayload<MemberInfo>(n, "MemberInfo");
    if (!member) return;
    if (stuCodrawInfo* entry = entryWithMac(member)) {
        auto& list = *mStudentCodrawView->getArrayCodrawStus();
        std::erase_if(list, [entry](const auto& e) { return e.get() == entry; });
    }
}

void WBTeacherFrameView::memberLogin(NSNotification* n) {
    MemberInfo* m = notificationPayload<MemberInfo>(n, "MemberInfo");
    if (!m) return;
    stuCodrawInfo* entry = entryWithMac(m);
    if (!entry) return;
    const fnd::Ref<MemberInfo> member = entry->stuMember();
    member->setLoginTime(fnd::Value(NSDate::date()));
    member->setBLoggedIn(true);
    member->setNState(m->nState());
    member->setIpAddress(m->ipAddress());
    member->setDefaultName(m->defaultName());
    if (!mbStartShare || m_server->AddMember(m->ipAddress()) == 0) return;
    // While every student draws on a board of its own, one who joins gets a board too.
    if (isShown(mpFrameFreeDrawView.get()) && !mpFrameFreeDrawView->hasStudent(member.get()))
        mpFrameFreeDrawView->addStudent(member.get());
    // A co-drawer that comes back has lost its grant, while the picker still shows it ticked.
    if (entry->mbShare()) m_server->SetStusCodraw({m->ipAddress()}, true);
    restart(m_timerFeedback,
            NSTimer::scheduledTimerWithTimeIntervalTargetSelectorUserInfoRepeats(
                kFeedbackSeconds, this, &WBTeacherFrameView::timerProcess, fnd::Value(), false));
}

// However the class's whiteboard ended (the teacher, its last student gone, another function
// in its place), the server has no session left: a page still shared would draw for no one.
void WBTeacherFrameView::functionStopped(NSNotification* n) {
    auto* function = notificationPayload<IntObject>(n, "IntObject");
    if (function && function->value() == kFunctionWhiteboard) leaveSession();
}

// The server's notifications.

void WBTeacherFrameView::putFrame(NSNotification* n) {
    auto* frame = notificationPayload<WhiteboardServerPutFrame>(n, "frameinfo");
    if (!frame) return;
    const auto bytes = bytesOf(frame->packetBuffer(), frame->cbFrame());
    const auto put = [bytes](SbCanvas* canvas) {
        canvas->putFrameFrameSize(bytes);
        canvas->flushDraw();
    };
    const wb::TeacherFrame reading = wb::ReadTeacherFrame(frame->nDataType(), bytes);
    switch (reading.kind) {
        case wb::TeacherFrameKind::ClassBoard:
            put(boardCanvas());
            break;
        case wb::TeacherFrameKind::StudentBoard: {
            if (isShown(mpFrameFreeDrawView.get())) put(mpFrameFreeDrawView->getDetailCanvas());
            if (!isShown(mpFrameCommentView.get())) break;
            const auto state = m_server->sessionState();
            if (state == 10u)
                put(commentCanvas());
            else if (state == 9u)
                put(mpFrameCommentView->getDetailCanvas());
            break;
        }
        case wb::TeacherFrameKind::Thumbnail:
            thumbnailArrived(reading.png, frame->dwAddress());
            break;
        case wb::TeacherFrameKind::Dropped:
            ++m_drops.badThumbnail;
            break;
        case wb::TeacherFrameKind::Ignored:
            break;
    }
}

void WBTeacherFrameView::thumbnailArrived(std::span<const uint8_t> png, uint32_t address) {
    fnd::Ref<UIImage> image =
        UIImage::imageWithData(fnd::Data(std::vector<uint8_t>(png.begin(), png.end())));
    if (!image) {
        ++m_drops.undecodablePicture;
        return;
    }
    mpFrameFreeDrawView->setThumbnailImageWidthStu(std::move(image), address);
}

void WBTeacherFrameView::addSelfPacket(NSNotification* n) {
    auto* own =
        notificationPayload<WhiteboardServerAddSelfPacket>(n, "WhiteboardServerAddSelfPacket");
    if (!own) return;
    const Packet_Info packet(bytesOf(own->packetBuffer(), own->cbFrame()));
    const bool commenting = mbStartShare && m_server->sessionState() == 10u;
    (commenting ? commentCanvas() : boardCanvas())->addSelfPacket(packet);
}

void WBTeacherFrameView::processRecvCmd(NSNotification* n) {
    auto* cmd = notificationPayload<WhiteboardServerRecvCmd>(n, "WhiteboardServerRecvCmd");
    if (!cmd) return;
    const auto bits = wb::ReadResendRequest(bytesOf(cmd->cmdBuffer(), cmd->cbFrame()));
    if (!bits) return;
    ORV_LOG(2, kLogModule, "CMD_NEED_FEEDBACK Send by Student \n");
    m_dwRepeatStudentRequest |= *bits;
    restart(m_timerRepeatStudentRequest,
            NSTimer::scheduledTimerWithTimeIntervalTargetSelectorUserInfoRepeats(
                kFeedbackSeconds, this, &WBTeacherFrameView::timerProcess, fnd::Value(), false));
}

// Feedback.

void WBTeacherFrameView::restart(fnd::Ref<NSTimer>& timer, fnd::Ref<NSTimer> fresh) {
    if (timer && timer->isValid() && timer != fresh) timer->invalidate();
    timer = std::move(fresh);
}

void WBTeacherFrameView::timerProcess(NSTimer* timer) {
    const auto state = m_server->sessionState();
    if (!state) return;
    if (timer == m_timerFeedback.get()) {
        m_timerFeedback->invalidate();
        feedbackByState(*state);
    } else if (timer == m_timerRepeatStudentRequest.get()) {
        m_timerRepeatStudentRequest->invalidate();
        feedbackOnRequests(*state);
    }
}

void WBTeacherFrameView::feedbackByState(uint32_t state) {
    switch (state) {
        case 1:
        case 2:
        case 3:
        case 8:
        case 9:
            boardCanvas()->sendFeedBackPacket2Student();
            break;
        case 4:
            mpFrameFreeDrawView->getDetailCanvas()->sendFeedBackPacket2Student();
            boardCanvas()->sendFeedBackPacket2Student();
            break;
        case 10:
            commentCanvas()->sendFeedBackPacket2Student();
            boardCanvas()->sendFeedBackPacket2Student();
            break;
        default:
            break;
    }
}

void WBTeacherFrameView::feedbackOnRequests(uint32_t state) {
    if (m_dwRepeatStudentRequest & kBoardBit) boardCanvas()->sendFeedBackPacket2Student();
    if (m_dwRepeatStudentRequest & kDetailBit)
        mpFrameFreeDrawView->getDetailCanvas()->sendFeedBackPacket2Student();
    if ((m_dwRepeatStudentRequest & kCommentBit) && state == 10)
        commentCanvas()->sendFeedBackPacket2Student();
    m_dwRepeatStudentRequest = 0;
}

// Canvas delegate.

void WBTeacherFrameView::SendDataSize(const uint8_t* data, size_t size) {
    m_server->SendWhiteBoardData({data, size});
}

void WBTeacherFrameView::SendCommandSize(const uint8_t* data, size_t size) {
    m_server->SendReliableCommand({data, size});
}

void WBTeacherFrameView::canvasHasReady(int canvasId) {
    if (canvasId == WBFrameCommentView::kCanvasId)
        mpFrameCommentView->canvasHasReady();
    else if (canvasId == WBFrameFreeDrawView::kDetailCanvasId)
        mpFrameFreeDrawView->canvasHasReady();
}

int WBTeacherFrameView::saveCanvasWithRcordForeImageBkImage(int record, UIImage* fore,
                                                            UIImage* back) {
    WBHistoryHelper* history = mpFrameCodrawView->getDrawFrame()->getHistoryHelper();
    const CANVAS_INFO canvas{fnd::Ref<UIImage>(back), fnd::Ref<UIImage>(fore)};
    std::string error;
    const int kept = record == -1 ? history->addCanvas(canvas, &error)
                     : history->modifyCanvasWithRecordCanvasInfo(record, canvas, &error) ? record
                                                                                         : -1;
    // The teacher learns that the page is not in the history rather than finding it missing.
    if (kept == -1)
        EventMessageView::shareInstance()->showMessageWithType(
            oc::localizedText("whiteboard_page_not_kept"), EventMessageAlert);
    return record == -1 ? kept : record;
}

void WBTeacherFrameView::resetGlobalPacketNo() { m_server->ResetPacketNo(); }
