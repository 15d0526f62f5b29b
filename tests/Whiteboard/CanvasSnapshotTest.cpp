// Composed pages in the real view against committed reference pictures: a page centred with
// grey bands and its stretch handles, a page dragged into its overscroll, and a stretched page.
#include <gtest/gtest.h>

#include "tests/Whiteboard/CanvasFixture.h"

namespace wbtest {
namespace {

class CanvasSnapshotTest : public CanvasTest {
protected:
    // A pale green background and a red rectangle.
    void DrawPage(SbCanvas* canvas) {
        Render(canvas);
        Feed(canvas, wb::MakeBackgroundColor(OptionHeader(), {0xC0FFC0, 255}));
        wbsession::Drawer drawer(wbsession::kStudentA);
        Feed(canvas, Rectangle(drawer, {1, 0}, {{60, 60}, {300, 200}}));
        Render(canvas);
    }
};

TEST_F(CanvasSnapshotTest, PageCentredWithGreyBandsAndHandles) {
    auto canvas = MakeCanvas({800, 600});
    DrawPage(canvas.get());
    expectSnapshot("whiteboard-canvas-centred", canvas.get());
}

TEST_F(CanvasSnapshotTest, PageDraggedIntoItsOverscroll) {
    auto canvas = MakeCanvas({400, 300});
    DrawPage(canvas.get());
    canvas->moveCanvasOffsetY(100, 100);
    expectSnapshot("whiteboard-canvas-overscroll", canvas.get());
}

TEST_F(CanvasSnapshotTest, StretchedPage) {
    auto canvas = MakeCanvas({1024, 768});
    DrawPage(canvas.get());
    // The left handle of the 600 × 480 page, at margins (212, 144), dragged 100 to the left.
    canvas->processStretchTouch(0, {200, 384});
    canvas->processStretchTouch(1, {112, 384});
    canvas->processStretchTouch(2, {112, 384});
    canvas->layoutSubviews();
    EXPECT_EQ(canvas->pageSize(), (wbcanvas::PageSize{700, 480}));
    expectSnapshot("whiteboard-canvas-stretched", canvas.get());
}

}  // namespace
}  // namespace wbtest
