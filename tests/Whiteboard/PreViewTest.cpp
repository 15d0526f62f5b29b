// The fill-point magnifier: the window it enlarges and where its marker goes for points in
// the middle and near each edge of the picture, the marker's inverse colour, all read back
// from the pixels its drawRect paints.
#include <gtest/gtest.h>

#include "View/Whiteboard/WBPreView.h"
#include "tests/Whiteboard/CanvasFixture.h"

namespace wbtest {
namespace {

class PreViewTest : public CanvasTest {
protected:
    fnd::Ref<WBPreView> MakePreView(fnd::Ref<UIImage> picture) {
        auto view = fnd::make<WBPreView>();
        view->initWithFrame(CGRectMake(0, 0, WBPreView::kSide, WBPreView::kSide));
        view->setPreViewImage(std::move(picture));
        return view;
    }
    fnd::Ref<CGContext> Draw(WBPreView* view) {
        auto out = canvas(size_t(WBPreView::kSide), size_t(WBPreView::kSide), kGrey);
        UIGraphicsPushContext(out.get());
        view->drawRect(view->bounds());
        UIGraphicsPopContext();
        return out;
    }
};

// A white 600 × 480 picture with a black 1 × 1 dot at each focus tested below.
fnd::Ref<UIImage> DottedPicture(const std::vector<CGPoint>& dots) {
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(600, 480), true, 1);
    CGContext* c = UIGraphicsGetCurrentContext();
    c->setFillColorWithColor(UIColor::whiteColor().get());
    c->fillRect(CGRectMake(0, 0, 600, 480));
    c->setFillColorWithColor(UIColor::blackColor().get());
    for (CGPoint p : dots) c->fillRect(CGRectMake(p.x, p.y, 1, 1));
    fnd::Ref<UIImage> out = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return out;
}

struct FocusCase {
    const char* name;
    CGPoint focus;
    CGRect window;
};

// The window stays inside the picture; the marker always sits on the focus: the enlarged dot
// (4 × 4 view points) starts at the marker's corner.
TEST_F(PreViewTest, WindowAndMarkerFollowTheFocusToEveryEdge) {
    const FocusCase cases[] = {
        {"middle", {100, 100}, {{80, 80}, {40, 40}}},
        {"top left", {5, 5}, {{0, 0}, {40, 40}}},
        {"bottom right", {598, 470}, {{560, 440}, {40, 40}}},
        {"left", {2, 240}, {{0, 220}, {40, 40}}},
        {"top", {300, 3}, {{280, 0}, {40, 40}}},
        {"right", {590, 240}, {{560, 220}, {40, 40}}},
        {"bottom", {300, 476}, {{280, 440}, {40, 40}}},
    };
    std::vector<CGPoint> dots;
    for (const FocusCase& k : cases) dots.push_back(k.focus);
    const fnd::Ref<UIImage> picture = DottedPicture(dots);
    for (const FocusCase& k : cases) {
        SCOPED_TRACE(k.name);
        auto view = MakePreView(picture);
        view->updatePreViewWithPoint(k.focus);
        EXPECT_TRUE(CGRectEqualToRect(view->windowRect(), k.window));
        const CGPoint mark = view->markerOrigin();
        EXPECT_EQ(mark.x, 6 + (k.focus.x - k.window.origin.x) * 4);
        EXPECT_EQ(mark.y, 6 + (k.focus.y - k.window.origin.y) * 4);
        auto out = Draw(view.get());
        // Inside the enlarged black dot, and just outside it on white.
        EXPECT_EQ(pixel(out.get(), int(mark.x) + 2, int(mark.y) + 2), kBlack);
        EXPECT_EQ(pixel(out.get(), int(mark.x) + 6, int(mark.y) + 6), kWhite);
        // The marker's outline, in the inverse of black, lightens the dot where it runs.
        EXPECT_GT(pixel(out.get(), int(mark.x), int(mark.y) + 2) & 0xFF, 0x7Fu);
    }
}

TEST_F(PreViewTest, MiddleFocusMarksTheCentreInTheInverseColour) {
    auto view = MakePreView(DottedPicture({}));
    view->updatePreViewWithPoint({100, 100});
    EXPECT_EQ(view->markerOrigin().x, 86);
    auto out = Draw(view.get());
    // White under the focus gives a black marker at the centre of the inner square.
    EXPECT_LT(pixel(out.get(), 86, 88) & 0xFF, 0x80u);
    EXPECT_EQ(pixel(out.get(), 84, 88), kWhite);
    EXPECT_EQ(pixel(out.get(), 3, 86), gfx::test::rgba(255, 165, 0));
}

TEST_F(PreViewTest, ColourOutsideThePixelsReadsWhite) {
    const fnd::Data pixels = WBPreView::getImageData(DottedPicture({{0, 0}}).get());
    const CGSize size = CGSizeMake(600, 480);
    auto at = [&](int x, int y) {
        return WBPreView::GetImageColorAtPointXPointYFromImageOfImageSize(x, y, pixels, size);
    };
    EXPECT_EQ(at(0, 0)->red(), 0);
    EXPECT_EQ(at(-1, 0)->red(), 1);
    EXPECT_EQ(at(0, 480)->red(), 1);
    EXPECT_EQ(at(0, 0)->alpha(), 1);
    EXPECT_EQ(WBPreView::GetImageColorAtPointXPointYFromImageOfImageSize(5, 5, {}, size)->red(), 1);
}

TEST_F(PreViewTest, WithoutPictureOnlyTheBorderIsDrawn) {
    auto view = MakePreView(nullptr);
    view->updatePreViewWithPoint({100, 100});
    auto out = Draw(view.get());
    EXPECT_EQ(pixel(out.get(), 3, 86), gfx::test::rgba(255, 165, 0));
    EXPECT_EQ(pixel(out.get(), 86, 86), kGrey);
}

TEST_F(PreViewTest, Snapshot) {
    auto view = MakePreView(Picture(600, 480, UIColor::whiteColor().get(),
                                    UIColor::blueColor().get(), CGRectMake(90, 90, 20, 10)));
    view->setMRtIcon(Picture(16, 16, UIColor::greenColor().get()));
    view->updatePreViewWithPoint({100, 100});
    window()->addSubview(view.get());
    expectSnapshot("whiteboard-magnifier", view.get());
}

}  // namespace
}  // namespace wbtest
