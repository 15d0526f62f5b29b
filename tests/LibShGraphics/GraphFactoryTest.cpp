// The graph type table: every listed type, what this library makes, what a received begin
// packet may make, and registration of later classes.
#include <gtest/gtest.h>

#include "Library/LibShGraphics/ShBezier.h"
#include "Library/LibShGraphics/ShColorBrush.h"
#include "Library/LibShGraphics/ShEraser.h"
#include "Library/LibShGraphics/ShFloodFill.h"
#include "Library/LibShGraphics/ShGraphFactory.h"
#include "Library/LibShGraphics/ShLine.h"
#include "Library/LibShGraphics/ShPenGraph.h"
#include "Library/LibShGraphics/ShPolygon.h"

namespace {

constexpr int kW = 640, kH = 480;

template <class T>
bool makes(const ShGraphFactory& f, int type) {
    const auto shape = f.makeForTool(type, kW, kH);
    return dynamic_cast<T*>(shape.get()) != nullptr;
}

TEST(GraphFactoryTest, BuiltInTypesMakeTheirClasses) {
    const ShGraphFactory f = ShGraphFactory::withBuiltInShapes();
    EXPECT_TRUE(makes<ShLine>(f, 2));
    EXPECT_TRUE(makes<ShPolygon>(f, 14));
    EXPECT_TRUE(makes<ShPencil>(f, 17));
    EXPECT_TRUE(makes<ShHighLightPen>(f, 32));
    EXPECT_TRUE(makes<ShBezier>(f, 46));
    EXPECT_TRUE(makes<ShPencil>(f, 50));
    EXPECT_TRUE(makes<ShEraser>(f, 52));
    EXPECT_TRUE(makes<ShColorBrush>(f, 54));
    EXPECT_TRUE(makes<ShPencil>(f, 59));
    EXPECT_FALSE(dynamic_cast<ShHighLightBrush*>(f.makeForTool(32, kW, kH).get()));
}

TEST(GraphFactoryTest, TableListsEveryTypeWithItsWidthSetting) {
    const int listed[] = {2,  3,  6,  7,  9,  10, 11, 12, 13, 14, 15, 17, 18,
                          19, 23, 24, 26, 27, 32, 33, 34, 35, 36, 37, 38, 40,
                          41, 42, 43, 44, 45, 46, 49, 50, 52, 54, 55, 59};
    for (int type : listed) EXPECT_TRUE(ShGraphFactory::info(type).has_value()) << type;
    for (int type : {0, 1, 4, 5, 8, 16, 20, 39, 47, 48, 51, 53, 56, 58, 60, -1})
        EXPECT_FALSE(ShGraphFactory::info(type).has_value()) << type;
    EXPECT_EQ(ShGraphFactory::info(17)->width, ShWidthKind::Pencil);
    EXPECT_EQ(ShGraphFactory::info(50)->width, ShWidthKind::Brush);
    EXPECT_EQ(ShGraphFactory::info(52)->width, ShWidthKind::Eraser);
    EXPECT_EQ(ShGraphFactory::info(3)->width, ShWidthKind::One);
    EXPECT_EQ(ShGraphFactory::info(46)->className, "ShBezier");
    EXPECT_EQ(ShGraphFactory::info(2)->width, ShWidthKind::Shape);
}

TEST(GraphFactoryTest, BeginPacketsNeverMakeCanvasOnlyTypes) {
    const ShGraphFactory f = ShGraphFactory::withBuiltInShapes();
    EXPECT_NE(f.makeForBeginPacket(17, 4, kW, kH), nullptr);
    EXPECT_TRUE(dynamic_cast<ShPencil*>(f.makeForBeginPacket(59, 4, kW, kH).get()));
    EXPECT_EQ(f.makeForBeginPacket(12, 1, kW, kH), nullptr);
    EXPECT_EQ(f.makeForBeginPacket(55, 1, kW, kH), nullptr);
    EXPECT_EQ(f.makeForBeginPacket(99, 1, kW, kH), nullptr);
    EXPECT_EQ(f.makeForTool(99, kW, kH), nullptr);
}

// A stand-in for a class that a later library registers.
class LaterShape : public ShGraph {
public:
    LaterShape() = default;
};

TEST(GraphFactoryTest, EveryListedTypeResolves) {
    const ShGraphFactory f = ShGraphFactory::withBuiltInShapes();
    for (int type = 0; type < 64; ++type) {
        const auto row = ShGraphFactory::info(type);
        if (!row) continue;
        if (type == 12) {  // made with its picture only
            EXPECT_NE(f.makePicture(kW, kH, nullptr, {0, 0}), nullptr);
            continue;
        }
        EXPECT_NE(f.makeForTool(type, kW, kH), nullptr) << type;
        const bool receivable = !row->canvasOnly;
        EXPECT_EQ(f.makeForBeginPacket(type, 1, kW, kH) != nullptr, receivable) << type;
    }
    EXPECT_NE(dynamic_cast<ShFloodFillEx*>(f.makeForBeginPacket(45, -1, kW, kH).get()), nullptr);
}

TEST(GraphFactoryTest, LaterClassesRegisterByType) {
    ShGraphFactory f;
    EXPECT_FALSE(f.registerClass<LaterShape>(99));  // not a graph type
    EXPECT_TRUE(f.registerClass<LaterShape>(15));
    EXPECT_TRUE(makes<LaterShape>(f, 15));
    EXPECT_TRUE(f.registerClass<LaterShape>(55));
    // A flood fill sent with the width word -1 is the extended one.
    EXPECT_NE(f.makeForBeginPacket(45, -1, kW, kH), nullptr);
    EXPECT_EQ(f.makeForBeginPacket(45, 1, kW, kH), nullptr);
}

TEST(GraphFactoryTest, MadeShapesStartAsTheBaseSays) {
    const auto shape = ShGraphFactory::withBuiltInShapes().makeForTool(17, kW, kH);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->getWidth(), 3);
    EXPECT_EQ(shape->getModifyType(), kShModifyNone);
    EXPECT_FALSE(shape->isFinished());
    CGFloat r, g, b, a;
    ASSERT_TRUE(shape->getColor()->getRedGreenBlueAlpha(&r, &g, &b, &a));
    EXPECT_EQ(r + g + b, 0);
    EXPECT_EQ(a, 1);
}

}  // namespace
