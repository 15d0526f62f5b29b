// Picture insertion: a clip-art choice and a photo from a temporary photo folder reach the
// host; browse runs its action only when given; label and button keep their height.
#include <gtest/gtest.h>

#include <filesystem>

#include "Platform/Graphics/ImageIO.h"
#include "Platform/UIKit/Services/Photos.h"
#include "View/Whiteboard/WBInsertPicView.h"
#include "tests/Whiteboard/CanvasFixture.h"

namespace wbtest {
namespace {

class PhotoRecorder : public NSObject, public UIImagePickerDelegate {
public:
    void imageSelected(UIImage* image) override { picked.emplace_back(image); }
    std::vector<fnd::Ref<UIImage>> picked;
};

class InsertPicTest : public CanvasTest {
protected:
    void SetUp() override {
        CanvasTest::SetUp();
        folder = std::filesystem::temp_directory_path() /
                 ("wb-photos-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                  "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(folder);
        PHPhotoLibrary::setRootFolder(folder.string());
    }
    void TearDown() override {
        PHPhotoLibrary::setRootFolder("");
        std::filesystem::remove_all(folder);
        CanvasTest::TearDown();
    }
    std::filesystem::path folder;
};

TEST_F(InsertPicTest, ClipArtChoiceReachesTheHostAndBrowseNeedsItsAction) {
    auto panel = fnd::make<WBInsertPicView>();
    panel->initWithFrame(CGRectMake(0, 0, 400, 500));
    window()->addSubview(panel.get());
    panel->layoutSubviews();
    EXPECT_EQ(panel->titleLabel()->frame().size.height, 48);
    EXPECT_EQ(panel->browseButton()->frame().size.height, 48);
    EXPECT_EQ(panel->picker()->frame().size.height, 500 - 96);
    EXPECT_TRUE(panel->picker()->bUseCustomData());

    panel->picker()->cellClicked(3);  // no action yet: nothing
    std::vector<UIImage*> chosen;
    panel->setImageSelected([&](UIImage* image) { chosen.push_back(image); });
    panel->picker()->cellClicked(3);
    panel->picker()->cellClicked(19);
    panel->picker()->cellClicked(20);  // past the 20 pictures: nothing
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_TRUE(Png(chosen[0]) == Png(UIImage::imageNamed("obj_04.png").get()));
    EXPECT_TRUE(Png(chosen[1]) == Png(UIImage::imageNamed("obj_20.png").get()));

    tap(panel->browseButton());  // no action: nothing
    int browsed = 0;
    panel->setBtnMoreClicked([&] { ++browsed; });
    tap(panel->browseButton());
    EXPECT_EQ(browsed, 1);
}

TEST_F(InsertPicTest, PhotoFromTheLibraryReachesTheHost) {
    const fnd::Data png =
        UIImagePNGRepresentation(Picture(120, 80, UIColor::greenColor().get()).get());
    ASSERT_TRUE(png.writeToFileAtomically((folder / "photo.png").string()));
    auto dialog = fnd::make<WBInsertPicMoreView>();
    dialog->initWithFrame(CGRectMake(0, 0, 500, 400));
    EXPECT_EQ(dialog->titleLabel()->text(), "Choose a photo");
    auto host = fnd::make<PhotoRecorder>();
    dialog->imagePicker()->setImagePickerDelegate(host.get());
    dialog->imagePicker()->loadSystemImages();
    ASSERT_TRUE(waitFor([&] { return dialog->imagePicker()->assets().size() == 1; }))
        << "waited for the photo folder's one picture to be listed";
    dialog->imagePicker()->cellClicked(0);
    ASSERT_EQ(host->picked.size(), 1u);
    EXPECT_EQ(host->picked[0]->size().width, 120);
}

}  // namespace
}  // namespace wbtest
