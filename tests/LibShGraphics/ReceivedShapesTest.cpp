// Every receivable graph type rebuilt by the graph manager from packets made by the codec's
// writers: one shape of the type's class, with the geometry the points give it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <typeindex>

#include "Library/LibShGraphics/ShBezier.h"
#include "Library/LibShGraphics/ShColorBrush.h"
#include "Library/LibShGraphics/ShEraser.h"
#include "Library/LibShGraphics/ShFloodFill.h"
#include "Library/LibShGraphics/ShLine.h"
#include "Library/LibShGraphics/ShPenGraph.h"
#include "Library/LibShGraphics/ShPolygon.h"
#include "Library/LibShGraphics/ShRectangle.h"
#include "Library/LibShGraphics/ShRgnSelect.h"
#include "Library/LibShGraphics/ShSignShapes.h"
#include "Library/LibShGraphics/ShSprayGun.h"
#include "Library/LibShGraphics/ShText.h"
#include "Library/LibWhiteboard/Compress.h"
#include "tests/LibShGraphics/ManagerFixture.h"

namespace wbsession {
namespace {

struct Row {
    const char* name;
    int type;
    std::type_index shape;
    CGRect spanned, hot;
};

// The rectangle the points span.
CGRect Spanned(const std::vector<CGPoint>& points) {
    if (points.empty()) return CGRectZero;
    CGPoint low = points.front(), high = points.front();
    for (CGPoint p : points) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    return {low, {high.x - low.x, high.y - low.y}};
}

class ReceivedShapesTest : public ManagerFixture {
protected:
    // A 2×3 PNG, stored compressed as the codec sends pictures and fill bitmaps.
    wb::WbPicture StoredPicture() {
        const fnd::Data png = UIImagePNGRepresentation(
            UIImage::imageWithCGImage(CGBitmapContextCreateImage(canvas(2, 3).get())).get());
        return wb::StorePicture(png, m_stored);
    }

    // The one shape the manager holds after `packets`.
    const ShGraph* Rebuilt(const std::vector<Packet>& packets) {
        Fresh();
        manager().SetFinishNo(1);
        Feed(packets);
        const std::vector<const ShGraph*> held = manager().GetReceivedGraphs();
        EXPECT_EQ(held.size(), 1u);
        EXPECT_EQ(manager().GetFinishedCount(), 1u);
        return held.empty() ? nullptr : held.front();
    }

    Drawer drawer{kStudentA};

private:
    std::vector<uint8_t> m_stored;
};

// A drag from (10, 20) through (30, 50) to (50, 80), and what it makes: the rectangle the
// points span, and the hot rectangle (zero while a shape shows no handles).
const std::vector<wb::WbPoint> kDrag{{10, 20}, {30, 50}, {50, 80}};
constexpr CGRect kDragged{{10, 20}, {40, 60}};
constexpr CGRect kHandles{{0, 10}, {60, 80}};    // the drag and a 10-pixel handle margin
constexpr CGRect kPenTaken{{10, 20}, {20, 30}};  // the lift is drawn, not a taken point
constexpr CGRect kPenHot{{4, 14}, {32, 42}};     // widened by twice the width 3
constexpr CGRect kTextBox{{-30, 5}, {120, 90}};  // the minimum box about the drag's middle
constexpr CGRect kNone{{0, 0}, {0, 0}};

void ExpectNear(CGRect got, CGRect want) {
    constexpr double kTolerance = 0.05;  // outline tables and brush steps are not whole pixels
    EXPECT_NEAR(got.origin.x, want.origin.x, kTolerance);
    EXPECT_NEAR(got.origin.y, want.origin.y, kTolerance);
    EXPECT_NEAR(got.size.width, want.size.width, kTolerance);
    EXPECT_NEAR(got.size.height, want.size.height, kTolerance);
}

TEST_F(ReceivedShapesTest, EveryDraggedTypeIsRebuiltAsItsClass) {
    const Row rows[] = {
        {"line", 2, typeid(ShLine), kDragged, kNone},
        {"text", 3, typeid(ShText), kTextBox, kTextBox},
        {"hexagon", 6, typeid(Sh6Side), kDragged, kHandles},
        {"pentagon", 7, typeid(Sh5Side), kDragged, kHandles},
        {"five-point star", 9, typeid(Sh5Stars), kDragged, kHandles},
        {"four-point star", 10, typeid(Sh4Stars), kDragged, kHandles},
        {"six-point star", 11, typeid(Sh6Stars), kDragged, kHandles},
        {"diamond", 13, typeid(ShDiamond), kDragged, kHandles},
        {"polygon", 14, typeid(ShPolygon), kDragged, kNone},
        {"rectangle", 15, typeid(ShRectangle), kDragged, kHandles},
        {"pencil", 17, typeid(ShPencil), kPenTaken, kPenHot},
        {"isosceles triangle", 18, typeid(ShITriangle), kDragged, kHandles},
        {"right triangle", 19, typeid(ShLTriangle), kDragged, kHandles},
        {"cross", 23, typeid(ShErro), kDragged, kHandles},
        {"check", 24, typeid(ShRight), kDragged, kHandles},
        {"ellipse", 26, typeid(ShEllipse), kDragged, kHandles},
        {"round rect", 27, typeid(ShRoundRect), kDragged, kHandles},
        {"highlighter", 32, typeid(ShHighLightPen), kPenTaken, kPenHot},
        {"up arrow", 33, typeid(ShUpArrow), kDragged, kHandles},
        {"down arrow", 34, typeid(ShDownArrow), kDragged, kHandles},
        {"left arrow", 35, typeid(ShLeftArrow), kDragged, kHandles},
        {"right arrow", 36, typeid(ShRightArrow), kDragged, kHandles},
        {"lightning", 37, typeid(ShLighting), kDragged, kHandles},
        {"cloud bubble", 38, typeid(ShCloudLabel), kDragged, kHandles},
        {"round rect bubble", 40, typeid(ShRoundRectLabel), kDragged, kHandles},
        {"ellipse bubble", 41, typeid(ShEllipseLabel), kDragged, kHandles},
        {"burst", 42, typeid(ShBoom1), kDragged, kHandles},
        {"second burst", 43, typeid(ShBoom2), kDragged, kHandles},
        {"region select", 44, typeid(ShRgnSelect), kDragged, kDragged},
        {"flood fill at the first point", 45, typeid(ShFloodFill), {{10, 20}, {0, 0}}, kNone},
        {"curve", 46, typeid(ShBezier), kDragged, kNone},
        {"spray, a dot per point", 49, typeid(ShSprayGun), kDragged, kDragged},
        {"brush", 50, typeid(ShPencil), kPenTaken, kPenHot},
        {"eraser", 52, typeid(ShEraser), kPenTaken, kPenHot},
        {"colour brush, points every few pixels", 54, typeid(ShColorBrush), kPenTaken, kPenTaken},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ShGraph* shape = Rebuilt(drawer.Stroke({1, 1}, row.type, kRedWord, 3, kDrag));
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(std::type_index(typeid(*shape)), row.shape);
        ExpectNear(Spanned(shape->points()), row.spanned);
        ExpectNear(shape->getHotRect(), row.hot);
    }
}

TEST_F(ReceivedShapesTest, PicturesAndExtendedFillsAreRebuiltWithTheirImages) {
    const ShGraph* picture = Rebuilt({drawer.Picture({1, 1}, {5, 7}, StoredPicture())});
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(std::type_index(typeid(*picture)), std::type_index(typeid(ShPicture)));
    EXPECT_EQ(picture->getHotRect(), (CGRect{{5, 7}, {2, 3}}));
    EXPECT_EQ(static_cast<const ShPicture*>(picture)->picture()->size(), (CGSize{2, 3}));

    const ShGraph* fill = Rebuilt(drawer.ExtendedFill({2, 1}, kRedWord, {10, 20}, StoredPicture()));
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(std::type_index(typeid(*fill)), std::type_index(typeid(ShFloodFillEx)));
    EXPECT_EQ(fill->points(), (std::vector<CGPoint>{{10, 20}}));
    ASSERT_NE(fill->getBitmap(), nullptr);
    EXPECT_EQ(fill->getBitmap()->size(), (CGSize{2, 3}));
    EXPECT_TRUE(fill->isFinished());
}

// A peer's widths may be any 32-bit value: every shape's margins and drawing stay defined.
TEST_F(ReceivedShapesTest, WidthsOverTheWholeRangeAreDrawnSafely) {
    const int types[] = {2, 9, 14, 15, 17, 32, 46, 49, 50, 52, 54, 59};
    for (int type : types) {
        for (int width :
             {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()}) {
            SCOPED_TRACE(std::to_string(type) + " width " + std::to_string(width));
            Fresh();
            Feed(drawer.Stroke({1, 0}, type, kRedWord, width, kDrag));
            ASSERT_EQ(manager().GetReceivedGraphs().size(), 1u);
            const CGRect r = manager().GetUpdateRect();
            EXPECT_FALSE(std::isnan(r.size.width) || std::isnan(r.size.height));
            Draw();
            EXPECT_EQ(manager().GetFinishNo(), 1u);
        }
    }
}

// A received text box is no larger than the canvas (or the tap box, on a smaller canvas),
// whatever size its points or its expand rectangle give; so is the image it renders.
TEST_F(ReceivedShapesTest, ReceivedTextBoxesStayCanvasSized) {
    constexpr int32_t kFar = std::numeric_limits<int32_t>::max();
    struct Row {
        const char* name;
        std::vector<wb::WbPoint> drag;
        bool expand;  // an expand rectangle to the far corner follows the drag
    };
    const Row rows[] = {
        {"dragged far", {{10, 10}, {5000, 4000}, {6000, 5000}}, false},
        {"expanded far", {{10, 10}, {40, 40}, {60, 70}}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fresh();
        std::vector<Packet> packets = drawer.Stroke({1, 0}, 3, kRedWord, 1, row.drag);
        Packet lift = packets.back();
        packets.pop_back();
        wb::ORVSB_PACKET h = HeaderOf(lift);
        h.bFinish = 0;
        packets.push_back(wb::MakeMiddle(h, {row.drag.back(), 2}));
        if (row.expand) {
            h.nPacketOrder += 1;
            packets.push_back(wb::MakeExpandRect(h, {10, 10, kFar, kFar}));
        }
        h.nPacketOrder += 1;
        h.bFinish = 1;
        packets.push_back(wb::MakeFinish(h));  // renders the box's image
        Feed(packets);
        const std::vector<const ShGraph*> held = manager().GetReceivedGraphs();
        ASSERT_EQ(held.size(), 1u);
        const auto* text = dynamic_cast<const ShText*>(held.front());
        ASSERT_NE(text, nullptr);
        const CGFloat w = std::max<CGFloat>(kSide, ShText::kTapWidth);
        const CGFloat hMax = std::max<CGFloat>(kSide, ShText::kTapHeight);
        EXPECT_LE(text->getHotRect().size.width, w);
        EXPECT_LE(text->getHotRect().size.height, hMax);
        ASSERT_NE(text->getTextImage(), nullptr);
        EXPECT_LE(text->getTextImage()->size().width, w);
        EXPECT_LE(text->getTextImage()->size().height, hMax);
        Draw();
        EXPECT_EQ(manager().GetFinishNo(), 1u);
    }
}

}  // namespace
}  // namespace wbsession
