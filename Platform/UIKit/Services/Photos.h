// The photo library over a folder of pictures (PhotoKit's shape): one album, "All Photos",
// holding the folder's .png/.jpg/.jpeg images and .mp4/.mov/.m4v videos. The creation date is
// the file's modification time; an image's pixel size comes from its header. Image requests
// deliver once on the main queue, or inline when synchronous. Main thread only, except the
// folder setting.
#pragma once

#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Image.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

enum PHAuthorizationStatus : int {
    PHAuthorizationStatusNotDetermined = 0,
    PHAuthorizationStatusRestricted = 1,
    PHAuthorizationStatusDenied = 2,
    PHAuthorizationStatusAuthorized = 3,
};
enum PHAssetCollectionType : int {
    PHAssetCollectionTypeAlbum = 1,
    PHAssetCollectionTypeSmartAlbum = 2
};
enum PHAssetCollectionSubtype : int {
    PHAssetCollectionSubtypeSmartAlbumUserLibrary = 209,
    PHAssetCollectionSubtypeAny = 0x7FFFFFFF
};
enum PHAssetMediaType : int {
    PHAssetMediaTypeUnknown = 0,
    PHAssetMediaTypeImage = 1,
    PHAssetMediaTypeVideo = 2
};
enum PHImageContentMode : int { PHImageContentModeAspectFit = 0, PHImageContentModeAspectFill = 1 };
using PHImageRequestID = int32_t;
inline constexpr CGSize PHImageManagerMaximumSize{-1, -1};

class PHPhotoLibrary : public NSObject {
public:
    static PHPhotoLibrary* sharedPhotoLibrary();
    static PHAuthorizationStatus authorizationStatus();
    static void requestAuthorization(std::function<void(PHAuthorizationStatus)> handler);
    static void setAuthorizationStatusForTesting(PHAuthorizationStatus s);
    // The folder behind the library: --photos-dir, else $XDG_PICTURES_DIR/Classroom (or
    // ~/Pictures/Classroom).
    static void setRootFolder(std::string path);
    static std::string rootFolder();
};

class PHAssetCollection : public NSObject {
public:
    const std::string& localizedTitle() const { return m_title; }
    const std::string& localIdentifier() const { return m_title; }
    static std::vector<fnd::Ref<PHAssetCollection>> fetchAssetCollectionsWithTypeSubtypeOptions(
        PHAssetCollectionType type, PHAssetCollectionSubtype subtype, NSObject* options = nullptr);

private:
    std::string m_title = "All Photos";
};

struct PHFetchOptions {
    bool ascendingByCreationDate = true;  // the "creationDate" sort descriptor
    bool includeHiddenAssets = false;
};

class PHAsset : public NSObject {
public:
    const std::string& localIdentifier() const { return m_path; }
    PHAssetMediaType mediaType() const { return m_type; }
    NSDate creationDate() const { return m_created; }
    int64_t pixelWidth() const { return m_width; }
    int64_t pixelHeight() const { return m_height; }
    bool isHidden() const { return false; }
    std::string filename() const;
    const std::string& path() const { return m_path; }

    // The folder's assets, oldest first unless the options say otherwise.
    static std::vector<fnd::Ref<PHAsset>> fetchAssetsInAssetCollectionOptions(
        PHAssetCollection* collection, const PHFetchOptions& options = {});

private:
    std::string m_path;
    PHAssetMediaType m_type = PHAssetMediaTypeUnknown;
    NSDate m_created;
    int64_t m_width = 0, m_height = 0;
};

struct PHImageRequestOptions {
    bool synchronous = false;
};

class PHImageManager : public NSObject {
public:
    using ResultHandler = std::function<void(UIImage*, const fnd::Dictionary& info)>;
    static PHImageManager* defaultManager();
    // Returns the request's id (≥ 1). The handler gets nullptr when the file cannot be read.
    PHImageRequestID requestImageForAssetTargetSizeContentModeOptionsResultHandler(
        PHAsset* asset, CGSize targetSize, PHImageContentMode mode,
        const PHImageRequestOptions& options, ResultHandler handler);
    void cancelImageRequest(PHImageRequestID id);

private:
    PHImageRequestID m_next = 1;
    std::map<PHImageRequestID, bool> m_pending;  // id → still wanted
};

// Saves `image` into the library's folder (made when missing) as "IMG_<n>.png", n one past the
// highest number there. `completion` runs on the main queue with the image and the error (none
// on success); a failed save carries "NSLocalizedRecoverySuggestion" in its user information.
void UIImageWriteToSavedPhotosAlbum(UIImage* image,
                                    std::function<void(UIImage*, NSError*)> completion);

// The target-and-action form: `target` is held weakly and called with `context`.
template <class T>
void UIImageWriteToSavedPhotosAlbum(UIImage* image, T* target,
                                    void (T::*action)(UIImage*, NSError*, void*), void* context) {
    fnd::Weak<T> weak(target);
    UIImageWriteToSavedPhotosAlbum(image, [weak, action, context](UIImage* saved, NSError* error) {
        if (fnd::Ref<T> t = weak.lock()) (t.get()->*action)(saved, error, context);
    });
}
