// The photo library over a folder of pictures (PhotoKit's shape): one album, "All Photos",
// holding the .png/.jpg/.jpeg images and .mp4/.mov/.m4v videos of the folder and of its
// subfolders (hidden ones left out); pictures are saved into the album folder. The creation date is
// the file's modification time; an image's pixel size comes from its header. A file whose name
// starts with "." is a hidden asset. Image requests deliver once on the main queue, or inline
// when synchronous; a video delivers its first frame. The folder keeps no edits, so an asset's
// content is always its file as it stands. Main thread only, except the folder setting, the
// change observers and where a method says otherwise.
#pragma once

#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Image.h"
#include "Platform/UIKit/Services/AVAsset.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <span>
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

// What changed; the folder does not say, so a change means "read the library again".
class PHChange : public NSObject {};

class PHPhotoLibraryChangeObserver {
public:
    // On a worker queue. The last release of an observer still happens on the main queue.
    virtual void photoLibraryDidChange(PHChange* changeInstance) = 0;

protected:
    ~PHPhotoLibraryChangeObserver() = default;
};

class PHPhotoLibrary : public NSObject {
public:
    static PHPhotoLibrary* sharedPhotoLibrary();
    // Any thread. Observers are held weakly; one that is gone is skipped.
    template <class T>
    void registerChangeObserver(T* observer) {
        addChangeObserver(fnd::WeakProtocol<PHPhotoLibraryChangeObserver>(observer));
    }
    // Any thread; safe from the observer's destructor.
    template <class T>
    void unregisterChangeObserver(T* observer) {
        removeChangeObserver(static_cast<const NSObject*>(observer));
    }
    // Tells every observer that the library changed, as our own writes do; watching the
    // folder is left to the tests that change it.
    static void notifyChangeForTesting();
    static PHAuthorizationStatus authorizationStatus();
    static void requestAuthorization(std::function<void(PHAuthorizationStatus)> handler);
    static void setAuthorizationStatusForTesting(PHAuthorizationStatus s);
    // The folder behind the library: the one set here, else the user's pictures folder
    // (fnd::picturesFolder()). Pictures are saved into the album folder: the one set here,
    // else fnd::AppPaths::photos() (a subfolder of the pictures folder).
    static void setRootFolder(std::string path);
    static std::string rootFolder();
    static std::string albumFolder();

private:
    void addChangeObserver(fnd::WeakProtocol<PHPhotoLibraryChangeObserver> observer);
    void removeChangeObserver(const NSObject* observer);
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

// The content of an image asset for editing: its file.
class PHContentEditingInput : public NSObject {
public:
    PHAssetMediaType mediaType() const { return m_type; }
    // The image file; nullptr for any other kind of asset.
    NSURL* fullSizeImageURL() const { return m_fullSizeImageURL.get(); }

private:
    friend class PHAsset;
    PHAssetMediaType m_type = PHAssetMediaTypeUnknown;
    fnd::Ref<NSURL> m_fullSizeImageURL;
};

// The folder holds no adjustment data, so there is no adjustment test to set.
struct PHContentEditingInputRequestOptions {
    bool networkAccessAllowed = false;  // nothing is remote; kept for the callers' settings
};
using PHContentEditingInputRequestID = uint64_t;

class PHAssetResource;

class PHAsset : public NSObject {
public:
    const std::string& localIdentifier() const { return m_path; }
    PHAssetMediaType mediaType() const { return m_type; }
    NSDate creationDate() const { return m_created; }
    int64_t pixelWidth() const { return m_width; }
    int64_t pixelHeight() const { return m_height; }
    bool isHidden() const { return m_hidden; }
    std::string filename() const;
    const std::string& path() const { return m_path; }

    // The folder's assets, oldest first unless the options say otherwise; hidden ones only
    // when the options include them.
    static std::vector<fnd::Ref<PHAsset>> fetchAssetsInAssetCollectionOptions(
        PHAssetCollection* collection, const PHFetchOptions& options = {});

    using ContentEditingInputHandler =
        std::function<void(PHContentEditingInput*, const fnd::Dictionary& info)>;
    // The handler runs on a worker queue, as on the platform.
    PHContentEditingInputRequestID requestContentEditingInputWithOptionsCompletionHandler(
        const PHContentEditingInputRequestOptions& options, ContentEditingInputHandler handler);

private:
    friend class PHAssetResource;
    std::string m_path;
    PHAssetMediaType m_type = PHAssetMediaTypeUnknown;
    bool m_hidden = false;
    NSDate m_created;
    int64_t m_width = 0, m_height = 0;
};

struct PHImageRequestOptions {
    bool synchronous = false;
};

enum PHVideoRequestOptionsVersion : int {
    PHVideoRequestOptionsVersionCurrent = 0,
    PHVideoRequestOptionsVersionOriginal = 1,
};
// Without edits the current and the original recording are the same file.
struct PHVideoRequestOptions {
    PHVideoRequestOptionsVersion version = PHVideoRequestOptionsVersionCurrent;
    bool networkAccessAllowed = false;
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
    // A video's file as an AVURLAsset, handed to `handler` on a worker queue; nullptr for an
    // asset that is not a video.
    using AVAssetHandler = std::function<void(AVAsset*, const fnd::Dictionary& info)>;
    PHImageRequestID requestAVAssetForVideoOptionsResultHandler(
        PHAsset* asset, const PHVideoRequestOptions& options, AVAssetHandler handler);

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

// The stored data of an asset: the folder keeps one resource per asset, its file.
class PHAssetResource : public NSObject {
public:
    static std::vector<fnd::Ref<PHAssetResource>> assetResourcesForAsset(PHAsset* asset);
    const std::string& assetLocalIdentifier() const { return m_path; }
    std::string originalFilename() const;

private:
    friend class PHAssetResourceManager;
    std::string m_path;
};

using PHAssetResourceDataRequestID = int32_t;
struct PHAssetResourceRequestOptions {
    bool networkAccessAllowed = false;  // nothing is remote; kept for the callers' settings
};

// Reads a resource's bytes in pieces on the manager's own serial worker queue ("Photo resource
// queue"); requests run one after another. Each request gets its pieces in order, then exactly
// one completion: no error at the end of the data, an error when the file cannot be read or
// the request was cancelled (NSCocoaErrorDomain, NSUserCancelledError). Any thread.
class PHAssetResourceManager : public NSObject {
public:
    static constexpr size_t kPieceSize = 64 * 1024;
    static constexpr int64_t kUserCancelledError = 3072;
    using DataReceivedHandler = std::function<void(std::span<const uint8_t> piece)>;
    using CompletionHandler = std::function<void(NSError* error)>;

    static PHAssetResourceManager* defaultManager();
    // Returns the request's id (>= 1) at once; a missing resource completes with an error.
    PHAssetResourceDataRequestID
    requestDataForAssetResourceOptionsDataReceivedHandlerCompletionHandler(
        PHAssetResource* resource, const PHAssetResourceRequestOptions& options,
        DataReceivedHandler onData, CompletionHandler onCompletion);
    // Ends a request that has not completed yet; its completion then carries the cancel error.
    void cancelDataRequest(PHAssetResourceDataRequestID id);

private:
    PHAssetResourceManager();
    void deliver(PHAssetResourceDataRequestID id, const std::string& path,
                 const DataReceivedHandler& onData, const CompletionHandler& onCompletion);
    bool isCancelled(PHAssetResourceDataRequestID id);

    fnd::Ref<DispatchQueue> m_queue;
    std::mutex m_mutex;
    PHAssetResourceDataRequestID m_next = 1;             // m_mutex
    std::set<PHAssetResourceDataRequestID> m_open;       // m_mutex: requested, not completed
    std::set<PHAssetResourceDataRequestID> m_cancelled;  // m_mutex
};
