// The browser's photo uploads: each asset's content file is found by the photo library (its
// answer comes on a worker and is taken to the main queue), then its bytes are sent through
// the library's resource manager under the asset's file name, the name the same-name check
// used. The directory is listed again a moment after the last one.
#include <filesystem>
#include <memory>
#include <system_error>

#include "Library/LibCloud/CommonUtils.h"
#include "Library/LibComm/Log.h"
#include "Platform/Foundation/Dispatch.h"
#include "View/Cloud/CloudDiskBaseMainView.h"
#include "View/Cloud/PhotoAssetSource.h"

namespace {

uint64_t fileSizeOf(const NSURL* url) {
    if (!url) return 0;
    std::error_code ec;
    const auto size = std::filesystem::file_size(url->path(), ec);
    return ec ? 0 : static_cast<uint64_t>(size);
}

}  // namespace

void CloudDiskBaseMainView::uploadAssets() {
    if (m_uploadList.empty()) {
        removeProgressView();
        fnd::Weak<CloudDiskBaseMainView> weak(this);
        DispatchQueue::main().asyncAfter(kAssetRelistDelay, [weak] {
            if (fnd::Ref<CloudDiskBaseMainView> me = weak.lock()) me->openPath(me->curDirectory());
        });
        return;
    }
    auto* photo = dynamic_cast<QZPHAsset*>(m_uploadList.front().get());
    PHAsset* asset = photo ? photo->asset() : nullptr;
    const bool known = asset && (asset->mediaType() == PHAssetMediaTypeImage ||
                                 asset->mediaType() == PHAssetMediaTypeVideo);
    if (!known) {
        startAssetUpload(photo, nullptr, 0);
        return;
    }
    showTransferIndicator();
    // Only the element's identity travels: the queue keeps it, and nothing of the browser's
    // is released off the main queue.
    const NSObject* expected = photo;
    fnd::Weak<CloudDiskBaseMainView> weak(this);
    photo->getUrl([weak, expected](NSURL* url) {
        fnd::Ref<NSURL> found(url);
        const uint64_t size = fileSizeOf(url);
        DispatchQueue::main().async([weak, expected, found, size] {
            if (fnd::Ref<CloudDiskBaseMainView> me = weak.lock())
                me->startAssetUpload(expected, found.get(), size);
        });
    });
}

// Nothing when the queue moved on meanwhile (a cancel emptied it).
void CloudDiskBaseMainView::startAssetUpload(const NSObject* expected, NSURL* url, uint64_t size) {
    if (m_uploadList.empty() || m_uploadList.front().get() != expected) return;
    const fnd::Ref<NSObject> first = m_uploadList.front();
    m_uploadList.erase(m_uploadList.begin());
    auto* photo = dynamic_cast<QZPHAsset*>(first.get());
    const std::string name = photo && photo->asset() ? photo->asset()->filename() : std::string();
    if (url) ORV_LOG(3, kLogModule, "upload asset url:%s", url->absoluteString().c_str());
    showProgressView(CommonUtils::cirraneText("uploading"), name, size);
    showTransferIndicator();
    m_bCancelled = false;
    m_uploader = makeUploader(name, static_cast<int64_t>(size), url ? url->absoluteString() : "");
    m_uploader->setBAsset(true);
    if (photo && photo->asset())
        m_uploader->setAsset(photo->asset()->localIdentifier(),
                             std::make_shared<PhotoAssetSource>(fnd::Ref<PHAsset>(photo->asset())));
    if (!url || name.empty() || !m_uploader->start()) uploadFailed(m_uploader.get());
}
