// The picture grid over a temporary photo folder and over given images: square sizes by
// idiom, rows, and the picture reported for a touched square.
#include <QImage>
#include <fstream>

#include "KitTestCase.h"
#include "Library/LibOcCustom/UIImagePicker.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/UIKit/Services/Photos.h"

namespace {

using kit::test::KitTestCase;

class PickRecorder : public NSObject, public UIImagePickerDelegate {
public:
    std::vector<fnd::Ref<UIImage>> picked;
    void imageSelected(UIImage* image) override { picked.emplace_back(image); }
};

class ImagePickerTest : public KitTestCase {
protected:
    fnd::Ref<PickRecorder> recorder = fnd::make<PickRecorder>();
    fnd::Ref<UIImagePicker> picker = fnd::make<UIImagePicker>();

    void SetUp() override {
        KitTestCase::SetUp();
        PHPhotoLibrary::setRootFolder(fnd::AppPaths::photos());
    }
    void TearDown() override {
        PHPhotoLibrary::setRootFolder("");
        KitTestCase::TearDown();
    }
    void show(CGFloat width) {
        picker->initWithFrame(CGRectMake(0, 0, width, 500));
        host()->addSubview(picker.get());
        runUntilIdle();
    }
    static fnd::Ref<UIImage> solid(int w, int h) {
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4, 0xFF);
        for (size_t i = 0; i < pixels.size(); i += 4) pixels[i] = 0x30;  // cyan, opaque
        return UIImage::imageWithCGImage(
            CGImage::createWithBytes(pixels.data(), w, h, w * 4, PixelFormat::RGBA8888));
    }
    ImageThumbView* square(uint64_t key) {
        return dynamic_cast<ImageThumbView*>(picker->scrollView()->viewAtIndex(key));
    }
};

TEST_F(ImagePickerTest, GivenImagesFillSquaresByIdiomAndReportTheTouchedOne) {
    struct Case {
        UIUserInterfaceIdiom idiom;
        CGFloat width;
        int64_t columns;
        CGFloat side;
    };
    for (Case c : {Case{UIUserInterfaceIdiomPad, 700, 4, 160},
                   Case{UIUserInterfaceIdiomPhone, 335, 3, 100}}) {
        UIDevice::currentDevice().setUserInterfaceIdiom(c.idiom);
        picker = fnd::make<UIImagePicker>();
        show(c.width);
        std::vector<fnd::Ref<UIImage>> images;
        for (int i = 0; i < 7; ++i) images.push_back(solid(40 + i, 30));
        picker->setCustomDataSource(images);
        runUntilIdle();
        EXPECT_EQ(picker->nColumnNum(), c.columns);
        ASSERT_TRUE(square(0));
        EXPECT_EQ(square(0)->frame(), CGRectMake(5, 5, c.side, c.side));
        picker->removeFromSuperview();
    }
    // Phone, 3 columns: 3 rows, the last holding image 6 alone.
    EXPECT_EQ(picker->scrollView()->contentSize().height, 5 + 3 * 105);
    picker->cellClicked(6);  // no delegate yet: nothing
    host()->addSubview(picker.get());
    runUntilIdle();
    picker->setImagePickerDelegate(recorder.get());
    ASSERT_TRUE(square(6));
    EXPECT_FALSE(square(7));
    tap(square(6));
    ASSERT_EQ(recorder->picked.size(), 1u);
    EXPECT_EQ(recorder->picked[0]->size().width, 46);
    picker->cellClicked(7);
    EXPECT_EQ(recorder->picked.size(), 1u) << "past the end";
    snapshot("kit-image-picker", picker.get());
}

TEST_F(ImagePickerTest, PhotoLibraryPicturesShowAsThumbnailsAndReportFullPictures) {
    for (int i = 0; i < 3; ++i) {
        QImage img(300 + i, 200, QImage::Format_RGB32);
        img.fill(i == 1 ? Qt::darkRed : Qt::darkBlue);
        const std::string path = fnd::AppPaths::photos() + "/p" + std::to_string(i) + ".png";
        ASSERT_TRUE(img.save(QString::fromStdString(path), "PNG"));
    }
    show(700);
    picker->setImagePickerDelegate(recorder.get());
    picker->loadSystemImages();
    ASSERT_TRUE(waitFor([&] { return picker->assets().size() == 3; }));
    runUntilIdle();
    ASSERT_TRUE(square(2));
    EXPECT_EQ(picker->groups().size(), 1u);
    EXPECT_EQ(square(0)->imageView()->imageForState(UIControlStateNormal)->size().width, 75);
    tap(square(1));
    ASSERT_EQ(recorder->picked.size(), 1u);
    EXPECT_EQ(recorder->picked[0]->size(), CGSizeMake(301, 200));

    picker->setCustomDataSource({solid(10, 10)});
    runUntilIdle();
    EXPECT_EQ(picker->assets().size(), 3u) << "kept, not shown";
    EXPECT_FALSE(square(1));
}

TEST_F(ImagePickerTest, AnUnreadablePhotoReportsNothing) {
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::darkBlue);
    ASSERT_TRUE(img.save(QString::fromStdString(fnd::AppPaths::photos() + "/a.png"), "PNG"));
    std::ofstream(fnd::AppPaths::photos() + "/b.png") << "not a picture";
    show(700);
    picker->setImagePickerDelegate(recorder.get());
    picker->loadSystemImages();
    ASSERT_TRUE(waitFor([&] { return picker->assets().size() == 2; }));
    runUntilIdle();
    for (uint64_t k = 0; k < picker->assets().size(); ++k) {
        ASSERT_TRUE(square(k));
        tap(square(k));
    }
    ASSERT_EQ(recorder->picked.size(), 1u) << "only the readable photo";
    ASSERT_NE(recorder->picked[0], nullptr);
    EXPECT_EQ(recorder->picked[0]->size(), CGSizeMake(40, 30));
}

}  // namespace
