// The file-collection list's handling of the member list and of the core's collection events:
// each member's submit state, the pending-request count, the done count and the history record
// of every received file.
#include <utility>

#include "Library/LibComm/TextMarks.h"
#include "Library/LibFrameServices/FunctionRecords.h"
#include "Library/LibOcCustom/EventMessageView.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Notification.h"
#include "View/Classroom/NotificationPayload.h"
#include "View/FileCollect/FileCollectHistory.h"
#include "View/FileCollect/FileCollectView.h"
#include "View/Thumb/ThumbStyle.h"

void FileCollectView::onMemberAdd(NSNotification* n) {
    ensureItem(dynamic_cast<MemberInfo*>(n->object()));
}

void FileCollectView::onMemberRemove(NSNotification* n) {
    if (auto* member = dynamic_cast<MemberInfo*>(n->object()))
        m_memberDicItems.erase(FileCollectHistory::macKey(member->macAddress()));
}

std::string FileCollectView::submittingText(const std::string& progress,
                                            const FileCollectStatusItem& item) {
    return oc::localizedFormat("frm_filereceive_status_submitting", progress,
                               item.nJobFinishedCount, item.nJobFileCount);
}

void FileCollectView::fileCollectMemberRequesting(NSNotification* n) {
    THUMB_LOG("fileCollectMemberRequesting");
    auto* e = notificationPayload<FileCollectRequest>(n, "FileCollectRequest");
    if (!e) return;
    m_bIsSubmittingMap[e->strMac()] = false;
    setShowNewRequestHit(m_nShowNewRequestHit + 1);
    FileCollectStatusItem* item = itemOf(e->strMac());
    if (!item) return;
    THUMB_LOG("fileCollectMemberRequesting file %s, status:%s", item->strCurrentFile.c_str(),
              item->strColletStatus.c_str());
    item->nStatus = FileCollectStatusItem::kRequesting;
    item->nJobFileCount = static_cast<int32_t>(e->nFileCount());
    item->nJobFinishedCount = 0;
    m_scrollView->loadView();
}

void FileCollectView::fileCollectMemberCanceled(NSNotification* n) {
    THUMB_LOG("fileCollectMemberCanceled");
    auto* e = notificationPayload<FileCollectCancel>(n, "FileCollectCancel");
    if (!e) return;
    const auto it = m_bIsSubmittingMap.find(e->strMac());
    const bool submitting = it != m_bIsSubmittingMap.end() && it->second;
    if (m_nShowNewRequestHit > 0 && !submitting) setShowNewRequestHit(m_nShowNewRequestHit - 1);
    m_bIsSubmittingMap.erase(e->strMac());
    FileCollectStatusItem* item = itemOf(e->strMac());
    if (!item) return;
    THUMB_LOG("fileCollectMemberCanceled file %s, status:%s", item->strCurrentFile.c_str(),
              item->strColletStatus.c_str());
    item->nStatus = FileCollectStatusItem::kCanceled;
    item->strColletStatus = oc::localizedText("frm_filereceive_status_canceled");
    m_scrollView->loadView();
}

void FileCollectView::fileCollectMemberFinished(NSNotification* n) {
    THUMB_LOG("fileCollectMemberFinished");
    auto* e = notificationPayload<FileCollectComplete>(n, "FileCollectComplete");
    if (!e) return;
    m_bIsSubmittingMap.erase(e->strMac());
    FileCollectStatusItem* item = itemOf(e->strMac());
    if (!item) return;
    THUMB_LOG("fileCollectMemberFinished file %s, status:%s", item->strCurrentFile.c_str(),
              item->strColletStatus.c_str());
    int32_t completed = static_cast<int32_t>(e->nCompletedFileCount());
    if (completed < 0 || item->nJobFileCount < completed) completed = item->nJobFileCount;
    item->finish(completed, oc::localizedFormat("frm_filereceive_status_finished", completed,
                                                item->nJobFileCount));
    m_scrollView->loadView();
}

void FileCollectView::fileCollectMemberSubmitting(NSNotification* n) {
    THUMB_LOG("fileCollectMemberSubmitting");
    auto* e = notificationPayload<FileCollectSubmitting>(n, "FileCollectSubmitting");
    if (!e) return;
    m_bIsSubmittingMap[e->strMac()] = true;
    bFileCollectStarted = true;
    if (FileCollectStatusItem* item = itemOf(e->strMac())) {
        THUMB_LOG("fileCollectMemberSubmitting file %s, status:%s", item->strCurrentFile.c_str(),
                  item->strColletStatus.c_str());
        item->nStatus = FileCollectStatusItem::kSubmitting;
        item->strColletStatus = submittingText("", *item);
        m_scrollView->loadView();
    }
    startRepeatTimer();
}

void FileCollectView::fileCollectMemberCurrentFile(NSNotification* n) {
    THUMB_LOG("fileCollectMemberCurrentFile");
    auto* e = notificationPayload<FileCollectCurrentFile>(n, "FileCollectCurrentFile");
    if (!e) return;
    m_currFileMap[e->nStudentIp()] = fnd::Ref<FileCollectCurrentFile>(e);
    m_bHasTableMap[e->nStudentIp()] = false;
    m_countedFiles.erase(e->nStudentIp());
    FileCollectStatusItem* item = itemOf(e->strMac());
    if (!item) return;
    item->strCurrentFile = e->strFileName();
    item->strColletStatus = submittingText("", *item);
    THUMB_LOG("fileCollectMemberCurrentFile file %s, status:%s", item->strCurrentFile.c_str(),
              item->strColletStatus.c_str());
}

void FileCollectView::fileCollectMemberProgress(NSNotification* n) {
    THUMB_LOG("fileCollectMemberProgress");
    auto* e = notificationPayload<FileCollectProgress>(n, "FileCollectProgress");
    if (!e) return;
    const uint32_t ip = e->nStudentIp();
    const int32_t percent = static_cast<int32_t>(e->nPercent());
    const auto current = m_currFileMap.find(ip);
    if (!m_bHasTableMap[ip] && percent == 100 && current != m_currFileMap.end()) {
        m_bHasTableMap[ip] = true;
        writeHistory(*current->second, *e);
    }
    FileCollectStatusItem* item = itemOf(e->strMac());
    const auto submitting = m_bIsSubmittingMap.find(e->strMac());
    if (!item || submitting == m_bIsSubmittingMap.end() || !submitting->second) return;
    item->nPercent = percent;
    if (percent > 99 && m_countedFiles.insert(ip).second) ++item->nJobFinishedCount;
    item->strColletStatus = submittingText(fnd::stringWithFormat("%d%%", percent), *item);
}

// The member's submission stays open for a resume: its counts stay, only the status says the
// file was cut off.
void FileCollectView::fileCollectMemberInterrupted(NSNotification* n) {
    THUMB_LOG("fileCollectMemberInterrupted");
    auto* e = notificationPayload<FileCollectSubmitting>(n, "FileCollectSubmitting");
    if (!e) return;
    FileCollectStatusItem* item = itemOf(e->strMac());
    if (!item) return;
    item->nStatus = FileCollectStatusItem::kInterrupted;
    item->strColletStatus = oc::localizedFormat("frm_filereceive_status_interrupted",
                                                item->nJobFinishedCount, item->nJobFileCount);
    m_scrollView->loadView();
}

// The student took back a file it handed in: its record goes (after the one being written) and
// the shown list of that student's files drops the row.
void FileCollectView::fileCollectMemberFileDeleted(NSNotification* n) {
    THUMB_LOG("fileCollectMemberFileDeleted");
    auto* e = notificationPayload<FileCollectCurrentFile>(n, "FileCollectCurrentFile");
    Classroom* c = classroom();
    if (!e || !c) return;
    const FileCollectHistory history(c->documentsPath());
    std::string key = e->strMac(), path = e->strFileName();
    if (m_recvFilesView) m_recvFilesView->dropRowsNaming(key, path);
    historyQueue().async(
        [history, key = std::move(key), path = std::move(path)] { history.dropNaming(key, path); });
}

void FileCollectView::fileCollectToast(NSNotification* n) {
    THUMB_LOG("fileCollectToast");
    auto* e = notificationPayload<FileCollectToast>(n, "FileCollectToast");
    if (!e) return;
    EventMessageView::shareInstance()->showMessageWithType(
        oc::localizedFormat("file_collect_submit_now", textmarks::Isolated(e->strToast())),
        EventMessageCornerToast);
}

// However the core ended the collection (the teacher's stop, its last student gone, another
// function taking its place), the page follows. A stop overtaken by a new start is stale.
void FileCollectView::functionExecStop(NSNotification* n) {
    auto* function = notificationPayload<IntObject>(n, "IntObject");
    if (!function || function->value() != kFunctionFileCollect || coreCollects()) return;
    stopFileCollect();
}

void FileCollectView::writeHistory(const FileCollectCurrentFile& current,
                                   const FileCollectProgress& progress) {
    Classroom* c = classroom();
    if (!c) return;
    const FileCollectHistory history(c->documentsPath());
    std::string key = current.strMac(), path = current.strFileName(), mac = progress.strMac();
    const double now = NSDate::date().timeIntervalSince1970();
    historyQueue().async(
        [history, key = std::move(key), path = std::move(path), mac = std::move(mac), now] {
            if (!history.write(key, path, mac, now))
                THUMB_LOG("history of %s not written", path.c_str());
        });
}
