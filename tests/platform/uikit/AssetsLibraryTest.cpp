// The older photo-library shape: the "Saved Photos" group over the photo folder, its filter,
// thumbnails and full-screen pictures, the refusal when access is denied, and pictures saved
// into the folder.
#include <QImage>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "Platform/UIKit/Services/AssetsLibrary.h"
#include "Platform/UIKit/Services/Photos.h"
#include "Platform/UIKit/Testing/UITestCase.h"

namespace {

namespace fs = std::filesystem;
using uik::test::UITestCase;

// What the worker-queue blocks saw, read on the main thread after waitFor.
struct GroupRecord {
    std::mutex mutex;
    std::vector<fnd::Ref<ALAssetsGroup>> groups;  // guarded by mutex
    bool ended = false;                           // guarded by mutex: the nullptr group came
    int64_t errorCode = 0;                        // guarded by mutex
    bool finished() {
        std::lock_guard lock(mutex);
        return ended || errorCode != 0;
    }
};

class AssetsLibraryTest : public UITestCase {
protected:
    void SetUp() override {
        UITestCase::SetUp();
        m_dir = fs::temp_directory_path() / ("assets-library-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        PHPhotoLibrary::setRootFolder(m_dir.string());
    }
    void TearDown() override {
        PHPhotoLibrary::setAuthorizationStatusForTesting(PHAuthorizationStatusAuthorized);
        PHPhotoLibrary::setRootFolder("");
        fs::remove_all(m_dir);
        UITestCase::TearDown();
    }
    void writePicture(const std::string& name, int w, int h, int ageSeconds) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        ASSERT_TRUE(img.save(QString::fromStdString((m_dir / name).string()), "PNG"));
        fs::last_write_time(m_dir / name,
                            fs::file_time_type::clock::now() - std::chrono::seconds(ageSeconds));
    }
    void enumerate(uint32_t types, GroupRecord& record) {
        auto library = fnd::make<ALAssetsLibrary>();
        library->enumerateGroupsWithTypesUsingBlockFailureBlock(
            types,
            [&record](ALAssetsGroup* group, bool*) {
                std::lock_guard lock(record.mutex);
                if (group) {
                    record.groups.emplace_back(group);
                } else {
                    record.ended = true;
                }
            },
            [&record](NSError* error) {
                std::lock_guard lock(record.mutex);
                record.errorCode = error ? error->code() : -1;
            });
        ASSERT_TRUE(waitFor([&] { return record.finished(); }));
    }
    fs::path m_dir;
};

TEST_F(AssetsLibraryTest, SavedPhotosGroupListsTheFolderOldestFirstWithThumbnails) {
    writePicture("wide.png", 2048, 1536, 0);
    writePicture("small.png", 120, 60, 60);
    std::ofstream(m_dir / "clip.mp4") << "not really a movie";

    GroupRecord record;
    enumerate(ALAssetsGroupSavedPhotos, record);
    ASSERT_EQ(record.groups.size(), 1u);
    ALAssetsGroup* group = record.groups[0].get();
    EXPECT_EQ(group->valueForProperty(ALAssetsGroupPropertyName), "Saved Photos");
    EXPECT_EQ(group->numberOfAssets(), 3u);
    group->setAssetsFilter(ALAssetsFilter::allPhotos().get());
    EXPECT_EQ(group->numberOfAssets(), 2u);

    std::vector<fnd::Ref<ALAsset>> seen;
    std::vector<size_t> indexes;
    group->enumerateAssetsUsingBlock([&](ALAsset* asset, size_t index, bool*) {
        if (asset) seen.emplace_back(asset);
        indexes.push_back(index);
    });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(indexes, (std::vector<size_t>{0, 1, NSNotFoundIndex}));
    EXPECT_EQ(seen[0]->defaultRepresentation()->filename(), "small.png");
    for (const auto& asset : seen) {
        auto thumb = asset->thumbnail();
        ASSERT_TRUE(thumb);
        EXPECT_EQ(thumb->width(), 75u);
        EXPECT_EQ(thumb->height(), 75u);
    }
    auto small = seen[0]->defaultRepresentation()->fullScreenImage();
    auto wide = seen[1]->defaultRepresentation()->fullScreenImage();
    ASSERT_TRUE(small && wide);
    EXPECT_EQ(small->width(), 120u);  // never enlarged
    EXPECT_EQ(wide->width(), 1024u);
    EXPECT_EQ(wide->height(), 768u);

    bool stoppedEarly = false;
    int calls = 0;
    group->enumerateAssetsUsingBlock([&](ALAsset* asset, size_t, bool* stop) {
        ++calls;
        if (asset)
            *stop = true;
        else
            stoppedEarly = true;
    });
    EXPECT_EQ(calls, 2);  // the first asset, then the closing nullptr
    EXPECT_TRUE(stoppedEarly);
}

TEST_F(AssetsLibraryTest, OtherGroupTypesListNothingAndDeniedAccessFails) {
    GroupRecord other;
    enumerate(ALAssetsGroupAlbum | ALAssetsGroupEvent, other);
    EXPECT_TRUE(other.ended);
    EXPECT_TRUE(other.groups.empty());

    PHPhotoLibrary::setAuthorizationStatusForTesting(PHAuthorizationStatusDenied);
    GroupRecord denied;
    enumerate(ALAssetsGroupAll, denied);
    EXPECT_EQ(denied.errorCode, ALAssetsLibraryAccessUserDeniedError);
    EXPECT_TRUE(denied.groups.empty());
}

TEST_F(AssetsLibraryTest, SavedPicturesTakeTheNextNumberAndAnswerOnTheMainQueue) {
    for (const char* name : {"IMG_7.png", "IMG_x.png", "IMG_.png", "photo.png"})
        writePicture(name, 8, 8, 60);
    writePicture("IMG_12.jpg", 8, 8, 60);
    writePicture("source.png", 20, 10, 60);
    const fnd::Ref<UIImage> image =
        UIImage::imageWithContentsOfFile((m_dir / "source.png").string());
    ASSERT_NE(image, nullptr);
    std::vector<std::pair<UIImage*, int64_t>> answers;
    for (int i = 0; i < 2; ++i)
        UIImageWriteToSavedPhotosAlbum(image.get(), [&](UIImage* saved, NSError* error) {
            answers.emplace_back(saved, error ? error->code() : 0);
        });
    EXPECT_TRUE(answers.empty());
    runUntilIdle();
    ASSERT_EQ(answers.size(), 2u);
    for (const auto& [saved, code] : answers) {
        EXPECT_EQ(saved, image.get());
        EXPECT_EQ(code, 0);
    }
    for (const char* name : {"IMG_8.png", "IMG_9.png"}) {
        QImage written(QString::fromStdString((m_dir / name).string()));
        EXPECT_EQ(written.size(), QSize(20, 10)) << name;
    }
    EXPECT_FALSE(fs::exists(m_dir / "IMG_10.png"));

    // Nothing to save: an error with a suggestion, and no file.
    NSError* refused = nullptr;
    fnd::Ref<NSError> kept;
    UIImageWriteToSavedPhotosAlbum(nullptr, [&](UIImage*, NSError* error) {
        kept = fnd::Ref<NSError>(error);
        refused = error;
    });
    runUntilIdle();
    ASSERT_NE(refused, nullptr);
    EXPECT_NE(refused->code(), 0);
    EXPECT_FALSE(refused->userInfo().at("NSLocalizedRecoverySuggestion").toString().empty());
    EXPECT_FALSE(fs::exists(m_dir / "IMG_10.png"));
}

}  // namespace
