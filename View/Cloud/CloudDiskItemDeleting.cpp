// Deleting in the browser: the selection or the whole list, after a confirmation. Local items
// go in one turn; share items one per main-queue turn, each on the session's worker (a folder
// with its whole tree), the list shown without it before the next. A failure on either tab pauses
// the queue at an alert naming the item and the reason (for a tree, that of its deepest failure):
// stop ends the queue, skip goes on.
#include <algorithm>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "Library/LibCloud/CommonUtils.h"
#include "Library/LibSmb/SmbError.h"
#include "Library/LibSmb/SmbTreeDeletion.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/String.h"
#include "Platform/UIKit/Controllers/UIAlertController.h"
#include "Platform/UIKit/Core/UIWindow.h"
#include "View/Cloud/CloudDiskBaseMainView.h"
#include "View/Cloud/CommonUtilsUI.h"
#include "View/Cloud/DeletionSummary.h"
#include "View/Cloud/SMBFileMgrCenter.h"

namespace {

// What a deletion on the worker hands back to the main queue.
struct ShareDeletion {
    bool deleted = false;
    fnd::Ref<NSError> error;
};

std::string failureReason(const NSError* error) {
    if (!error) return std::string();
    const auto reason = error->userInfo().find(NSLocalizedFailureReasonErrorKey);
    if (reason != error->userInfo().end()) return reason->second.toString();
    return error->localizedDescription();
}

std::string nameOf(const NSObject* item) {
    if (auto* shared = dynamic_cast<const QZSMBItem*>(item)) return shared->name();
    if (auto* local = dynamic_cast<const FileBrowserItem*>(item)) return local->name.value_or("");
    return std::string();
}

bool isFolder(const NSObject* item) {
    if (auto* shared = dynamic_cast<const QZSMBItem*>(item)) return shared->isDirectory();
    if (auto* local = dynamic_cast<const FileBrowserItem*>(item)) return local->directory;
    return false;
}

fnd::Ref<UIAlertAction> alertAction(const char* key, UIAlertActionStyle style,
                                    UIAlertAction::Handler handler) {
    return UIAlertAction::actionWithTitleStyleHandler(CommonUtils::cirraneText(key), style,
                                                      std::move(handler));
}

}  // namespace

void CloudDiskBaseMainView::delAction(UIButton*) {
    UIViewController* controller = rootVC();
    if (!controller) return;
    std::vector<int64_t> rows = m_selectedIndexs;
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> names;
    bool folders = false;
    for (int64_t row : rows)
        if (fnd::Ref<NSObject> item = itemOfRow(row)) {
            names.push_back(nameOf(item.get()));
            folders = folders || isFolder(item.get());
        }
    if (names.empty()) return;
    auto alert = UIAlertController::alertControllerWithTitleMessagePreferredStyle(
        CommonUtils::cirraneText("deleteHint"), cloud_ui_parts::deletionSummary(names, folders),
        UIAlertControllerStyleAlert);
    const fnd::Weak<CloudDiskBaseMainView> weak(this);
    alert->addAction(alertAction("cancel", UIAlertActionStyleCancel, nullptr).get());
    alert->addAction(alertAction("delete", UIAlertActionStyleDestructive, [weak](UIAlertAction*) {
                         auto self = weak.lock();
                         if (!self) return;
                         self->m_waitingForDeleteItemArr.clear();
                         std::vector<int64_t> rows;
                         for (int64_t row : self->m_selectedIndexs)
                             if (fnd::Ref<NSObject> item = self->itemOfRow(row)) {
                                 rows.push_back(row);
                                 self->m_waitingForDeleteItemArr.push_back(item);
                             }
                         self->m_selectedIndexs = rows;
                         self->startDeleting();
                     }).get());
    controller->presentViewControllerAnimatedCompletion(alert.get(), true);
}

void CloudDiskBaseMainView::clearAllItems() {
    UIViewController* controller = rootVC();
    if (!controller) return;
    auto alert = UIAlertController::alertControllerWithTitleMessagePreferredStyle(
        "", CommonUtils::cirraneText("clearAllHint"), UIAlertControllerStyleAlert);
    const fnd::Weak<CloudDiskBaseMainView> weak(this);
    alert->addAction(alertAction("cancel", UIAlertActionStyleCancel, nullptr).get());
    alert->addAction(alertAction("clear", UIAlertActionStyleDestructive, [weak](UIAlertAction*) {
                         auto self = weak.lock();
                         if (!self) return;
                         self->m_selectedIndexs.clear();
                         self->m_waitingForDeleteItemArr.clear();
                         for (int64_t row = 0; row < self->currentCount(); ++row) {
                             self->m_selectedIndexs.push_back(row);
                             self->m_waitingForDeleteItemArr.push_back(self->itemOfRow(row));
                         }
                         self->startDeleting();
                     }).get());
    controller->presentViewControllerAnimatedCompletion(alert.get(), true);
}

void CloudDiskBaseMainView::startDeleting() {
    CommonUtilsUI::showActivityIndicator(this);
    deleteItemAsync();
}

void CloudDiskBaseMainView::deleteItemAsync() {
    const fnd::Weak<CloudDiskBaseMainView> weak(this);
    DispatchQueue::main().async([weak] {
        if (auto self = weak.lock()) self->deleteItems(self->m_selectedIndexs);
    });
}

void CloudDiskBaseMainView::deleteItems(std::vector<int64_t>& indexes) {
    if (indexes.empty() || m_waitingForDeleteItemArr.empty()) return endDeleting();
    if (m_bLocalDownload)
        deleteLocalItems(indexes);
    else
        deleteSmbServerItems(indexes);
}

void CloudDiskBaseMainView::endDeleting() {
    m_selectedIndexs.clear();
    m_waitingForDeleteItemArr.clear();
    removeSelectedAllStatus();
    m_fileItemTableView->reloadData();
    refreshSortStatus();
    refreshToolbarStatusWithSelectedIndex(m_selectedIndexs);
    CommonUtilsUI::hideActivityIndicator(this);
}

void CloudDiskBaseMainView::dropFirstQueued(std::vector<int64_t>& indexes) {
    if (!indexes.empty()) indexes.erase(indexes.begin());
    if (!m_waitingForDeleteItemArr.empty())
        m_waitingForDeleteItemArr.erase(m_waitingForDeleteItemArr.begin());
}

// The rows still queued, found again after the list lost an item; one number per item, so
// the numbers stay in step with the queue.
void CloudDiskBaseMainView::markQueuedRows() {
    m_selectedIndexs.clear();
    for (const fnd::Ref<NSObject>& queued : m_waitingForDeleteItemArr) {
        int64_t found = -1;
        for (int64_t row = 0; row < currentCount() && found < 0; ++row)
            if (itemOfRow(row) == queued) found = row;
        m_selectedIndexs.push_back(found);
    }
}

void CloudDiskBaseMainView::deleteLocalItems(std::vector<int64_t>& indexes) {
    while (!indexes.empty() && !m_waitingForDeleteItemArr.empty()) {
        const fnd::Ref<FileBrowserItem> item =
            fnd::cast<FileBrowserItem>(m_waitingForDeleteItemArr.front());
        std::error_code why;
        if (!item || !SMBFileMgrCenter::deleteItemInPath(item->path.value_or(""), &why)) {
            m_fileItemTableView->reloadData();
            deleteFailedAlert(item ? item->name.value_or("") : std::string(), why.message());
            return;
        }
        std::erase(m_localFileItemArr, item);
        dropFirstQueued(indexes);
    }
    endDeleting();
}

void CloudDiskBaseMainView::deleteSmbServerItems(std::vector<int64_t>& indexes) {
    const fnd::Ref<QZSMBItem> item = fnd::cast<QZSMBItem>(m_waitingForDeleteItemArr.front());
    if (!item || !m_session || !m_session->isOpen()) {
        // Nothing on this queue can be reached any more.
        indexes.clear();
        return endDeleting();
    }
    const fnd::Weak<CloudDiskBaseMainView> weak(this);
    m_session->run<ShareDeletion>(
        [item](QZSMBManager& manager) {
            ShareDeletion result;
            result.deleted =
                item->isDirectory()
                    ? smb::deleteSmbDir(*item, smb::managerCalls(manager), &result.error)
                    : manager.deleteItemError(item.get(), &result.error);
            return result;
        },
        [weak, item](ShareDeletion result) {
            auto self = weak.lock();
            if (!self) return;
            if (!result.deleted) return self->deleteSmbItemFailed(*item, result.error.get());
            if (self->m_fileItemArr) std::erase(*self->m_fileItemArr, item);
            self->dropFirstQueued(self->m_selectedIndexs);
            self->markQueuedRows();
            self->m_fileItemTableView->reloadData();
            self->deleteItemAsync();
        });
}

void CloudDiskBaseMainView::deleteSmbItemFailed(const QZSMBItem& item, const NSError* error) {
    deleteFailedAlert(item.name(), failureReason(error));
}

void CloudDiskBaseMainView::deleteFailedAlert(const std::string& name, const std::string& reason) {
    UIWindow* window = UIWindow::keyWindow();
    UIViewController* host = window ? uik::topViewController(window) : nullptr;
    if (!host) return endDeleting();
    auto alert = UIAlertController::alertControllerWithTitleMessagePreferredStyle(
        fnd::stringWithFormat(CommonUtils::cirraneText("class_cloud_delete_failed"), name),
        fnd::stringWithFormat(CommonUtils::cirraneText("class_cloud_delete_failed_msg"), reason),
        UIAlertControllerStyleAlert);
    const fnd::Weak<CloudDiskBaseMainView> weak(this);
    alert->addAction(
        alertAction("class_cloud_delete_stop", UIAlertActionStyleCancel, [weak](UIAlertAction*) {
            if (auto self = weak.lock()) self->endDeleting();
        }).get());
    alert->addAction(
        alertAction("class_cloud_delete_step", UIAlertActionStyleDefault, [weak](UIAlertAction*) {
            auto self = weak.lock();
            if (!self) return;
            self->dropFirstQueued(self->m_selectedIndexs);
            self->deleteItemAsync();
        }).get());
    host->presentViewControllerAnimatedCompletion(alert.get(), true);
}
