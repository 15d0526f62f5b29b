#include "Platform/UIKit/Services/Photos.h"

#include <sys/stat.h>

#include <QImageReader>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PicturesFolder.h"
#include "Platform/Graphics/ImageIO.h"
#include "Platform/UIKit/Services/VideoStill.h"

namespace fs = std::filesystem;

namespace {
std::mutex g_rootMutex;
std::string g_root;  // guarded by g_rootMutex
std::atomic<PHAuthorizationStatus> g_status{PHAuthorizationStatusAuthorized};
std::mutex g_observersMutex;
std::vector<fnd::WeakProtocol<PHPhotoLibraryChangeObserver>> g_observers;  // g_observersMutex

void notifyObservers() {
    std::vector<fnd::WeakProtocol<PHPhotoLibraryChangeObserver>> observers;
    {
        std::lock_guard lock(g_observersMutex);
        observers = g_observers;
    }
    auto change = fnd::make<PHChange>();
    for (const auto& observer : observers) {
        DispatchQueue::global().async([observer, change] {
            fnd::Ref<NSObject> alive = observer.lockObject();
            if (!alive) return;
            observer.get()->photoLibraryDidChange(change.get());
            // A view must not end its life on a worker: the last release goes to main.
            DispatchQueue::main().async([alive] {});
        });
    }
}

// Folders below the library's folder that are read; deeper ones are left out.
constexpr int kFolderDepthCap = 16;

PHAssetMediaType typeOf(const fs::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") return PHAssetMediaTypeImage;
    if (ext == ".mp4" || ext == ".mov" || ext == ".m4v") return PHAssetMediaTypeVideo;
    return PHAssetMediaTypeUnknown;
}

double mtimeSeconds(const fs::path& p) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) return 0;
    return static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) / 1e9;
}
}  // namespace

PHPhotoLibrary* PHPhotoLibrary::sharedPhotoLibrary() {
    static PHPhotoLibrary* lib = [] {  // retained once, never released
        auto* l = new PHPhotoLibrary;
        l->retain();
        return l;
    }();
    return lib;
}

PHAuthorizationStatus PHPhotoLibrary::authorizationStatus() { return g_status.load(); }

void PHPhotoLibrary::requestAuthorization(std::function<void(PHAuthorizationStatus)> handler) {
    DispatchQueue::main().async([handler = std::move(handler)] {
        if (handler) handler(authorizationStatus());
    });
}

void PHPhotoLibrary::setAuthorizationStatusForTesting(PHAuthorizationStatus s) { g_status = s; }

void PHPhotoLibrary::addChangeObserver(fnd::WeakProtocol<PHPhotoLibraryChangeObserver> observer) {
    std::lock_guard lock(g_observersMutex);
    g_observers.push_back(std::move(observer));
}

void PHPhotoLibrary::removeChangeObserver(const NSObject* observer) {
    std::lock_guard lock(g_observersMutex);
    // Dead entries go too; an observer being destroyed no longer answers to its address.
    std::erase_if(g_observers,
                  [observer](const auto& entry) { return entry.object() == observer || !entry; });
}

void PHPhotoLibrary::notifyChangeForTesting() { notifyObservers(); }

void PHPhotoLibrary::setRootFolder(std::string path) {
    std::lock_guard lock(g_rootMutex);
    g_root = std::move(path);
}

std::string PHPhotoLibrary::rootFolder() {
    std::lock_guard lock(g_rootMutex);
    if (!g_root.empty()) return g_root;
    return fnd::picturesFolder();
}

std::string PHPhotoLibrary::albumFolder() {
    std::lock_guard lock(g_rootMutex);
    if (!g_root.empty()) return g_root;
    return fnd::AppPaths::photos();
}

std::vector<fnd::Ref<PHAssetCollection>>
PHAssetCollection::fetchAssetCollectionsWithTypeSubtypeOptions(PHAssetCollectionType type,
                                                               PHAssetCollectionSubtype subtype,
                                                               NSObject*) {
    if (type != PHAssetCollectionTypeSmartAlbum) return {};
    if (subtype != PHAssetCollectionSubtypeSmartAlbumUserLibrary &&
        subtype != PHAssetCollectionSubtypeAny)
        return {};
    return {fnd::make<PHAssetCollection>()};
}

std::string PHAsset::filename() const { return fs::path(m_path).filename().string(); }

std::vector<fnd::Ref<PHAsset>> PHAsset::fetchAssetsInAssetCollectionOptions(
    PHAssetCollection* collection, const PHFetchOptions& options) {
    std::vector<fnd::Ref<PHAsset>> out;
    if (!collection || PHPhotoLibrary::authorizationStatus() != PHAuthorizationStatusAuthorized)
        return out;
    std::error_code ec;
    fs::recursive_directory_iterator it(PHPhotoLibrary::rootFolder(),
                                        fs::directory_options::skip_permission_denied, ec);
    // Links to folders are not followed, so no folder is read twice.
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        const bool dotted = entry.path().filename().string().front() == '.';
        if (entry.is_directory(ec)) {
            // A hidden folder (thumbnail caches, trash) holds no one's pictures.
            if (dotted || it.depth() + 1 >= kFolderDepthCap) it.disable_recursion_pending();
            continue;
        }
        if (!entry.is_regular_file(ec)) continue;
        const PHAssetMediaType type = typeOf(entry.path());
        if (type == PHAssetMediaTypeUnknown) continue;
        const bool hidden = dotted;
        if (hidden && !options.includeHiddenAssets) continue;
        auto a = fnd::make<PHAsset>();
        a->m_hidden = hidden;
        a->m_path = entry.path().string();
        a->m_type = type;
        a->m_created = NSDate::dateWithTimeIntervalSince1970(mtimeSeconds(entry.path()));
        if (type == PHAssetMediaTypeImage) {
            const QSize size = QImageReader(QString::fromStdString(a->m_path)).size();
            a->m_width = size.width() > 0 ? size.width() : 0;
            a->m_height = size.height() > 0 ? size.height() : 0;
        }
        out.push_back(a);
    }
    std::sort(out.begin(), out.end(), [&](const auto& x, const auto& y) {
        const double a = x->m_created.timeIntervalSince1970(),
                     b = y->m_created.timeIntervalSince1970();
        if (a != b) return options.ascendingByCreationDate ? a < b : a > b;
        return x->m_path < y->m_path;
    });
    return out;
}

PHImageManager* PHImageManager::defaultManager() {
    static PHImageManager* m = [] {  // retained once, never released
        auto* p = new PHImageManager;
        p->retain();
        return p;
    }();
    return m;
}

PHImageRequestID PHImageManager::requestImageForAssetTargetSizeContentModeOptionsResultHandler(
    PHAsset* asset, CGSize targetSize, PHImageContentMode mode,
    const PHImageRequestOptions& options, ResultHandler handler) {
    FND_ASSERT_MAIN();
    const PHImageRequestID id = m_next++;
    fnd::Ref<PHAsset> keep(asset);
    auto deliver = [this, id, keep, targetSize, mode, handler = std::move(handler)] {
        auto it = m_pending.find(id);
        const bool wanted = it == m_pending.end() || it->second;
        m_pending.erase(id);
        if (!wanted || !handler) return;
        fnd::Ref<UIImage> image;
        if (keep && keep->mediaType() == PHAssetMediaTypeImage)
            image = UIImage::imageWithContentsOfFile(keep->path());
        else if (keep && keep->mediaType() == PHAssetMediaTypeVideo)
            image = uik::videoFirstFrame(keep->path());
        if (image && targetSize.width > 0 && targetSize.height > 0) {
            image =
                gfx::scaledImage(image.get(), targetSize,
                                 mode == PHImageContentModeAspectFill ? gfx::ScaleMode::AspectFill
                                                                      : gfx::ScaleMode::AspectFit);
        }
        handler(image.get(), {});
    };
    if (options.synchronous) {
        deliver();
    } else {
        m_pending[id] = true;
        DispatchQueue::main().async(deliver);
    }
    return id;
}

void PHImageManager::cancelImageRequest(PHImageRequestID id) {
    auto it = m_pending.find(id);
    if (it != m_pending.end()) it->second = false;
}

PHImageRequestID PHImageManager::requestAVAssetForVideoOptionsResultHandler(
    PHAsset* asset, const PHVideoRequestOptions&, AVAssetHandler handler) {
    FND_ASSERT_MAIN();
    fnd::Ref<PHAsset> keep(asset);
    DispatchQueue::global().async([keep, handler = std::move(handler)] {
        if (!handler) return;
        fnd::Ref<AVURLAsset> movie;
        if (keep && keep->mediaType() == PHAssetMediaTypeVideo)
            movie = AVURLAsset::URLAssetWithURL(NSURL::fileURLWithPath(keep->path()).get());
        handler(movie.get(), {});
    });
    return m_next++;
}

PHContentEditingInputRequestID PHAsset::requestContentEditingInputWithOptionsCompletionHandler(
    const PHContentEditingInputRequestOptions&, ContentEditingInputHandler handler) {
    static std::atomic<PHContentEditingInputRequestID> next{1};
    auto input = fnd::make<PHContentEditingInput>();
    input->m_type = m_type;
    if (m_type == PHAssetMediaTypeImage) input->m_fullSizeImageURL = NSURL::fileURLWithPath(m_path);
    DispatchQueue::global().async([input, handler = std::move(handler)] {
        if (handler) handler(input.get(), {});
    });
    return next++;
}

namespace {

// One past the highest n of the folder's "IMG_<n>.png" files.
int nextPhotoNumber(const fs::path& folder) {
    int highest = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() <= 8 || name.rfind("IMG_", 0) != 0 ||
            name.compare(name.size() - 4, 4, ".png") != 0)
            continue;
        const std::string digits = name.substr(4, name.size() - 8);
        if (digits.empty() || digits.size() > 9 ||
            !std::all_of(digits.begin(), digits.end(),
                         [](unsigned char c) { return std::isdigit(c); }))
            continue;
        highest = std::max(highest, std::stoi(digits));
    }
    return highest + 1;
}

fnd::Ref<NSError> saveError(int err, const std::string& suggestion) {
    fnd::Dictionary info;
    info["NSLocalizedRecoverySuggestion"] = fnd::Value(suggestion);
    return NSError::errorWithDomainCodeUserInfo("NSPOSIXErrorDomain", err ? err : EIO,
                                                std::move(info));
}

}  // namespace

void UIImageWriteToSavedPhotosAlbum(UIImage* image,
                                    std::function<void(UIImage*, NSError*)> completion) {
    fnd::Ref<UIImage> kept(image);
    fnd::Ref<NSError> error;
    const fs::path folder = PHPhotoLibrary::albumFolder();
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fnd::Data png = image ? UIImagePNGRepresentation(image) : fnd::Data();
    if (png.empty()) {
        error = saveError(EINVAL, "The picture could not be encoded.");
    } else if (ec) {
        error = saveError(ec.value(), "The photo folder " + folder.string() + " cannot be made.");
    } else {
        const fs::path file = folder / ("IMG_" + std::to_string(nextPhotoNumber(folder)) + ".png");
        if (!png.writeToFileAtomically(file.string()))
            error = saveError(errno, "The photo folder " + folder.string() + " cannot be written.");
        else
            notifyObservers();
    }
    DispatchQueue::main().async([kept, error, completion = std::move(completion)] {
        if (completion) completion(kept.get(), error.get());
    });
}

std::vector<fnd::Ref<PHAssetResource>> PHAssetResource::assetResourcesForAsset(PHAsset* asset) {
    if (!asset || asset->m_path.empty()) return {};
    auto resource = fnd::make<PHAssetResource>();
    resource->m_path = asset->m_path;
    return {resource};
}

std::string PHAssetResource::originalFilename() const {
    return fs::path(m_path).filename().string();
}

PHAssetResourceManager::PHAssetResourceManager()
    : m_queue(DispatchQueue::create("Photo resource queue")) {}

PHAssetResourceManager* PHAssetResourceManager::defaultManager() {
    static PHAssetResourceManager* m = [] {  // retained once, never released
        auto* p = new PHAssetResourceManager;
        p->retain();
        return p;
    }();
    return m;
}

PHAssetResourceDataRequestID
PHAssetResourceManager::requestDataForAssetResourceOptionsDataReceivedHandlerCompletionHandler(
    PHAssetResource* resource, const PHAssetResourceRequestOptions&, DataReceivedHandler onData,
    CompletionHandler onCompletion) {
    PHAssetResourceDataRequestID id = 0;
    {
        std::lock_guard lock(m_mutex);
        id = m_next++;
        m_open.insert(id);
    }
    const std::string path = resource ? resource->m_path : std::string();
    m_queue->async(
        [this, id, path, onData = std::move(onData), onCompletion = std::move(onCompletion)] {
            deliver(id, path, onData, onCompletion);
        });
    return id;
}

void PHAssetResourceManager::cancelDataRequest(PHAssetResourceDataRequestID id) {
    std::lock_guard lock(m_mutex);
    if (m_open.count(id)) m_cancelled.insert(id);
}

bool PHAssetResourceManager::isCancelled(PHAssetResourceDataRequestID id) {
    std::lock_guard lock(m_mutex);
    return m_cancelled.count(id) > 0;
}

void PHAssetResourceManager::deliver(PHAssetResourceDataRequestID id, const std::string& path,
                                     const DataReceivedHandler& onData,
                                     const CompletionHandler& onCompletion) {
    fnd::Ref<NSError> error;
    std::ifstream in;
    if (!path.empty()) in.open(path, std::ios::binary);
    if (!in.is_open()) error = NSError::posixError(path.empty() || !errno ? ENOENT : errno);
    std::vector<uint8_t> piece(kPieceSize);
    while (!error && !isCancelled(id)) {
        in.read(reinterpret_cast<char*>(piece.data()), static_cast<std::streamsize>(piece.size()));
        const auto got = static_cast<size_t>(in.gcount());
        if (got > 0 && onData) onData(std::span<const uint8_t>(piece.data(), got));
        if (in.bad()) error = NSError::posixError(EIO);
        if (got < piece.size()) break;
    }
    {
        // A cancel that came before this point wins, even after the last piece.
        std::lock_guard lock(m_mutex);
        if (!error && m_cancelled.count(id))
            error = NSError::errorWithDomainCodeUserInfo(NSCocoaErrorDomain, kUserCancelledError);
        m_open.erase(id);
        m_cancelled.erase(id);
    }
    if (onCompletion) onCompletion(error.get());
}
