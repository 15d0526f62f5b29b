// The browser's uploads: the chooser's answer checked against the directory as last listed,
// the same-name prompt, then one element at a time into the current directory. A name is
// replaced only when the user confirmed it in the prompt; any other upload keeps a file that
// has appeared under its name meanwhile and counts as failed. The queue holds the chooser's
// elements as they came: local files, or photos (CloudDiskPhotoUploads.cpp).
#include <algorithm>
#include <filesystem>

#include "Library/LibCloud/CommonUtils.h"
#include "Library/LibComm/Log.h"
#include "Library/LibSmb/SmbUrl.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"
#include "View/Cloud/AccessCtrlMgrViewController.h"
#include "View/Cloud/CloudDiskBaseMainView.h"
#include "View/Cloud/CommonUtilsUI.h"
#include "View/Cloud/SameNamePromptView.h"

namespace {

// The name an element is written under in the current directory: a file's own name, a photo's
// file name.
std::optional<std::string> uploadNameOf(const NSObject* element) {
    if (const auto* photo = dynamic_cast<const QZPHAsset*>(element))
        return photo->asset() ? std::optional<std::string>(photo->asset()->filename())
                              : std::nullopt;
    const auto* item = dynamic_cast<const FileBrowserItem*>(element);
    if (!item || !item->path) return std::nullopt;
    return std::filesystem::path(*item->path).filename().string();
}

}  // namespace

// A student's hub hides its navigation bar while the chooser covers the disk; the chooser
// shows it again when it closes.
void CloudDiskBaseMainView::uploadAction(UIButton*) {
    UIViewController* controller = rootVC();
    if (!controller) return;
    fnd::Dictionary info;
    info[kNavigationBarHiddenKey] = fnd::Value(true);
    NSNotificationCenter::defaultCenter().postNotificationNameObjectUserInfo(
        kNavigationBarHiddenNoti, nullptr, std::move(info));
    auto chooser = fnd::make<UploadView>();
    chooser->init();
    chooser->setTitle(getUptoStr());
    chooser->setTag(kUploadViewTag);
    chooser->setDelegate(this);
    UIView* host = controller->view();
    host->addSubview(chooser.get());
    uik::makeConstraints(chooser.get(),
                         [host](uik::ConstraintMaker& make) { make.edges().equalTo(host); });
}

void CloudDiskBaseMainView::removeUploadView() {
    UIViewController* controller = rootVC();
    if (!controller) return;
    if (UIView* chooser = controller->view()->viewWithTag(kUploadViewTag))
        chooser->removeFromSuperview();
}

void CloudDiskBaseMainView::removeUploaderView() {
    UIViewController* controller = rootVC();
    if (!controller) return;
    for (const fnd::Ref<UIView>& view : controller->view()->subviews()) {
        if (view->tag() != kUploadViewTag) continue;
        view->removeFromSuperview();
        return;
    }
}

// Folders are never sent: reading one would give nothing.
void CloudDiskBaseMainView::uploadItem(const std::vector<fnd::Ref<FileBrowserItem>>& items) {
    std::vector<fnd::Ref<NSObject>> elements;
    for (const fnd::Ref<FileBrowserItem>& item : items)
        if (!item->directory && item->path) elements.push_back(item);
    queueUploads(std::move(elements));
}

void CloudDiskBaseMainView::uploadPhassets(const std::vector<fnd::Ref<QZPHAsset>>& assets) {
    std::vector<fnd::Ref<NSObject>> elements;
    for (const fnd::Ref<QZPHAsset>& asset : assets)
        if (asset->asset()) elements.push_back(asset);
    queueUploads(std::move(elements));
}

// The check uses the name each element is written under, so a confirmed replace is exactly
// the name the prompt showed.
void CloudDiskBaseMainView::queueUploads(std::vector<fnd::Ref<NSObject>> elements) {
    removeUploaderView();
    m_uploadList = std::move(elements);
    m_replaceNames.clear();
    std::vector<std::string> conflicts;
    for (const fnd::Ref<NSObject>& element : m_uploadList) {
        const std::string name = uploadNameOf(element.get()).value_or("");
        ORV_LOG(3, kLogModule, "upload name:%s", name.c_str());
        if (m_fileItemArr &&
            std::any_of(m_fileItemArr->begin(), m_fileItemArr->end(),
                        [&](const fnd::Ref<QZSMBItem>& listed) { return listed->name() == name; }))
            conflicts.push_back(name);
    }
    if (!conflicts.empty()) {
        loadSameNamePromptView(conflicts);
        return;
    }
    startUploadQueue();
}

void CloudDiskBaseMainView::startUploadQueue() {
    goOnUploading(!m_uploadList.empty() && dynamic_cast<QZPHAsset*>(m_uploadList.front().get()));
}

void CloudDiskBaseMainView::goOnUploading(bool asset) {
    if (asset)
        uploadAssets();
    else
        uploadLocalUrl();
}

void CloudDiskBaseMainView::loadSameNamePromptView(const std::vector<std::string>& names) {
    UIViewController* controller = rootVC();
    if (!controller) return;
    auto prompt = fnd::make<SameNamePromptView>();
    prompt->initWithNames(names);
    prompt->cancelButton()->addTargetActionForControlEvents(
        this, &CloudDiskBaseMainView::uploadCancel, UIControlEventTouchUpInside);
    prompt->replaceButton()->addTargetActionForControlEvents(
        this, &CloudDiskBaseMainView::uploadWithReplace, UIControlEventTouchUpInside);
    UIView* host = controller->view();
    host->addSubview(prompt.get());
    uik::makeConstraints(prompt.get(),
                         [host](uik::ConstraintMaker& make) { make.edges().equalTo(host); });
}

namespace {

// The prompt a button of it sits in.
SameNamePromptView* promptOf(NSObject* sender) {
    auto* button = dynamic_cast<UIView*>(sender);
    UIView* box = button ? button->superview() : nullptr;
    return box ? dynamic_cast<SameNamePromptView*>(box->superview()) : nullptr;
}

}  // namespace

void CloudDiskBaseMainView::uploadCancel(NSObject* sender) {
    if (SameNamePromptView* prompt = promptOf(sender)) prompt->removeFromSuperview();
    m_uploadList.clear();
}

// Only the names the prompt showed are replaced; every other one is still kept.
void CloudDiskBaseMainView::uploadWithReplace(NSObject* sender) {
    const fnd::Ref<SameNamePromptView> prompt(promptOf(sender));
    if (!prompt) return;
    prompt->removeFromSuperview();
    m_replaceNames = prompt->names();
    startUploadQueue();
}

void CloudDiskBaseMainView::uploadLocalUrl() {
    if (m_uploadList.empty()) {
        removeProgressView();
        openPath(curDirectory());
        return;
    }
    const fnd::Ref<NSObject> first = m_uploadList.front();
    m_uploadList.erase(m_uploadList.begin());
    startUpload(dynamic_cast<FileBrowserItem*>(first.get()));
}

void CloudDiskBaseMainView::startUpload(FileBrowserItem* item) {
    const std::string name = uploadNameOf(item).value_or("");
    showProgressView(CommonUtils::cirraneText("uploading"), name, 0);
    showTransferIndicator();
    m_bCancelled = false;
    m_uploader =
        makeUploader(name, item ? item->size : 0, item && item->path ? *item->path : std::string());
    m_uploader->setBAsset(false);
    if (name.empty() || !m_uploader->start()) uploadFailed(m_uploader.get());
}

fnd::Ref<QZSMBUploader> CloudDiskBaseMainView::makeUploader(const std::string& name, int64_t size,
                                                            const std::string& localPath) {
    auto uploader = fnd::make<QZSMBUploader>();
    uploader->setSmbManager(fnd::Ref<QZSMBManager>(smbMgr()));
    uploader->setDelegate(this);
    uploader->setTotalSize(size);
    uploader->setLocalItemPath(localPath);
    uploader->setFilePathInServer(smb::childURL(curDirectory(), name));
    uploader->setOverwrite(std::find(m_replaceNames.begin(), m_replaceNames.end(), name) !=
                           m_replaceNames.end());
    return uploader;
}

void CloudDiskBaseMainView::uploadFailed(QZSMBUploader* uploader) {
    const std::string name =
        uploader ? smb::decodePathComponent(smb::lastComponent(uploader->filePathInServer()))
                 : std::string();
    CommonUtilsUI::showTipMessage(name + " " + CommonUtils::cirraneText("uploadFailed"));
    hideTransferIndicator();
    goOnUploading(uploader && uploader->bAsset());
}

void CloudDiskBaseMainView::uploaderDidUploadWithProgressDataFinished(QZSMBUploader* uploader,
                                                                      int32_t progress,
                                                                      std::span<const uint8_t>,
                                                                      bool finished) {
    if (uploader != m_uploader.get()) return;  // one replaced meanwhile
    showProgress(progress);
    if (!finished) return;
    const bool asset = uploader->bAsset();
    m_uploader = nullptr;
    hideTransferIndicator();
    goOnUploading(asset);
}

void CloudDiskBaseMainView::uploaderStopIntermit(QZSMBUploader* uploader) {
    if (uploader != m_uploader.get()) return;
    transferFailed(true);
}
