// The photo folder's PhotoKit additions: hidden assets by their leading dot, change observers
// told on a worker queue (and skipped once gone), a video's first picture as its image, the
// content file of an image and of a video, the stored data of an asset read in pieces, and the
// default folder.
#include <QImage>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PicturesFolder.h"
#include "Platform/UIKit/Services/Photos.h"
#include "Platform/UIKit/Testing/UITestCase.h"

namespace {

namespace fs = std::filesystem;
using uik::test::UITestCase;

const fs::path kAssetFolder = fs::path(CLASSROOM_SOURCE_DIR) / "tests/platform/uikit/seeds/asset";

class ChangeRecorder : public NSObject, public PHPhotoLibraryChangeObserver {
public:
    void photoLibraryDidChange(PHChange* change) override {
        calls++;
        if (!fnd::isMainThread() && change) offMain++;
    }
    std::atomic<int> calls{0}, offMain{0};
};

class PhotoLibraryTest : public UITestCase {
protected:
    void SetUp() override {
        UITestCase::SetUp();
        m_dir = fs::temp_directory_path() / ("photo-library-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        PHPhotoLibrary::setRootFolder(m_dir.string());
    }
    void TearDown() override {
        PHPhotoLibrary::setRootFolder("");
        fs::remove_all(m_dir);
        UITestCase::TearDown();
    }
    void writePicture(const std::string& name, int ageSeconds) {
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(Qt::darkBlue);
        ASSERT_TRUE(img.save(QString::fromStdString((m_dir / name).string()), "PNG"));
        fs::last_write_time(m_dir / name,
                            fs::file_time_type::clock::now() - std::chrono::seconds(ageSeconds));
    }
    std::vector<fnd::Ref<PHAsset>> fetch(bool includeHidden) {
        auto albums = PHAssetCollection::fetchAssetCollectionsWithTypeSubtypeOptions(
            PHAssetCollectionTypeSmartAlbum, PHAssetCollectionSubtypeSmartAlbumUserLibrary);
        PHFetchOptions options;
        options.includeHiddenAssets = includeHidden;
        return PHAsset::fetchAssetsInAssetCollectionOptions(albums.at(0).get(), options);
    }
    fnd::Ref<PHAsset> assetNamed(const std::string& name) {
        for (auto& asset : fetch(true))
            if (asset->filename() == name) return asset;
        return nullptr;
    }
    fs::path m_dir;
};

TEST_F(PhotoLibraryTest, AssetsNamedWithALeadingDotAreHiddenUnlessAskedFor) {
    writePicture("shown.png", 10);
    writePicture(".private.png", 0);
    const auto shown = fetch(false);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->filename(), "shown.png");
    EXPECT_FALSE(shown[0]->isHidden());
    const auto all = fetch(true);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1]->filename(), ".private.png");  // oldest first: the hidden one is newer
    EXPECT_TRUE(all[1]->isHidden());
}

TEST_F(PhotoLibraryTest, ObserversAreToldOnAWorkerUntilUnregisteredOrGone) {
    auto kept = fnd::make<ChangeRecorder>();
    auto leaving = fnd::make<ChangeRecorder>();
    auto dropped = fnd::make<ChangeRecorder>();
    PHPhotoLibrary* library = PHPhotoLibrary::sharedPhotoLibrary();
    library->registerChangeObserver(kept.get());
    library->registerChangeObserver(leaving.get());
    library->registerChangeObserver(dropped.get());
    fnd::Weak<ChangeRecorder> droppedWeak(dropped.get());
    dropped = nullptr;

    PHPhotoLibrary::notifyChangeForTesting();
    ASSERT_TRUE(waitFor([&] { return kept->calls == 1 && leaving->calls == 1; }));
    EXPECT_EQ(kept->offMain, 1);
    EXPECT_FALSE(droppedWeak.lock());

    library->unregisterChangeObserver(leaving.get());
    // Our own save is a change too.
    const std::string pixels(16, '\x7f');
    auto saved = UIImage::imageWithCGImage(
        CGImage::createWithBytes(pixels.data(), 2, 2, 8, PixelFormat::RGBA8888));
    UIImageWriteToSavedPhotosAlbum(saved.get(), [](UIImage*, NSError*) {});
    ASSERT_TRUE(waitFor([&] { return kept->calls == 2; }));
    runUntilIdle();
    EXPECT_EQ(leaving->calls, 1);
    library->unregisterChangeObserver(kept.get());
}

TEST_F(PhotoLibraryTest, AVideoDeliversItsFirstPictureAndABrokenOneNothing) {
    fs::copy_file(kAssetFolder / "movie.mp4", m_dir / "clip.mp4");
    fs::copy_file(kAssetFolder / "truncated.mp4", m_dir / "broken.mp4");
    std::ofstream(m_dir / "text.mov") << "not a movie at all";
    struct Case {
        const char* name;
        bool picture;
    } cases[] = {{"clip.mp4", true}, {"broken.mp4", false}, {"text.mov", false}};
    for (const Case& c : cases) {
        fnd::Ref<PHAsset> asset = assetNamed(c.name);
        ASSERT_TRUE(asset) << c.name;
        EXPECT_EQ(asset->mediaType(), PHAssetMediaTypeVideo) << c.name;
        fnd::Ref<UIImage> delivered;
        bool called = false;
        PHImageManager::defaultManager()
            ->requestImageForAssetTargetSizeContentModeOptionsResultHandler(
                asset.get(), PHImageManagerMaximumSize, PHImageContentModeAspectFit, {},
                [&](UIImage* image, const fnd::Dictionary&) {
                    called = true;
                    delivered = image;
                });
        runUntilIdle();
        EXPECT_TRUE(called) << c.name;
        EXPECT_EQ(delivered != nullptr, c.picture) << c.name;
        if (delivered) EXPECT_EQ(delivered->size(), CGSizeMake(16, 16)) << c.name;
    }
}

TEST_F(PhotoLibraryTest, ContentFilesOfAnImageAndOfAVideoArriveOnAWorker) {
    writePicture("still.png", 0);
    fs::copy_file(kAssetFolder / "movie.mp4", m_dir / "clip.mp4");
    fnd::Ref<PHAsset> image = assetNamed("still.png");
    fnd::Ref<PHAsset> video = assetNamed("clip.mp4");
    ASSERT_TRUE(image && video);

    struct Answer {
        std::mutex mutex;
        bool done = false;
        bool onMain = true;
        std::string url;
        size_t videoTracks = 0;
    };
    auto inputOf = [&](PHAsset* asset, Answer& answer) {
        asset->requestContentEditingInputWithOptionsCompletionHandler(
            {}, [&answer](PHContentEditingInput* input, const fnd::Dictionary&) {
                std::lock_guard lock(answer.mutex);
                answer.onMain = fnd::isMainThread();
                if (input && input->fullSizeImageURL())
                    answer.url = input->fullSizeImageURL()->path();
                answer.done = true;
            });
    };
    auto movieOf = [&](PHAsset* asset, Answer& answer) {
        PHVideoRequestOptions options;
        options.version = PHVideoRequestOptionsVersionOriginal;
        PHImageManager::defaultManager()->requestAVAssetForVideoOptionsResultHandler(
            asset, options, [&answer](AVAsset* movie, const fnd::Dictionary&) {
                std::lock_guard lock(answer.mutex);
                answer.onMain = fnd::isMainThread();
                if (auto* urlAsset = dynamic_cast<AVURLAsset*>(movie)) {
                    answer.url = urlAsset->URL()->path();
                    answer.videoTracks = urlAsset->tracksWithMediaType(AVMediaTypeVideo).size();
                }
                answer.done = true;
            });
    };
    Answer imageInput, videoInput, videoMovie, imageMovie;
    inputOf(image.get(), imageInput);
    inputOf(video.get(), videoInput);
    movieOf(video.get(), videoMovie);
    movieOf(image.get(), imageMovie);
    for (Answer* answer : {&imageInput, &videoInput, &videoMovie, &imageMovie}) {
        ASSERT_TRUE(waitFor([answer] {
            std::lock_guard lock(answer->mutex);
            return answer->done;
        }));
        EXPECT_FALSE(answer->onMain);
    }
    EXPECT_EQ(imageInput.url, (m_dir / "still.png").string());
    EXPECT_EQ(videoInput.url, "");  // a video has no full-size image file
    EXPECT_EQ(videoMovie.url, (m_dir / "clip.mp4").string());
    EXPECT_EQ(videoMovie.videoTracks, 1u);
    EXPECT_EQ(imageMovie.url, "");
}

// What one data request of the resource manager delivered.
struct DataAnswer {
    std::mutex mutex;
    std::vector<size_t> pieces;
    std::string bytes;
    bool offMain = true;
    int completions = 0;
    fnd::Ref<NSError> error;
    bool done() {
        std::lock_guard lock(mutex);
        return completions > 0;
    }
};

PHAssetResourceDataRequestID requestData(PHAssetResource* resource, DataAnswer& answer,
                                         std::function<void()> onPiece = {}) {
    return PHAssetResourceManager::defaultManager()
        ->requestDataForAssetResourceOptionsDataReceivedHandlerCompletionHandler(
            resource, {},
            [&answer, onPiece](std::span<const uint8_t> piece) {
                {
                    std::lock_guard lock(answer.mutex);
                    answer.pieces.push_back(piece.size());
                    answer.bytes.append(piece.begin(), piece.end());
                    answer.offMain = answer.offMain && !fnd::isMainThread();
                }
                if (onPiece) onPiece();
            },
            [&answer](NSError* error) {
                std::lock_guard lock(answer.mutex);
                answer.completions++;
                answer.error = fnd::Ref<NSError>(error);
            });
}

TEST_F(PhotoLibraryTest, AnAssetsDataArrivesInPiecesOnAWorkerAndACancelEndsItWithAnError) {
    std::string bytes(3 * PHAssetResourceManager::kPieceSize + 100, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 253);
    std::ofstream(m_dir / "long.png", std::ios::binary) << bytes;
    writePicture("gone.png", 0);
    const auto assets = fetch(false);
    ASSERT_EQ(assets.size(), 2u);
    fnd::Ref<PHAsset> gone = assets[0]->filename() == "gone.png" ? assets[0] : assets[1];
    fnd::Ref<PHAsset> whole = assets[0]->filename() == "long.png" ? assets[0] : assets[1];
    const auto resources = PHAssetResource::assetResourcesForAsset(whole.get());
    ASSERT_EQ(resources.size(), 1u);
    EXPECT_EQ(resources[0]->originalFilename(), "long.png");
    EXPECT_EQ(resources[0]->assetLocalIdentifier(), whole->localIdentifier());
    const auto goneResource = PHAssetResource::assetResourcesForAsset(gone.get());
    fs::remove(m_dir / "gone.png");

    // A request cancelled on its first piece, one cancelled while it waits behind it, one
    // whole, one of a file deleted meanwhile, and one of no resource.
    std::promise<PHAssetResourceDataRequestID> firstID;
    std::shared_future<PHAssetResourceDataRequestID> firstIDKnown = firstID.get_future().share();
    DataAnswer cut, waiting, full, missing, none;
    std::promise<void> waitingAsked;
    std::shared_future<void> waitingKnown = waitingAsked.get_future().share();
    firstID.set_value(requestData(resources[0].get(), cut, [firstIDKnown, waitingKnown] {
        waitingKnown.wait();
        PHAssetResourceManager::defaultManager()->cancelDataRequest(firstIDKnown.get());
    }));
    const PHAssetResourceDataRequestID waitingID = requestData(resources[0].get(), waiting);
    PHAssetResourceManager::defaultManager()->cancelDataRequest(waitingID);
    waitingAsked.set_value();
    requestData(resources[0].get(), full);
    requestData(goneResource.at(0).get(), missing);
    requestData(nullptr, none);
    for (DataAnswer* answer : {&cut, &waiting, &full, &missing, &none})
        ASSERT_TRUE(waitFor([answer] { return answer->done(); }));

    EXPECT_EQ(full.pieces, (std::vector<size_t>{PHAssetResourceManager::kPieceSize,
                                                PHAssetResourceManager::kPieceSize,
                                                PHAssetResourceManager::kPieceSize, 100}));
    EXPECT_TRUE(full.bytes == bytes);
    EXPECT_TRUE(full.offMain);
    EXPECT_FALSE(full.error);
    EXPECT_EQ(cut.pieces.size(), 1u) << "nothing after the cancel";
    EXPECT_EQ(waiting.pieces.size(), 0u);
    for (DataAnswer* cancelled : {&cut, &waiting}) {
        ASSERT_TRUE(cancelled->error);
        EXPECT_EQ(cancelled->error->domain(), NSCocoaErrorDomain);
        EXPECT_EQ(cancelled->error->code(), PHAssetResourceManager::kUserCancelledError);
    }
    for (DataAnswer* failed : {&missing, &none}) {
        EXPECT_TRUE(failed->pieces.empty());
        ASSERT_TRUE(failed->error);
        EXPECT_EQ(failed->error->domain(), NSPOSIXErrorDomain);
    }
    for (DataAnswer* answer : {&cut, &waiting, &full, &missing, &none})
        EXPECT_EQ(answer->completions, 1);
}

TEST_F(PhotoLibraryTest, WithoutAFolderSetTheLibraryIsThePicturesFolderAndSavesToItsAlbum) {
    PHPhotoLibrary::setRootFolder("");
    EXPECT_EQ(PHPhotoLibrary::rootFolder(), fnd::picturesFolder());
    EXPECT_EQ(PHPhotoLibrary::albumFolder(), fnd::AppPaths::photos());
}

// The folder's subfolders belong to the library, hidden ones (caches, trash) do not.
TEST_F(PhotoLibraryTest, PicturesInSubfoldersAreAssetsAndHiddenFoldersAreLeftOut) {
    for (const char* folder : {"Classroom", "Holidays/2026", ".thumbnails/large"})
        fs::create_directories(m_dir / folder);
    ASSERT_NO_FATAL_FAILURE(writePicture("top.png", 40));
    ASSERT_NO_FATAL_FAILURE(writePicture("Classroom/IMG_1.png", 30));
    ASSERT_NO_FATAL_FAILURE(writePicture("Holidays/2026/beach.png", 20));
    ASSERT_NO_FATAL_FAILURE(writePicture(".thumbnails/large/cache.png", 10));
    std::vector<std::string> names;
    for (const auto& asset : fetch(true)) names.push_back(asset->filename());
    EXPECT_EQ(names, (std::vector<std::string>{"top.png", "IMG_1.png", "beach.png"}))
        << "oldest first";
    const fnd::Ref<PHAsset> beach = assetNamed("beach.png");
    ASSERT_TRUE(beach);
    EXPECT_EQ(beach->path(), (m_dir / "Holidays/2026/beach.png").string());
    EXPECT_EQ(beach->pixelWidth(), 40);
}

}  // namespace
