// The browser's transfer frame: the progress card over the root controller's view, the
// activity indicator a transfer holds, cancelling, and the row rectangle previews anchor at.
#include <cmath>

#include "Library/LibCloud/DataCenter.h"
#include "Library/LibComm/Log.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"
#include "View/Cloud/CloudDiskBaseMainView.h"
#include "View/Cloud/CommonUtilsUI.h"

void CloudDiskBaseMainView::showProgressView(const std::string& title, const std::string& fileName,
                                             uint64_t size) {
    UIViewController* controller = rootVC();
    if (!m_progressView && controller) {
        m_progressView = fnd::make<QZProgressView>();
        m_progressView->initWithFrame(CGRectZero);
        m_progressView->setDelegate(this);
        UIView* host = controller->view();
        host->addSubview(m_progressView.get());
        uik::makeConstraints(m_progressView.get(),
                             [host](uik::ConstraintMaker& make) { make.edges().equalTo(host); });
    }
    if (!m_progressView) return;
    m_progressView->setTitleTypeStr(title);
    m_progressView->setFileName(fileName);
    m_progressView->setTotalSize(size);
    m_progressView->setProgress(0);
}

void CloudDiskBaseMainView::removeProgressView() {
    if (!m_progressView) return;
    m_progressView->removeFromSuperview();
    m_progressView = nullptr;
}

void CloudDiskBaseMainView::totalSize(uint64_t bytes) {
    if (m_progressView) m_progressView->setTotalSize(bytes);
}

void CloudDiskBaseMainView::showProgress(int32_t percent) {
    if (!m_progressView) return;
    const auto shown =
        static_cast<int32_t>(std::lround(m_progressView->progressView()->progress() * 100.0f));
    if (percent != shown) m_progressView->setProgress(percent);
}

void CloudDiskBaseMainView::showTransferIndicator() {
    if (m_transferIndicator) return;
    m_transferIndicator = true;
    CommonUtilsUI::showActivityIndicator(this);
}

void CloudDiskBaseMainView::hideTransferIndicator() {
    if (!m_transferIndicator) return;
    m_transferIndicator = false;
    CommonUtilsUI::hideActivityIndicator(this);
}

// The queues are emptied and every running transfer, a preview too, asked to stop at once:
// the main queue serves a running transfer's reports before later blocks, so a stop left for
// a later turn would only come after the transfer's end. A transfer about to start on the next
// turn does not start.
void CloudDiskBaseMainView::cancelOption() {
    hideTransferIndicator();
    removeProgressView();
    m_bCancelled = true;
    ++m_cancelGeneration;
    m_uploadList.clear();
    if (m_downloader && !m_bPreview) m_selectedIndexs.clear();
    if (m_uploader) m_uploader->intermit();
    if (m_downloader) m_downloader->intermit();
}

// A stop the user asked for lists the directory again; any other is told, and the queue goes
// on without a new listing (download rows are numbers of the list shown). Nothing when the
// disk was just closed to a student: the browser covers the list itself.
void CloudDiskBaseMainView::transferFailed(bool upload) {
    const DataCenter& session = DataCenter::sharedInstance();
    if (!session.isTeacher() && !session.getCloudDiskAccessStatus()) return;
    if (m_bCancelled) {
        ORV_LOG(3, kLogModule, "open current directory after cancel");
        openPath(curDirectory());
        refreshToolbarStatusWithSelectedIndex(m_selectedIndexs);
        m_fileItemTableView->reloadData();
        return;
    }
    if (!upload) {
        downloadFailedGoOn();
        return;
    }
    removeProgressView();
    uploadFailed(m_uploader.get());
}

CGRect CloudDiskBaseMainView::rowRect(int64_t row) const {
    UITableView* table = m_fileItemTableView.get();
    const CGRect rect = table->rectForRowAtIndexPath(NSIndexPath::indexPathForRowInSection(row, 0));
    return table->convertRectToView(rect, this);
}
