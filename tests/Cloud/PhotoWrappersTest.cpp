// The photo-library wrappers over a fixture folder: the album list by access status, display
// images handed to the one consumer and never kept, a rebound image view that drops a late
// picture of its earlier asset, the content files, the upright drawing and the memory warning.
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Foundation/Notification.h"
#include "Platform/UIKit/App/UIApplication.h"
#include "Platform/UIKit/Core/UIScreen.h"
#include "View/Cloud/QZPHAsset.h"
#include "View/Cloud/QZPHAssetCollection.h"
#include "View/Cloud/QZPhotoKitImageView.h"
#include "tests/Cloud/PhotoFolderTestCase.h"

namespace {

class PhotoWrappers : public PhotoFolderTestCase {
protected:
    std::vector<std::string> names(const QZPHAssetCollection& album) {
        std::vector<std::string> out;
        for (const auto& asset : album.assetArray()) out.push_back(asset->asset()->filename());
        return out;
    }
    fnd::Ref<QZPHAsset> wrapped(const std::string& name) {
        auto albums = QZPHAssetCollection::getUserLibraryPHAsset();
        for (const auto& asset : albums.at(0)->assetArray())
            if (asset->asset()->filename() == name) return asset;
        return nullptr;
    }
};

TEST_F(PhotoWrappers, AlbumsFollowTheAccessStatusNewestFirstWithoutHiddenOnes) {
    picture("old.jpg", 300, 0x3366CC, 64, 48, photofixture::Codec::Jpeg);
    picture("new.png", 10, 0xCC6633);
    picture(".secret.png", 0, 0x000000);
    struct Case {
        PHAuthorizationStatus status;
        bool answered;
    } cases[] = {{PHAuthorizationStatusNotDetermined, false},
                 {PHAuthorizationStatusRestricted, false},
                 {PHAuthorizationStatusDenied, false},
                 {PHAuthorizationStatusAuthorized, true}};
    for (const Case& c : cases) {
        PHPhotoLibrary::setAuthorizationStatusForTesting(c.status);
        const auto albums = QZPHAssetCollection::collections();
        ASSERT_EQ(albums.has_value(), c.answered) << c.status;
        if (!albums) continue;
        ASSERT_EQ(albums->size(), 1u);
        EXPECT_EQ(albums->front()->title(), "All Photos");
        EXPECT_EQ(names(*albums->front()), (std::vector<std::string>{"new.png", "old.jpg"}));
    }
    runUntilIdle();  // the permission prompt's answer
}

TEST_F(PhotoWrappers, AnEmptyLibraryHasNoAlbum) {
    EXPECT_TRUE(QZPHAssetCollection::getUserLibraryPHAsset().empty());
    ASSERT_TRUE(QZPHAssetCollection::collections().has_value());
    EXPECT_TRUE(QZPHAssetCollection::collections()->empty());
}

TEST_F(PhotoWrappers, DisplayImagesGoToTheConsumerAndAreNotKept) {
    picture("wide.png", 0, 0x22AA44, 400, 300);
    fnd::Ref<QZPHAsset> asset = wrapped("wide.png");
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->image(), nullptr);
    const PHImageRequestID first = asset->imageRequestId();
    asset->image();
    EXPECT_GT(asset->imageRequestId(), first);  // a new request replaces the recorded id
    runUntilIdle();                             // no consumer: both deliveries dropped
    EXPECT_EQ(asset->getAssetImage(), nullptr);

    std::vector<CGSize> delivered;
    asset->setFetchImageBlock([&](UIImage* image) {
        if (image) delivered.push_back(image->size());
    });
    asset->image();
    runUntilIdle();
    const CGFloat half = UIScreen::mainScreen()->bounds().size.width / 2;
    ASSERT_EQ(delivered.size(), 1u);
    // Aspect fit inside half the screen's width at 16 : 9.
    EXPECT_EQ(delivered[0], CGSizeMake(half * QZPHAsset::kDisplayAspect * 4 / 3,
                                       half * QZPHAsset::kDisplayAspect));
    EXPECT_EQ(asset->getAssetImage(), nullptr);
    asset->setFetchImageBlock(nullptr);
}

TEST_F(PhotoWrappers, AReboundViewDropsALatePictureOfItsEarlierAsset) {
    picture("red.png", 20, 0xDD2222);
    picture("blue.png", 10, 0x2222DD);
    fnd::Ref<QZPHAsset> red = wrapped("red.png"), blue = wrapped("blue.png");
    auto view = fnd::make<QZPhotoKitImageView>();
    view->initWithFrame(CGRectMake(0, 0, 100, 100));
    view->setAssetPlaceholder(red.get(), nullptr);
    view->setAssetPlaceholder(blue.get(), nullptr);
    EXPECT_EQ(view->asset(), blue.get());
    runUntilIdle();
    EXPECT_EQ(colourOf(view->image()), 0x2222DDu);
    red->image();  // a later delivery for the asset the view showed before
    runUntilIdle();
    EXPECT_EQ(colourOf(view->image()), 0x2222DDu);
}

TEST_F(PhotoWrappers, ContentFilesOfAPhotoAndAVideo) {
    picture("still.png", 10, 0x884422);
    movie("clip.mp4", 0);
    struct Answer {
        std::mutex mutex;
        bool done = false;
        std::string path;
    };
    Answer still, clip;
    for (const auto& entry : {std::pair{"still.png", &still}, std::pair{"clip.mp4", &clip}}) {
        fnd::Ref<QZPHAsset> asset = wrapped(entry.first);
        ASSERT_TRUE(asset) << entry.first;
        Answer* answer = entry.second;
        asset->getUrl([answer](NSURL* url) {
            std::lock_guard lock(answer->mutex);
            answer->path = url ? url->path() : "";
            answer->done = true;
        });
    }
    for (Answer* answer : {&still, &clip})
        ASSERT_TRUE(waitFor([answer] {
            std::lock_guard lock(answer->mutex);
            return answer->done;
        }));
    EXPECT_EQ(still.path, inAlbum("still.png"));
    EXPECT_EQ(clip.path, inAlbum("clip.mp4"));
}

TEST_F(PhotoWrappers, FixOrientationDrawsUprightAtScaleOne) {
    std::vector<uint8_t> pixels(40 * 20 * 4, 200);
    auto bitmap = CGImage::createWithBytes(pixels.data(), 40, 20, 160, PixelFormat::RGBA8888);
    auto up = UIImage::imageWithCGImageScaleOrientation(bitmap, 2, UIImageOrientationUp);
    EXPECT_EQ(QZPHAsset::fixOrientation(up.get()).get(), up.get());
    auto left = UIImage::imageWithCGImageScaleOrientation(bitmap, 2, UIImageOrientationLeft);
    fnd::Ref<UIImage> upright = QZPHAsset::fixOrientation(left.get());
    ASSERT_TRUE(upright);
    EXPECT_EQ(upright->imageOrientation(), UIImageOrientationUp);
    EXPECT_EQ(upright->scale(), 1);
    EXPECT_EQ(upright->CGImage()->width(), 10u);  // 20 pixels at scale 2, turned: 10 points wide
    EXPECT_EQ(upright->CGImage()->height(), 20u);
}

TEST_F(PhotoWrappers, AMemoryWarningDropsAHeldImageThatNobodyWaitsFor) {
    picture("held.png", 0, 0x446688);
    fnd::Ref<QZPHAsset> asset = wrapped("held.png");
    auto image = UIImage::imageWithContentsOfFile(inAlbum("held.png"));
    for (bool consumer : {true, false}) {
        asset->setImage(image.get());
        asset->setFetchImageBlock(consumer ? QZPHAsset::FetchImageBlock([](UIImage*) {})
                                           : QZPHAsset::FetchImageBlock());
        NSNotificationCenter::defaultCenter().postNotificationNameObject(
            UIApplicationDidReceiveMemoryWarningNotification, nullptr);
        EXPECT_EQ(asset->getAssetImage() != nullptr, consumer) << consumer;
    }
}

}  // namespace
