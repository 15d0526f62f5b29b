#include "View/Cloud/QZPHAsset.h"

#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/ImageIO.h"
#include "Platform/UIKit/App/UIApplication.h"
#include "Platform/UIKit/Core/UIScreen.h"

QZPHAsset* QZPHAsset::initWithPHAsset(PHAsset* asset) {
    m_asset = asset;
    NSNotificationCenter::defaultCenter().addObserverSelectorNameObject(
        this, &QZPHAsset::onReceiveMemoryWarning, UIApplicationDidReceiveMemoryWarningNotification);
    return this;
}

QZPHAsset::~QZPHAsset() {
    if (m_imageRequestId != 0 && m_imageManager)
        m_imageManager->cancelImageRequest(m_imageRequestId);
    m_fetchImageBlock = nullptr;
    m_image = nullptr;
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

PHImageManager* QZPHAsset::imageManager() {
    if (!m_imageManager) m_imageManager = PHImageManager::defaultManager();
    return m_imageManager.get();
}

PHImageRequestID QZPHAsset::requestImage(CGSize targetSize) {
    // The pending request keeps the wrapper until it delivers; the block is read at delivery.
    fnd::Ref<QZPHAsset> self(this);
    return imageManager()->requestImageForAssetTargetSizeContentModeOptionsResultHandler(
        m_asset.get(), targetSize, PHImageContentModeAspectFit, {},
        [self](UIImage* delivered, const fnd::Dictionary&) {
            self->m_image = delivered;
            if (self->m_fetchImageBlock) self->m_fetchImageBlock(delivered);
            self->m_image = nullptr;
        });
}

UIImage* QZPHAsset::image() {
    if (m_image) return m_image.get();
    const CGFloat half = UIScreen::mainScreen()->bounds().size.width / 2;
    m_imageRequestId = requestImage(CGSizeMake(half, half * kDisplayAspect));
    return nullptr;
}

void QZPHAsset::getMaxSizeImage() { requestImage(PHImageManagerMaximumSize); }

void QZPHAsset::getUrl(std::function<void(NSURL*)> block) {
    if (!m_asset) return;
    if (m_asset->mediaType() == PHAssetMediaTypeImage) {
        m_asset->requestContentEditingInputWithOptionsCompletionHandler(
            {}, [block](PHContentEditingInput* input, const fnd::Dictionary&) {
                if (block) block(input ? input->fullSizeImageURL() : nullptr);
            });
    } else if (m_asset->mediaType() == PHAssetMediaTypeVideo) {
        PHVideoRequestOptions options;
        options.version = PHVideoRequestOptionsVersionOriginal;
        imageManager()->requestAVAssetForVideoOptionsResultHandler(
            m_asset.get(), options, [block](AVAsset* movie, const fnd::Dictionary&) {
                auto* urlAsset = dynamic_cast<AVURLAsset*>(movie);
                if (block) block(urlAsset ? urlAsset->URL() : nullptr);
            });
    }
}

fnd::Ref<UIImage> QZPHAsset::fixOrientation(UIImage* image) {
    if (!image || image->imageOrientation() == UIImageOrientationUp)
        return fnd::Ref<UIImage>(image);
    // Drawing applies the orientation; the context is the image's size in points at scale 1.
    const CGSize size = image->size();
    UIGraphicsBeginImageContextWithOptions(
        CGSizeMake(static_cast<int>(size.width), static_cast<int>(size.height)), false, 1);
    gfx::drawInRect(image, CGRectMake(0, 0, size.width, size.height));
    fnd::Ref<UIImage> upright = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return upright;
}

void QZPHAsset::onReceiveMemoryWarning(NSNotification*) {
    if (!m_fetchImageBlock) m_image = nullptr;
}
