// The graph item: packets in their order within the graph, what each packet type does to the
// shape, own graphs, and pictures that must not inflate beyond the cap.
#include <gtest/gtest.h>

#include <string>

#include "Library/LibShGraphics/GraphItem.h"
#include "Library/LibWhiteboard/Compress.h"
#include "Platform/Graphics/testing/GraphicsTest.h"
#include "tests/LibShGraphics/WhiteboardSession.h"

namespace wbsession {
namespace {

// A shape that records what the item tells it.
struct RecordingShape : ShGraph {
    void addPointPointClipRectFrom(int action, CGPoint p, CGRect* clip, int from) override {
        points.push_back({action, p});
        froms.push_back(from);
        *clip = {p, {1, 1}};
    }
    void setFloodFillBitmap(fnd::Ref<UIImage> bitmap) override {
        bitmaps.push_back(bitmap != nullptr);
    }
    struct Touch {
        int action;
        CGPoint point;
    };
    std::vector<Touch> points;
    std::vector<int> froms;
    std::vector<bool> bitmaps;
};

constexpr int kRecordingType = 45;
DrawerName kNoName{};

class GraphItemTest : public gfx::test::GraphicsTest {
protected:
    GraphItemTest() {
        shapes.registerClass<RecordingShape>(kRecordingType);
        shapes.registerPictureMaker([this](int w, int h, fnd::Ref<UIImage>, CGPoint) {
            ++picturesMade;
            return ShGraph::make<RecordingShape>(w, h);
        });
    }
    std::unique_ptr<GraphItem> MakeItem() {
        auto item = std::make_unique<GraphItem>(shapes, kNoName, 1, kTeacher, kStudentA);
        item->SetCanvasSize({100, 100});
        return item;
    }
    static Packet WithOrder(Packet p, uint32_t order) {
        wb::PutWord(p, wb::kOffPacketOrder, order);
        return p;
    }
    static RecordingShape& Shape(const GraphItem& item) {
        return static_cast<RecordingShape&>(*item.GetGraph());
    }

    ShGraphFactory shapes = ShGraphFactory::withBuiltInShapes();
    int picturesMade = 0;
    Drawer drawer{kStudentA};
};

TEST_F(GraphItemTest, PacketsAreAppliedInTheirOrderWithinTheGraph) {
    const auto stroke = drawer.Stroke({1, 0}, kRecordingType, kRedWord, 3,
                                      {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}});
    struct Row {
        const char* name;
        std::vector<size_t> arrival;
        CGRect update;
    };
    const CGRect points{{1, 1}, {5, 5}};
    const CGRect wholeCanvas{{0, 0}, {100, 100}};  // finished before it had a shape
    const Row rows[] = {
        {"in order", {0, 1, 2, 3, 4}, points},
        {"points before the begin wait for it", {2, 1, 4, 3, 0}, wholeCanvas},
        {"repeats are dropped", {0, 1, 1, 0, 2, 3, 2, 4}, points},
        // A repeat of an applied packet while later ones wait must not stall the graph.
        {"repeat while later packets wait", {0, 1, 3, 1, 2, 4}, points},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto item = MakeItem();
        for (size_t i : row.arrival) item->AddPacket(stroke[i]);
        ASSERT_NE(item->GetGraph(), nullptr);
        EXPECT_EQ(item->GetPacketOrder(), 5u);
        EXPECT_EQ(item->GetType(), kRecordingType);
        ASSERT_EQ(Shape(*item).points.size(), 5u);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(Shape(*item).points[i].point.x, i + 1);
        EXPECT_EQ(Shape(*item).points.back().action, kShTouchUp);
        EXPECT_EQ(Shape(*item).froms, std::vector<int>(5, kShFromPacket));
        EXPECT_EQ(item->GetFinishNo(), 0u);
        EXPECT_EQ(item->GetHandledPackets().size(), 5u);
        EXPECT_TRUE(item->GetPendingPackets().empty());
        EXPECT_EQ(item->GetUpdateRect(), row.update);
    }
}

TEST_F(GraphItemTest, BeginPacketMakesTheShapeOfItsType) {
    auto item = MakeItem();
    const auto unknown = drawer.Stroke({1, 0}, 99, kRedWord, 3, {{1, 1}, {2, 2}});
    for (const Packet& p : unknown) item->AddPacket(p);
    EXPECT_EQ(item->GetGraph(), nullptr);  // a type outside the table makes none
    EXPECT_EQ(item->GetType(), 99);

    auto pencil = MakeItem();
    const auto first = drawer.Stroke({2, 0}, kPencil, kRedWord, 3, {{1, 1}, {2, 2}, {3, 3}});
    pencil->AddPacket(first[0]);
    const ShGraph* shape = pencil->GetGraph();
    ASSERT_NE(shape, nullptr);
    const auto second = drawer.Stroke({2, 0}, kLine, kBlueWord, 3, {{1, 1}, {2, 2}});
    pencil->AddPacket(WithOrder(second[0], 1));  // a second begin changes nothing
    EXPECT_EQ(pencil->GetGraph(), shape);
    EXPECT_EQ(pencil->GetType(), kPencil);
}

// The names on a shape come from a peer: each mark in them shows as its stand-in.
TEST_F(GraphItemTest, DrawerAndOwnerNamesShowTheirMarks) {
    struct Row {
        const char* label;
        std::u16string name;
        const char* shown;
    };
    const Row rows[] = {
        {"plain", u"Anna", "Anna"},
        {"right-to-left override", u"Carla\u202Etxt.exe", "Carla⟦U+202E⟧txt.exe"},
        {"lone surrogate", u"Ann\xD800", "Ann⟦U+D800⟧"},
        {"joiner after Chinese", u"\u738B\u200D\u5C0F", "\u738B⟦U+200D⟧\u5C0F"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        wb::OwnerName owner{};
        DrawerName name{};
        for (size_t i = 0; i < row.name.size(); ++i) {
            owner[2 * i] = static_cast<uint8_t>(row.name[i]);
            owner[2 * i + 1] = static_cast<uint8_t>(row.name[i] >> 8);
            name[i] = row.name[i];
        }
        drawer.SetOwnerName(owner);
        GraphItem item(shapes, name, 1, kTeacher, kStudentA);
        item.SetCanvasSize({100, 100});
        for (const Packet& p : drawer.Stroke({1, 0}, kPencil, kRedWord, 3, {{1, 1}, {2, 2}}))
            item.AddPacket(p);
        ASSERT_NE(item.GetGraph(), nullptr);
        EXPECT_EQ(item.GetGraph()->ownerName(), row.shown);
        EXPECT_EQ(item.GetGraph()->drawerName(), row.shown);
    }
}

TEST_F(GraphItemTest, BackgroundPacketIsKeptAsideWithoutAdvancingTheOrder) {
    auto item = MakeItem();
    item->AddPacket(drawer.BackgroundColor({1, 4}, kGreenWord));
    ASSERT_NE(item->GetBackgroundPacket(), nullptr);
    EXPECT_EQ(item->GetPacketOrder(), 0u);
    EXPECT_TRUE(item->GetPendingPackets().empty());
    EXPECT_EQ(item->GetFinishNo(), 4u);
    EXPECT_EQ(item->GetUpdateRect(), (CGRect{{0, 0}, {100, 100}}));  // finished, no shape
}

TEST_F(GraphItemTest, OwnGraphIsOnlyMarkedFinished) {
    Drawer self(kTeacher);
    const auto echo = self.Stroke({1, 2}, kRecordingType, kRedWord, 3, {{1, 1}, {2, 2}});

    auto bare = MakeItem();  // no shape: the whole canvas is to be redrawn
    bare->AddPacket(echo.back());
    EXPECT_EQ(bare->GetGraph(), nullptr);
    EXPECT_EQ(bare->GetUpdateRect(), (CGRect{{0, 0}, {100, 100}}));
    EXPECT_EQ(bare->GetHandledPackets().size(), 1u);

    auto own = MakeItem();
    own->TakeOwnShape(ShGraph::make<RecordingShape>(100, 100), kRecordingType, 1, false);
    for (const Packet& p : echo) own->AddPacket(p);
    EXPECT_TRUE(own->GetGraph()->isFinished());
    EXPECT_TRUE(Shape(*own).points.empty());  // nothing drawn anew
    EXPECT_EQ(own->GetFinishNo(), 2u);
}

TEST_F(GraphItemTest, PicturesAndFillBitmapsInflateWithinTheCap) {
    // A 1x1 PNG, stored compressed.
    auto img = gfx::test::GraphicsTest::canvas(1, 1);
    const fnd::Data png = UIImagePNGRepresentation(
        UIImage::imageWithCGImage(CGBitmapContextCreateImage(img.get())).get());
    std::vector<uint8_t> stored;
    const wb::WbPicture good = wb::StorePicture(png, stored);
    wb::WbPicture bomb = good;  // claims more than the cap
    bomb.uncompressedLength = wb::kMaxPictureBytes + 1;

    wb::ORVSB_PACKET h = HeaderOf(drawer.BackgroundColor({1, 0}, 0));
    h.bFinish = 0;
    struct Row {
        const char* name;
        wb::WbPicture picture;
        int made;
    };
    const Row rows[] = {{"within the cap", good, 1}, {"beyond the cap", bomb, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        picturesMade = 0;
        auto item = MakeItem();
        item->AddPacket(wb::MakeInsertPicture(h, {{5, 5}, row.picture, {}}));
        EXPECT_EQ(picturesMade, row.made);
        EXPECT_EQ(item->GetType(), row.made ? GraphItem::kPictureType : GraphItem::kInitialType);

        // A fill's bitmap: the same rule; an empty packet hands the shape no image.
        auto fill = MakeItem();
        const auto begin = drawer.Stroke({2, 0}, kRecordingType, kRedWord, 5, {{1, 1}, {2, 2}});
        fill->AddPacket(begin[0]);
        fill->AddPacket(WithOrder(wb::MakeFloodFillBitmap(h, row.picture), 1));
        fill->AddPacket(WithOrder(wb::MakeFloodFillBitmap(h, {}), 2));
        const std::vector<bool> expected =
            row.made ? std::vector<bool>{true, false} : std::vector<bool>{false};
        EXPECT_EQ(Shape(*fill).bitmaps, expected);
    }
}

}  // namespace
}  // namespace wbsession
