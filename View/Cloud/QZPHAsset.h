// QZPHAsset: one photo or video of the library for the upload screens. It asks for display
// images on demand and hands each delivered image to its one consumer (the fetch block)
// without keeping it; it resolves the file of the asset's content for the uploader; it can
// draw an image upright. Made with fnd::make, then initWithPHAsset. Main thread only, except
// that getUrl's block arrives on a photo-library worker.
#pragma once

#include <cstdint>
#include <functional>

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/UIKit/Services/Photos.h"

class QZPHAsset : public NSObject {
public:
    using FetchImageBlock = std::function<void(UIImage*)>;
    // Display images: half the screen's width at 16 : 9.
    static constexpr CGFloat kDisplayAspect = 9.0 / 16.0;

    QZPHAsset* initWithPHAsset(PHAsset* asset);
    ~QZPHAsset() override;

    PHAsset* asset() const { return m_asset.get(); }
    void setAsset(PHAsset* asset) { m_asset = asset; }
    // The held image, or nullptr after starting a display-image request for the fetch block.
    UIImage* image();
    void setImage(UIImage* image) { m_image = image; }
    // The held image; no request.
    UIImage* getAssetImage() const { return m_image.get(); }
    // A full-size request whose deliveries go to the fetch block; its id is not kept.
    void getMaxSizeImage();
    // The content file: an image's current version, a video's recording; never called for
    // any other kind of asset. `block` gets nullptr when the file cannot be had.
    void getUrl(std::function<void(NSURL*)> block);
    // The image drawn upright at scale 1; an upright image comes back as it is.
    static fnd::Ref<UIImage> fixOrientation(UIImage* image);
    void onReceiveMemoryWarning(NSNotification* note);

    PHImageManager* imageManager();
    void setImageManager(PHImageManager* manager) { m_imageManager = manager; }
    PHImageRequestID imageRequestId() const { return m_imageRequestId; }
    void setImageRequestId(PHImageRequestID id) { m_imageRequestId = id; }
    const FetchImageBlock& fetchImageBlock() const { return m_fetchImageBlock; }
    void setFetchImageBlock(FetchImageBlock block) { m_fetchImageBlock = std::move(block); }

private:
    PHImageRequestID requestImage(CGSize targetSize);

    fnd::Ref<PHAsset> m_asset;
    fnd::Ref<UIImage> m_image;
    fnd::Ref<PHImageManager> m_imageManager;
    PHImageRequestID m_imageRequestId = 0;
    FetchImageBlock m_fetchImageBlock;
};
