// The browser's downloads: the queue of selected rows saved one after another into the
// account's download folder under a free local name, and a preview of a tapped file saved into
// the temporary folder. Every local name is the server's name made safe, checked to stay in
// its folder, and created anew: an existing local file is never written or removed.
#include <algorithm>
#include <filesystem>
#include <string>

#include "Library/LibCloud/CommonUtils.h"
#include "Library/LibCloud/DataCenter.h"
#include "Library/LibComm/Log.h"
#include "Library/LibSmb/LocalName.h"
#include "Platform/Foundation/Dispatch.h"
#include "View/Cloud/CloudDiskBaseMainView.h"
#include "View/Cloud/CommonUtilsUI.h"
#include "View/Cloud/SMBFileMgrCenter.h"

namespace {

std::string downloadAccount() { return DataCenter::sharedInstance().getAccountName().value_or(""); }

}  // namespace

bool CloudDiskBaseMainView::isExistNameInLocalLocalItemArr(
    const std::string& name, const std::vector<fnd::Ref<FileBrowserItem>>& items) {
    return std::any_of(items.begin(), items.end(), [&](const fnd::Ref<FileBrowserItem>& item) {
        return item->path && std::filesystem::path(*item->path).filename() == name;
    });
}

std::optional<std::string> CloudDiskBaseMainView::getDownloadNameWithOriginNameLocalItemArr(
    const std::string& name, const std::vector<fnd::Ref<FileBrowserItem>>& items) {
    if (!isExistNameInLocalLocalItemArr(name, items)) return name;
    const size_t dot = name.rfind('.');
    for (int i = 1; i <= kMaxNameVariant; ++i) {
        std::string variant = name;
        variant.insert(dot == std::string::npos ? name.size() : dot, "(" + std::to_string(i) + ")");
        if (!isExistNameInLocalLocalItemArr(variant, items)) return variant;
    }
    return std::nullopt;
}

void CloudDiskBaseMainView::downloadAction(UIButton* sender) {
    m_bPreview = false;
    if (sender) m_savedInBatch = 0;  // a new queue from the tool bar
    if (m_selectedIndexs.empty()) {
        removeProgressView();
        removeSelectedAllStatus();
        m_fileItemTableView->reloadData();
        // A queue where nothing could be saved has told each failure already.
        if (m_savedInBatch > 0)
            CommonUtilsUI::showTipMessage(CommonUtils::cirraneText("hasSavedToDownload"));
        m_savedInBatch = 0;
        refreshToolbarStatusWithSelectedIndex(m_selectedIndexs);
        return;
    }
    const int64_t row = m_selectedIndexs.front();
    m_selectedIndexs.erase(m_selectedIndexs.begin());
    if (!m_fileItemArr || row < 0 || row >= static_cast<int64_t>(m_fileItemArr->size())) {
        downloadFailedGoOn();
        return;
    }
    downloadItem(m_fileItemArr->at(static_cast<size_t>(row)).get());
}

void CloudDiskBaseMainView::downloadFailedGoOn() {
    CommonUtilsUI::showTipMessage(CommonUtils::cirraneText("downloadFailed"));
    removeProgressView();
    hideTransferIndicator();
    downloadAction(nullptr);
}

void CloudDiskBaseMainView::downloadItem(QZSMBItem* item) {
    const std::string account = downloadAccount();
    const std::optional<std::string> safe = smb::sanitizeLocalName(item->name());
    const std::optional<std::string> name =
        safe ? getDownloadNameWithOriginNameLocalItemArr(*safe,
                                                         SMBFileMgrCenter::getDownloadItem(account))
             : std::nullopt;
    showTransferIndicator();
    const fnd::Weak<CloudDiskBaseMainView> weak(this);
    DispatchQueue::main().async([weak, chosen = fnd::Ref<QZSMBItem>(item), name, account,
                                 generation = m_cancelGeneration] {
        auto self = weak.lock();
        if (!self || generation != self->m_cancelGeneration) return;
        if (!name) {
            self->downloadFailedGoOn();
            return;
        }
        self->m_bCancelled = false;
        self->m_downloader = fnd::make<QZSMBDownloader>();
        self->m_downloader->setSmbManager(fnd::Ref<QZSMBManager>(self->smbMgr()));
        self->m_downloader->setDelegate(self.get());
        self->m_downloader->setDownloadItem(chosen);
        self->m_downloader->setPathWithNameUsr(*name, account);
        if (!self->m_downloader->start()) {
            self->downloadFailedGoOn();
            return;
        }
        const uint64_t size =
            chosen->stat() ? static_cast<uint64_t>(std::max<int64_t>(0, chosen->stat()->size)) : 0;
        self->showProgressView(CommonUtils::cirraneText("downloading"), chosen->name(), size);
    });
}

void CloudDiskBaseMainView::previewItem(QZSMBItem* item, CGRect anchor) {
    m_bPreview = true;
    m_previewAnchor = anchor;
    SMBFileMgrCenter::clearTemp();
    showTransferIndicator();
    m_downloader = nullptr;
    const fnd::Weak<CloudDiskBaseMainView> weak(this);
    DispatchQueue::main().async(
        [weak, chosen = fnd::Ref<QZSMBItem>(item), generation = m_cancelGeneration] {
            auto self = weak.lock();
            if (!self) return;
            if (generation != self->m_cancelGeneration) {
                self->m_bPreview = false;
                return;
            }
            const std::optional<std::string> path =
                smb::localPathInside(SMBFileMgrCenter::tempFolder(), chosen->name());
            self->m_bCancelled = false;
            self->m_downloader = fnd::make<QZSMBDownloader>();
            self->m_downloader->setSmbManager(fnd::Ref<QZSMBManager>(self->smbMgr()));
            self->m_downloader->setDelegate(self.get());
            self->m_downloader->setDownloadItem(chosen);
            if (path) self->m_downloader->setSavePath(*path);
            if (!path || !self->m_downloader->start()) {
                CommonUtilsUI::showTipMessage(CommonUtils::cirraneText("fileOpenFailed"));
                self->hideTransferIndicator();
                self->m_bPreview = false;
            }
        });
}

void CloudDiskBaseMainView::downloaderDidDownloadWithProgressDataFinished(
    QZSMBDownloader* downloader, int32_t progress, std::span<const uint8_t>, bool finished) {
    if (downloader != m_downloader.get()) return;  // one replaced meanwhile
    showProgress(progress);
    if (!finished) return;
    const fnd::Ref<QZSMBDownloader> done = std::move(m_downloader);
    removeProgressView();
    hideTransferIndicator();
    ORV_LOG(3, kLogModule, "saved at %s", done->savePath().c_str());
    if (m_bPreview) {
        m_bPreview = false;
        // A preview that ended just as the disk closed or the user cancelled is not shown.
        if (!m_bCancelled) openFileWithPathPopuprect(done->savePath(), m_previewAnchor);
        return;
    }
    ++m_savedInBatch;
    downloadAction(nullptr);
}

void CloudDiskBaseMainView::downloaderDidStopIntermit(QZSMBDownloader* downloader) {
    if (downloader != m_downloader.get()) return;
    if (m_bPreview) {
        m_bPreview = false;
        hideTransferIndicator();
        if (!m_bCancelled)
            CommonUtilsUI::showTipMessage(CommonUtils::cirraneText("fileOpenFailed"));
        return;
    }
    transferFailed(false);
}
