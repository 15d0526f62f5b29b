// The console's side of the function dispatcher, and its notices of class events.
#include "Library/LibComm/TextMarks.h"
#include "Library/LibOcCustom/EventMessageView.h"
#include "Library/LibOcCustom/LocalNotice.h"
#include "Library/LibOcNetworkDataModel/ChatAndSignInParams.h"
#include "Library/LibOcNetworkDataModel/FileTransferParams.h"
#include "Library/LibOcNetworkDataModel/SessionParams.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Library/LibOcUtils/OrvPreferences.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/Notification.h"
#include "View/Classroom/NotificationPayload.h"
#include "View/MainView/MainViewController.h"

namespace {

fnd::Ref<UIImage> stretchable(const char* name) {
    auto image = UIImage::imageNamed(name);
    return image ? image->resizableImageWithCapInsetsResizingMode({10, 10, 10, 10},
                                                                  UIImageResizingModeStretch)
                 : nullptr;
}

}  // namespace

std::optional<bool> MainViewController::shouldMenuWillSelectedWithType(bool willSelect,
                                                                       int64_t type) {
    return m_dispatcher.shouldMenuWillSelectedWithType(willSelect, type);
}

std::optional<bool> MainViewController::shouldMenuSelectedWithType(bool willSelect, int64_t type) {
    const bool done = m_dispatcher.shouldMenuSelectedWithType(willSelect, type);
    if (done && willSelect) closeMessagePanel();
    return done;
}

bool MainViewController::menuEntryHoldsOthers(int64_t type) {
    return m_dispatcher.holdsOtherEntries(type);
}

void MainViewController::menuEntryRefused(int64_t type) { m_dispatcher.entryRefused(type); }

void MainViewController::holdOtherMenuEntries(bool held) { m_leftMenu->setOthersHeld(held); }

void MainViewController::closeMessagePanel() {
    if (m_messageView && !m_messageView->isHidden()) enableMessageView();
}

void MainViewController::showDomeSelectMemberView(MemberInfo* member) {
    Classroom* classroom = this->classroom();
    if (!classroom || !member) return;
    const CGSize own = view()->bounds().size;
    const bool tablet = UIDevice::currentDevice().userInterfaceIdiom() == UIUserInterfaceIdiomPad;
    m_demoSelectView = fnd::make<DemoSelectMemberView>();
    m_demoSelectView->initWithFrameClassroom(
        {{0, 0}, tablet ? CGSize{600, 730} : CGSize{own.width - 60, own.height}}, classroom);
    m_demoSelectView->setDemoMember(fnd::Ref<MemberInfo>(member));
    m_demoSelectView->setChooserDelegate(this);
    m_demoSelectView->show();
}

void MainViewController::selectViewDismissWithSelectedMembersForOk(
    DemoSelectMemberView* view, const Classroom::Members& members, bool ok) {
    m_dispatcher.demoChosen(view->demoMember(), members, ok);
    if (view == m_demoSelectView.get()) m_demoSelectView = nullptr;
}

void MainViewController::alertViewClickedButtonAtIndex(UIAlertView* alert, NSInteger index) {
    auto* question = dynamic_cast<BaseAlertView*>(alert);
    if (!question) return;
    auto* param = dynamic_cast<IntObject*>(question->param());
    m_dispatcher.confirmationAnswered(static_cast<int>(question->tag()),
                                      param ? param->value() : -1, index);
}

void MainViewController::functionExecStop(NSNotification* n) {
    if (auto* function = notificationPayload<IntObject>(n, "IntObject"))
        m_dispatcher.functionExecStop(function->value());
}

int64_t MainViewController::selectedMenuType() {
    const MenuItem* menu = m_leftMenu->selectedMenu();
    return menu ? menu->nMenuType : 0;
}

void MainViewController::cancelMenuSelection() { m_leftMenu->cancelSelected(); }

void MainViewController::selectMenuEntry(int64_t type) {
    m_leftMenu->setMemuSelectedForIndex(true, type);
    closeMessagePanel();
}

void MainViewController::pressMenuEntry(int64_t type) { m_leftMenu->menuPressedWithType(type); }

void MainViewController::addViewTypeItem(int64_t viewType) {
    auto item = fnd::make<MainViewTypeSegmentItem>();
    item->nViewType = viewType;
    // The file-distribution item's pictures are crossed on purpose: its "selected" picture is
    // the one drawn for the normal state.
    const char* normal =
        viewType == FunctionDispatcher::kRollCallView     ? "view_register_normal.png"
        : viewType == FunctionDispatcher::kFileSendView   ? "file_distribution_selected.png"
        : viewType == FunctionDispatcher::kWhiteboardView ? "view_whiteboard_normal.png"
                                                          : "view_control_normal.png";
    const char* selected =
        viewType == FunctionDispatcher::kRollCallView     ? "view_register_selected.png"
        : viewType == FunctionDispatcher::kFileSendView   ? "file_distribution_normal.png"
        : viewType == FunctionDispatcher::kWhiteboardView ? "view_whiteboard_selected.png"
                                                          : "view_control_selected.png";
    item->normalImage = UIImage::imageNamed(normal);
    item->selectedImage = UIImage::imageNamed(selected);
    item->selectedBackground = stretchable("bg_view_selected.png");
    m_headViewSegment->addItem(item.get());
}

void MainViewController::selectViewType(int64_t viewType) {
    m_headViewSegment->setSelectedWithType(true, viewType);
}

void MainViewController::deleteViewTypeItem(int64_t viewType) {
    m_headViewSegment->deleteItemWithType(viewType);
}

void MainViewController::showAlertMessage(const std::string& text) {
    EventMessageView::shareInstance()->showMessageWithType(text, EventMessageAlert);
}

void MainViewController::showCornerToast(const std::string& text) {
    EventMessageView* toast = EventMessageView::shareInstance();
    toast->setMessage(text);
    toast->showWithType(EventMessageCornerToast);
}

void MainViewController::askConfirmation(int tag, const std::string& message, int64_t param) {
    auto alert = fnd::make<BaseAlertView>();
    alert->initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles(
        "", message, this, oc::localizedText("btn_cancel"), {oc::localizedText("btn_ok")});
    alert->setTag(tag);
    auto number = fnd::make<IntObject>();
    number->setValue(param);
    alert->setParam(number);
    alert->show();
}

bool MainViewController::contentFileCollectRunning() {
    return m_thumbListCtrlView && m_thumbListCtrlView->isFileCollectRunning();
}

void MainViewController::startFileCollect(bool on) {
    if (m_thumbListCtrlView) m_thumbListCtrlView->startFileCollect(on);
}

void MainViewController::stopAllSubmitting() {
    if (m_thumbListCtrlView) m_thumbListCtrlView->stopAllSubmitting();
}

void MainViewController::restoreFileSendView() {
    if (m_fileSendView) m_fileSendView->restoreUI();
}

void MainViewController::dropFileSendView() {
    if (!m_fileSendView) return;
    m_fileSendView->removeFromSuperview();
    m_fileSendView = nullptr;
}

void MainViewController::dropStudentScreen() {
    if (!m_broadcastView) return;
    m_broadcastView->removeFromSuperview();
    m_broadcastView = nullptr;
    m_headViewSegment->deleteItemWithType(6);
}

void MainViewController::scheduleNotice(const std::string& text) { oc::scheduleLocalNotice(text); }

void MainViewController::receiveMessage(NSNotification* n) {
    if (m_messageView && m_messageView->isHidden() && m_nNewMessageNum < kMessageBadgeCap) {
        const int64_t old = m_nNewMessageNum++;
        const std::string image =
            old < 9 ? "new_message_" + std::to_string(old + 1) + ".png" : "new_message_m.png";
        if (m_messageButton) {
            if (auto* badge = dynamic_cast<UIImageView*>(m_messageButton->viewWithTag(kBadgeTag)))
                badge->setImage(UIImage::imageNamed(image));
        }
    }
    auto* message = notificationPayload<StudentMessageParam>(n, "StudentMessageParam");
    if (!message || OrvPreferences::shareInstance()->isNotifyReceiveMsg() == 0) return;
    auto entry = MessageParam::MessageParamWithStudentMessageParam(message);
    scheduleNotice(fnd::stringWithFormat("%@: %@", textmarks::Isolated(entry->sender()),
                                         textmarks::Isolated(entry->message().toString())));
}

void MainViewController::memberHandUp(NSNotification* n) {
    auto* member = notificationPayload<MemberInfo>(n, "MemberInfo");
    if (!member || OrvPreferences::shareInstance()->isNotifyHandup() == 0) return;
    const std::string text =
        oc::localizedFormat("toast_handup", textmarks::Isolated(member->defaultName()));
    showCornerToast(text);
    scheduleNotice(text);
}

void MainViewController::otherTeacherOnChannel(NSNotification* n) {
    auto* holds = notificationPayload<IntObject>(n, "IntObject");
    if (!holds || !m_contentView) return;
    if (!m_channelNotice) {
        if (holds->value() == 0) return;
        constexpr CGFloat kNoticeHeight = 40;
        m_channelNotice = fnd::make<BaseLabel>();
        m_channelNotice->initWithFrame(
            {{0, 0}, {m_contentView->bounds().size.width, kNoticeHeight}});
        m_channelNotice->setBackgroundColor(
            UIColor::colorWithRedGreenBlueAlpha(230 / 255.0, 150 / 255.0, 30 / 255.0, 1));
        m_channelNotice->setTextColor(UIColor::whiteColor());
        m_channelNotice->setTextAlignment(NSTextAlignmentCenter);
        m_channelNotice->setNumberOfLines(2);
        m_channelNotice->setText(oc::localizedText("frm_classroom_other_teacher_on_channel"));
        m_contentView->addSubview(m_channelNotice.get());
    }
    m_channelNotice->setHidden(holds->value() == 0);
    m_contentView->bringSubviewToFront(m_channelNotice.get());
}

void MainViewController::classroomWarning(NSNotification* n) {
    const auto text = n->userInfo().find(Classroom::kWarningText);
    if (text != n->userInfo().end()) showCornerToast(text->second.toString());
}

void MainViewController::demoMemberLeft(NSNotification* n) {
    if (auto* member = notificationPayload<MemberInfo>(n, "MemberInfo"))
        showCornerToast(oc::localizedFormat("toast_demo_student_left",
                                            textmarks::Isolated(member->defaultName())));
}

void MainViewController::fileCollectNewRequestHit(NSNotification* n) {
    auto* count = dynamic_cast<IntObject*>(n->object());
    if (!count || count->value() < 0) return;
    m_headViewSegment->showItemHintWithTypeWithHintNum(true, FunctionDispatcher::kReceivedFilesView,
                                                       static_cast<uint64_t>(count->value()));
}

void MainViewController::fileCollectMemberRequesting(NSNotification* n) {
    auto* request = notificationPayload<FileCollectRequest>(n, "FileCollectRequest");
    if (!request) return;
    scheduleNotice(oc::localizedFormat("file_collect_request_now",
                                       textmarks::Isolated(request->strStudentName())));
}
