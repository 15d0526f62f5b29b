// The handwriting draw view on the tablet and phone idioms: pen and eraser, the three tool
// popups as popovers or as the whiteboard's popup menus, the pickers' choices reaching the
// canvas, the clear confirmation, a picture being placed with its finish button, the photo
// library, and the camera's photo becoming the background.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Graphics/ImageIO.h"
#include "Platform/UIKit/Services/Photos.h"
#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/AnswerSheet/UIHandWrittingDrawView.h"
#include "tests/AnswerSheet/ImagePixels.h"
#include "tests/AnswerSheet/QuizPaperTestSupport.h"

namespace handwriting_draw_view_test {

class RecordingOwner : public NSObject, public UIHandWrittingDrawViewDelegate {
public:
    std::vector<std::pair<int32_t, std::string>> finished;
    int cameraShown = 0;
    void onEditHandWrittingFinishAndAnswer(int32_t index, const std::string& path) override {
        finished.emplace_back(index, path);
    }
    void onEditHandWrittingCancel() override {}
    void onShowCamera() override { ++cameraShown; }
};

class HandwritingDrawView : public quizpaper_test::PopupHostTest {
protected:
    void TearDown() override {
        if (view) {
            view->dismissAllDlg();
            view->removeFromSuperview();
        }
        view = nullptr;
        popMenuView::setSuperView(nullptr);
        UIDevice::currentDevice().setUserInterfaceIdiom(UIUserInterfaceIdiomPad);
        PopupHostTest::TearDown();
    }
    void Show(UIUserInterfaceIdiom idiom = UIUserInterfaceIdiomPad, CGSize size = {1024, 704}) {
        UIDevice::currentDevice().setUserInterfaceIdiom(idiom);
        view = fnd::make<UIHandWrittingDrawView>();
        view->initWithFrame({{0, 0}, size});
        view->setDelegate(owner.get());
        root->view()->addSubview(view.get());
        view->setQsIndexAndAnswer(4, "");
        window()->layoutIfNeeded();
        runUntilIdle();
    }
    // A point of the canvas in window coordinates.
    CGPoint OnCanvas(CGPoint p) { return view->canvas()->convertPointToView(p, nullptr); }
    void Tool(UIHandWrittingDrawView::Tool tool) {
        advance(1);
        tap(view->toolButton(tool));
        runUntilIdle();
        window()->layoutIfNeeded();
    }
    uint32_t AnswerPixel(int x, int y) {
        auto image = view->canvas()->getCanvasImage();
        return handwriting_test::ImagePixels(image.get()).at(x, y);
    }

    fnd::Ref<RecordingOwner> owner = fnd::make<RecordingOwner>();
    fnd::Ref<UIHandWrittingDrawView> view;
};

constexpr uint32_t kWhite = 0xffffffff, kBlack = 0xff000000;

TEST_F(HandwritingDrawView, StartsWithABlackTwoPointPenAndSwitchesToTheEraser) {
    Show();
    EXPECT_EQ(view->canvas()->frame().size, (CGSize{800, 600}));
    EXPECT_EQ(view->toolButton(UIHandWrittingDrawView::kPen)->frame().size, (CGSize{48, 48}));
    EXPECT_TRUE(view->toolButton(UIHandWrittingDrawView::kPen)->isSelected());
    EXPECT_EQ(view->widthFace()->getLineWidth(), 2);
    EXPECT_EQ(gfx::packRGBA(view->colourFace()->getColor()), kBlack);
    drag(OnCanvas({100, 100}), OnCanvas({300, 100}));
    EXPECT_EQ(AnswerPixel(200, 100), kBlack);
    Tool(UIHandWrittingDrawView::kEraser);
    EXPECT_TRUE(view->toolButton(UIHandWrittingDrawView::kEraser)->isSelected());
    EXPECT_FALSE(view->toolButton(UIHandWrittingDrawView::kPen)->isSelected());
    EXPECT_TRUE(view->canvas()->isEraser());
    drag(OnCanvas({200, 50}), OnCanvas({200, 150}));
    EXPECT_EQ(AnswerPixel(200, 100), kWhite);
}

TEST_F(HandwritingDrawView, OnATabletTheToolsArePopoversWhoseChoicesReachTheCanvas) {
    Show();
    Tool(UIHandWrittingDrawView::kColour);
    ASSERT_TRUE(view->colourPopover()->isPopoverVisible());
    EXPECT_EQ(view->colourController()->preferredContentSize(), (CGSize{480, 535}));
    tap(view->colourController()->viewColorMore()->colourButtons()[17].get());
    EXPECT_FALSE(view->colourPopover()->isPopoverVisible());
    EXPECT_EQ(gfx::packRGBA(view->canvas()->lineColor()), 0xff0000ffu) << "red";
    EXPECT_EQ(gfx::packRGBA(view->colourFace()->getColor()), 0xff0000ffu);

    Tool(UIHandWrittingDrawView::kWidth);
    ASSERT_TRUE(view->widthPopover()->isPopoverVisible());
    tap(view->widthController()->lineWidth()->button(4));
    EXPECT_FALSE(view->widthPopover()->isPopoverVisible());
    EXPECT_EQ(view->canvas()->lineWidth(), 8);
    EXPECT_EQ(view->widthFace()->lineIndex(), 4);

    Tool(UIHandWrittingDrawView::kColour);
    tap(view->colourController()->viewColorMore()->moreButton());
    runUntilIdle();
    EXPECT_FALSE(view->colourPopover()->isPopoverVisible());
    EXPECT_NE(buttonTitled(oc::localizedText("btn_ok")), nullptr) << "the free colour picker";
}

TEST_F(HandwritingDrawView, OnAPhoneTheToolsAreTheWhiteboardsPopupMenus) {
    Show(UIUserInterfaceIdiomPhone);
    EXPECT_EQ(view->colourPopover(), nullptr);
    Tool(UIHandWrittingDrawView::kWidth);
    popMenuView* menu = view->widthMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->superview(), popMenuView::getSuperView());
    EXPECT_EQ(menu->arrowDirection(), popMenuView::kLeft);
    const CGRect tool = frameInWindow(view->toolButton(UIHandWrittingDrawView::kWidth));
    const CGRect shown = frameInWindow(menu);
    EXPECT_EQ(shown.origin.x, 70) << "10 right of the column";
    EXPECT_NEAR(CGRectGetMidY(shown), CGRectGetMidY(tool), 1) << "level with the tool";
    tap(view->widthController()->lineWidth()->button(3));
    EXPECT_EQ(menu->superview(), nullptr);
    EXPECT_EQ(view->canvas()->lineWidth(), 6);

    Tool(UIHandWrittingDrawView::kColour);
    ASSERT_NE(view->colourMenu(), nullptr);
    EXPECT_EQ(view->colourController()->viewColorMore()->frame().size, (CGSize{230, 270}));
    view->colourController()->viewColorMore()->onBtnColorClick(13);
    EXPECT_EQ(view->colourMenu()->superview(), nullptr);
    EXPECT_EQ(gfx::packRGBA(view->canvas()->lineColor()), 0xff00ff00u) << "green";
}

TEST_F(HandwritingDrawView, ClearingAsksFirst) {
    Show();
    drag(OnCanvas({100, 100}), OnCanvas({300, 100}));
    AnswerPixel(0, 0);  // commits the stroke
    struct Case {
        const char* button;  // null: a touch outside
        uint32_t after;
    } cases[] = {{"btn_no", kBlack}, {nullptr, kBlack}, {"btn_yes", kWhite}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button ? c.button : "outside");
        Tool(UIHandWrittingDrawView::kClear);
        ASSERT_NE(view->clearConfirmation()->superview(), nullptr);
        if (c.button)
            tap(buttonTitled(oc::localizedText(c.button)));
        else
            tapAt({5, 40});  // the dimmed layer around the popup
        runUntilIdle();
        EXPECT_EQ(view->clearConfirmation()->superview(), nullptr);
        EXPECT_EQ(AnswerPixel(200, 100), c.after);
    }
}

TEST_F(HandwritingDrawView, APictureWaitsForItsFinishButtonAndAPenChangeDropsIt) {
    Show();
    Tool(UIHandWrittingDrawView::kPicture);
    ASSERT_TRUE(view->picturePopover()->isPopoverVisible());
    UIPictureMore* panel = view->pictureController()->pictureMore();
    panel->pictureButtons()[0]->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_FALSE(view->picturePopover()->isPopoverVisible());
    UIButton* finish = view->finishButton();
    ASSERT_FALSE(finish->isHidden());
    EXPECT_GE(finish->frame().origin.x, UIHandWrittingDrawView::kToolColumnWidth);
    EXPECT_NE(AnswerPixel(374, 300), kWhite) << "the 64-point tile, committed by the answer image";

    view->clearCanvas();
    Tool(UIHandWrittingDrawView::kPicture);
    panel->pictureButtons()[1]->sendActionsForControlEvents(UIControlEventTouchUpInside);
    Tool(UIHandWrittingDrawView::kPen);
    EXPECT_FALSE(finish->isHidden()) << "until touched";
    tap(finish);
    EXPECT_TRUE(finish->isHidden());
    EXPECT_EQ(AnswerPixel(374, 300), kWhite) << "dropped";
}

// A view smaller than the canvas: the picture's lower-left corner lies left of the tool
// column and below the view, and the finish button is moved back inside.
TEST_F(HandwritingDrawView, TheFinishButtonStaysInsideTheViewAndRightOfTheTools) {
    Show(UIUserInterfaceIdiomPad, {700, 500});
    view->canvas()->setCanvasImage(
        gfx::scaledImage(UIImage::imageNamed("obj_03").get(), {800, 600}, gfx::ScaleMode::Stretch));
    const CGRect finish = view->finishButton()->frame();
    ASSERT_FALSE(view->finishButton()->isHidden());
    EXPECT_EQ(finish.origin.x, UIHandWrittingDrawView::kToolColumnWidth);
    EXPECT_EQ(CGRectGetMaxY(finish), 500);
    tap(view->finishButton());
    EXPECT_TRUE(view->finishButton()->isHidden());
    EXPECT_NE(AnswerPixel(30, 300), kWhite) << "committed by the finish button";
}

TEST_F(HandwritingDrawView, APhotoFromTheLibraryIsPlacedOnTheCanvas) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("handwriting-photos-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const fnd::Data png = UIImagePNGRepresentation(UIImage::imageNamed("obj_05").get());
    std::ofstream((dir / "photo.png").string(), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    PHPhotoLibrary::setRootFolder(dir.string());
    Show();
    Tool(UIHandWrittingDrawView::kPicture);
    view->pictureController()->pictureMore()->browseButton()->sendActionsForControlEvents(
        UIControlEventTouchUpInside);
    ASSERT_NE(view->photoLibrary(), nullptr);
    ASSERT_TRUE(waitFor([&] {
        runUntilIdle();
        return view->photoLibrary()->imagePicker()->assets().size() == 1;
    }));
    view->photoLibrary()->imagePicker()->cellClicked(0);
    ASSERT_TRUE(waitFor([&] {
        runUntilIdle();
        return !view->finishButton()->isHidden();
    }));
    EXPECT_EQ(view->photoLibrary()->superview(), nullptr);
    PHPhotoLibrary::setRootFolder("");
    std::filesystem::remove_all(dir);
}

TEST_F(HandwritingDrawView, TheCameraPhotoBecomesTheBackgroundAndThePenIsChosen) {
    Show();
    Tool(UIHandWrittingDrawView::kEraser);
    Tool(UIHandWrittingDrawView::kCamera);
    EXPECT_EQ(owner->cameraShown, 1);
    EXPECT_TRUE(view->canvas()->isHidden());
    EXPECT_FALSE(view->cameraView()->isHidden());
    EXPECT_TRUE(view->toolButton(UIHandWrittingDrawView::kPen)->isHidden());
    ASSERT_NE(view->camera(), nullptr);
    EXPECT_TRUE(view->camera()->session()->isRunning());
    advance(0.5);
    EXPECT_GT(view->camera()->previewLayer()->framesShown(), 0u) << "the preview runs";
    EXPECT_EQ(view->camera()->previewLayer()->frame(), view->cameraView()->bounds());
    view->onCameraDoneClicked();
    ASSERT_TRUE(waitFor([&] {
        runUntilIdle();
        return !view->canvas()->isHidden();
    }));
    EXPECT_FALSE(view->camera()->session()->isRunning());
    EXPECT_TRUE(view->toolButton(UIHandWrittingDrawView::kPen)->isSelected());
    EXPECT_FALSE(view->canvas()->isEraser());
    EXPECT_NE(AnswerPixel(20, 20), kWhite) << "the photo fills the canvas";
    EXPECT_NE(AnswerPixel(780, 580), kWhite);

    Tool(UIHandWrittingDrawView::kCamera);
    view->onCameraCancelClicked();
    EXPECT_FALSE(view->canvas()->isHidden());
    EXPECT_FALSE(view->camera()->session()->isRunning());
}

TEST_F(HandwritingDrawView, Snapshot) {
    Show();
    view->canvas()->setCanvasBackground(
        gfx::scaledImage(UIImage::imageNamed("obj_07").get(), {240, 240}, gfx::ScaleMode::Stretch));
    drag(OnCanvas({150, 150}), OnCanvas({650, 450}));
    Tool(UIHandWrittingDrawView::kWidth);
    tap(view->widthController()->lineWidth()->button(4));
    drag(OnCanvas({150, 450}), OnCanvas({650, 150}));
    runUntilIdle();
    expectSnapshot("handwriting_draw_view", view.get());
}

}  // namespace handwriting_draw_view_test
