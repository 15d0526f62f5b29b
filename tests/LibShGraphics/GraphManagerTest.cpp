// The graph manager on top of the finish-order list: which shapes it commits when, what it
// frees, own shapes and their echo, background packets in the order, and a finish packet that
// waited for its shape's missing packets. Committed shapes are checked in the fixed layer.
#include <gtest/gtest.h>

#include "Library/LibShGraphics/ShPenGraph.h"
#include "tests/LibShGraphics/ManagerFixture.h"

namespace wbsession {
namespace {

// Three thick strokes over the same pixel (50, 50), finish numbers 5, 6 and 7.
struct ThreeStrokes {
    ThreeStrokes() {
        const uint32_t colors[] = {kRedWord, kGreenWord, kBlueWord};
        for (uint32_t i = 0; i < 3; ++i)
            strokes.push_back(drawer.Stroke({10 + i, 5 + i}, kPencil, colors[i], 12,
                                            {{10, 50}, {50, 50}, {90, 50}}));
    }
    const Packet& Flagged(uint32_t finishNo) const { return strokes[finishNo - 5].back(); }
    std::vector<Packet> Unflagged() const {
        std::vector<Packet> out;
        for (const auto& s : strokes) out.insert(out.end(), s.begin(), s.end() - 1);
        return out;
    }
    Drawer drawer{kStudentA};
    std::vector<std::vector<Packet>> strokes;
};

class GraphManagerTest : public ManagerFixture {};

TEST_F(GraphManagerTest, CommitsStrictlyInFinishOrder) {
    struct Row {
        const char* name;
        std::vector<uint32_t> arrival;      // finish numbers of the flagged packets
        std::vector<size_t> finishedAfter;  // finished items after each
    };
    const Row rows[] = {
        {"in order", {5, 6, 7}, {1, 2, 3}},
        {"seven before five waits for six", {7, 5, 6}, {0, 1, 3}},
        {"reversed", {7, 6, 5}, {0, 0, 3}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fresh();
        manager().SetFinishNo(5);
        ThreeStrokes session;
        Feed(session.Unflagged());
        EXPECT_EQ(manager().GetInProgressCount(), 3u);
        for (size_t i = 0; i < row.arrival.size(); ++i) {
            Feed(session.Flagged(row.arrival[i]));
            EXPECT_EQ(manager().GetFinishedCount(), row.finishedAfter[i]) << "after " << i;
        }
        Draw();
        EXPECT_EQ(manager().GetFinishNo(), 8u);
        EXPECT_EQ(manager().GetFinishedCount(), 0u);  // drawn once and freed
        EXPECT_EQ(Fixed(50, 50), kBlue);              // finish 7 lies on top
        EXPECT_EQ(Fixed(20, 50), kBlue);
    }
}

TEST_F(GraphManagerTest, LateFinishPacketsAreDiscardedAndTheirShapesFreed) {
    manager().SetFinishNo(5);
    Drawer drawer(kStudentA);
    // Finish number 3 has passed: the shape in progress goes with its finish packet.
    const auto late = drawer.Stroke({1, 3}, kPencil, kRedWord, 12, {{10, 50}, {90, 50}});
    Feed(late.front());
    EXPECT_EQ(manager().GetInProgressCount(), 1u);
    Feed(late.back());
    EXPECT_EQ(manager().GetInProgressCount(), 0u);
    EXPECT_EQ(manager().GetFinishedCount(), 0u);

    // A committed shape sent again (a re-send) leaves nothing behind.
    const auto stroke = drawer.Stroke({2, 5}, kPencil, kGreenWord, 12, {{50, 10}, {50, 90}});
    Feed(stroke);
    Draw();
    Feed(stroke);
    EXPECT_EQ(manager().GetInProgressCount(), 0u);
    EXPECT_EQ(manager().GetBufferedCount(), 0u);
    EXPECT_EQ(manager().GetFinishedCount(), 0u);
    Draw();
    EXPECT_EQ(manager().GetFinishNo(), 6u);
    EXPECT_EQ(Fixed(50, 50), kGreen);
    EXPECT_TRUE(manager().IsAllItemsFinished());
}

TEST_F(GraphManagerTest, SetFinishNoRestartsTheSequence) {
    Drawer drawer(kStudentA);
    for (const uint32_t f : {3u, 5u, 6u, 8u}) {  // a row at y = 10 f each
        const int32_t y = static_cast<int32_t>(10 * f);
        Feed(drawer.Stroke({f, f}, kPencil, kRedWord, 12, {{10, y}, {90, y}}));
    }
    EXPECT_EQ(manager().GetInProgressCount(), 4u);  // 0 never came
    EXPECT_EQ(manager().GetFinishedCount(), 0u);

    manager().SetFinishNo(5);  // 3 is dropped with its shape; 5 and 6 are taken now
    EXPECT_EQ(manager().GetFinishedCount(), 2u);
    EXPECT_EQ(manager().GetInProgressCount(), 1u);
    Draw();
    EXPECT_EQ(manager().GetFinishNo(), 7u);
    EXPECT_EQ(Fixed(50, 30), kWhite);
    EXPECT_NE(Fixed(50, 50), kWhite);
    EXPECT_EQ(Fixed(50, 80), kWhite);  // 8 still waits for 7
}

TEST_F(GraphManagerTest, OwnShapeShowsAtOnceAndIsCommittedOnItsEcho) {
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "inserted with the delete mark" : "plain own shape");
        Fresh();
        auto own = ShGraph::make<ShPencil>(kSide, kSide);
        own->setWidth(12);
        own->setColor(UIColor::redColor());
        CGRect clip;
        own->addPointPointClipRectFrom(kShTouchDown, {10, 50}, &clip, kShFromLocal);
        own->addPointPointClipRectFrom(kShTouchUp, {90, 50}, &clip, kShFromLocal);
        Drawer self(kTeacher);
        const auto echo = self.Stroke({1, 0}, kPencil, kRedWord, 12, {{10, 50}, {90, 50}});
        manager().InsertSelfGraph2GraphList(std::move(own), kPencil, self.LastGraphNo(), deleted);

        Draw();
        EXPECT_EQ(Fixed(50, 50), kWhite);
        EXPECT_EQ(pixel(current.get(), 50, 50), deleted ? kWhite : kRed);
        EXPECT_FALSE(manager().IsAllItemsFinished());

        Feed(echo.front());  // drawn locally already
        EXPECT_EQ(manager().GetSelfFinishCount(), 1u);
        Feed(echo.back());
        EXPECT_EQ(manager().GetSelfFinishCount(), 0u);
        EXPECT_TRUE(manager().IsAllItemsFinished());
        Draw();
        EXPECT_EQ(Fixed(50, 50), deleted ? kWhite : kRed);
        EXPECT_EQ(manager().GetFinishNo(), 1u);
    }
}

// A shape whose data may be formed, with its frame at (7, 8).
struct SelectionShape : ShGraph {
    void form() {
        mbDataFormed = true;
        mrcHot = {{7, 8}, {10, 10}};
    }
};

TEST_F(GraphManagerTest, CommittedOwnSelectionsAndFillsTellTheCanvas) {
    struct Row {
        const char* name;
        int type;
        bool formed;
        std::vector<std::string> calls;
    };
    const Row rows[] = {
        {"region selection without data", 44, false, {"has-draw", "rgn-selection"}},
        {"region selection with data", 44, true, {"has-draw", "insert-picture 7,8"}},
        {"extended flood fill", 55, false, {"has-draw", "next-fill"}},
        {"other shape", 17, true, {"has-draw"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fresh();
        auto shape = ShGraph::make<SelectionShape>(kSide, kSide);
        if (row.formed) shape->form();
        manager().InsertSelfGraph2GraphList(std::move(shape), row.type, 1, false);
        Drawer self(kTeacher);
        Feed(self.Stroke({1, 0}, kPencil, kRedWord, 3, {{1, 1}, {2, 2}}));
        Draw();
        EXPECT_EQ(delegate.calls, row.calls);
    }
}

TEST_F(GraphManagerTest, FeedbackArrayListsCommittedThenOpenPackets) {
    Drawer drawer(kStudentA);
    const auto done = drawer.Stroke({1, 0}, kPencil, kRedWord, 3, {{1, 1}, {2, 2}});
    const auto open = drawer.Stroke({2, 1}, kPencil, kRedWord, 3, {{1, 1}, {2, 2}, {3, 3}});
    const auto beginless = drawer.Stroke({3, 2}, kPencil, kRedWord, 3, {{1, 1}, {2, 2}, {3, 3}});
    Feed(done);
    Feed(open[0]);
    Feed(beginless[1]);
    std::vector<uint32_t> graphs;
    for (const Packet_Info* p : manager().GetFeedBackPacketArray())
        graphs.push_back(p->Word(wb::kOffGraphID));
    EXPECT_EQ(graphs, (std::vector<uint32_t>{1, 1, 2, 3}));

    manager().DiscardFinishedItems();  // counted, never drawn
    EXPECT_EQ(manager().GetFinishNo(), 1u);
    Draw();
    EXPECT_TRUE(delegate.calls.empty());
    EXPECT_EQ(Fixed(1, 1), kWhite);
}

TEST_F(GraphManagerTest, AfterResetNoPacketIsAnOwnEcho) {
    manager().Reset();
    manager().SetCanvasSize({kSide, kSide});
    Drawer self(kTeacher);
    Feed(self.Stroke({1, 0}, kPencil, kRedWord, 12, {{10, 50}, {90, 50}}));
    Draw();  // rebuilt as a received shape
    EXPECT_EQ(Fixed(50, 50), kRed);
}

TEST_F(GraphManagerTest, BackgroundColourIsAppliedBetweenTheShapesAroundIt) {
    Drawer a(kStudentA);
    Drawer b(kStudentB);
    const auto first = a.Stroke({1, 0}, kPencil, kRedWord, 12, {{10, 50}, {90, 50}});
    const Packet background = b.BackgroundColor({2, 1}, kGreenWord);
    const auto second = a.Stroke({3, 2}, kPencil, kBlueWord, 12, {{50, 10}, {50, 90}});
    struct Row {
        const char* name;
        std::vector<const Packet*> arrival;
    };
    const Row rows[] = {
        {"in order", {&first[0], &first[1], &background, &second[0], &second[1]}},
        {"background first", {&background, &second[0], &second[1], &first[0], &first[1]}},
        {"second shape first", {&second[0], &second[1], &first[0], &background, &first[1]}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fresh();
        for (const Packet* p : row.arrival) Feed(*p);
        Draw();
        EXPECT_EQ(delegate.calls,
                  (std::vector<std::string>{"has-draw", "has-draw", "bk-color", "has-draw"}));
        EXPECT_EQ(manager().GetFinishNo(), 3u);
    }
}

// The finish packet came while an earlier packet of its shape was missing: it waits, and is
// taken as soon as the missing packet arrives, with no later finish packet to prompt it.
TEST_F(GraphManagerTest, WaitingFinishPacketIsTakenOnceTheMissingPacketArrives) {
    struct Row {
        const char* name;
        size_t missing;  // index of the packet that comes last
    };
    const Row rows[] = {{"missing point", 1}, {"missing begin", 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fresh();
        Drawer drawer(kStudentA);
        const auto stroke =
            drawer.Stroke({1, 0}, kPencil, kRedWord, 12, {{10, 50}, {30, 50}, {60, 50}, {90, 50}});
        for (size_t i = 0; i < stroke.size(); ++i)
            if (i != row.missing) Feed(stroke[i]);
        EXPECT_EQ(manager().GetFinishedCount(), 0u);
        Feed(stroke[row.missing]);
        EXPECT_EQ(manager().GetFinishedCount(), 1u);
        Draw();
        EXPECT_EQ(Fixed(50, 50), kRed);
        EXPECT_EQ(manager().GetFinishNo(), 1u);
    }
}

TEST_F(GraphManagerTest, MalformedPacketsAreDroppedAndCounted) {
    Drawer drawer(kStudentA);
    Packet p = drawer.Stroke({1, 0}, kPencil, kRedWord, 12, {{10, 50}, {90, 50}}).front();
    Packet shortened(p.begin(), p.end() - 8);  // nPacketSize beyond the bytes
    Packet option = p;
    wb::PutWord(option, wb::kOffKind, wb::PT_OPTION);
    Feed(Packet(10, 0));
    Feed(shortened);
    Feed(option);
    EXPECT_EQ(manager().GetDroppedPacketCount(), 3u);
    EXPECT_EQ(manager().GetBufferedCount() + manager().GetInProgressCount(), 0u);
}

TEST_F(GraphManagerTest, ShapesWaitingForTheirBeginAreBounded) {
    Drawer drawer(kStudentA);
    const size_t limit = CGraphManager::kMaxBufferedGraphs;
    for (uint32_t id = 1; id <= limit + 5; ++id) {
        const auto stroke =
            drawer.Stroke({id, 0}, kPencil, kRedWord, 12, {{10, 50}, {50, 50}, {90, 50}});
        Feed(stroke[1]);  // a middle packet: its shape waits for the begin
    }
    EXPECT_EQ(manager().GetBufferedCount(), limit);
    EXPECT_EQ(manager().GetDroppedPacketCount(), 5u);
}

// A graph whose begin builds no shape on this canvas still takes its finish number once its
// earlier packets are in; the drawing frame's second pencil (59) is rebuilt as a pencil.
TEST_F(GraphManagerTest, GraphsWithoutAShapeDoNotHoldBackLaterCommits) {
    struct Row {
        const char* name;
        int type;
        bool middleLast;  // its middle packet comes after everything else
        uint32_t firstColour;
    };
    const Row rows[] = {
        {"second pencil", 59, false, kRed},
        {"second pencil, middle late", 59, true, kRed},
        {"unknown type", 99, false, kWhite},
        {"unknown type, middle late", 99, true, kWhite},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fresh();
        Drawer drawer(kStudentA);
        const auto first =
            drawer.Stroke({1, 0}, row.type, kRedWord, 12, {{10, 30}, {50, 30}, {90, 30}});
        const auto pencil =
            drawer.Stroke({2, 1}, kPencil, kBlueWord, 12, {{10, 70}, {50, 70}, {90, 70}});
        ASSERT_EQ(first.size(), 3u);
        Feed(first[0]);
        if (!row.middleLast) Feed(first[1]);
        Feed(first[2]);
        Feed(pencil);
        if (row.middleLast) {
            EXPECT_EQ(manager().GetFinishedCount(), 0u);  // the finish waits for the middle
            Feed(first[1]);
        }
        EXPECT_EQ(manager().GetFinishedCount(), 2u);
        Draw();
        EXPECT_EQ(manager().GetFinishNo(), 2u);
        EXPECT_EQ(manager().GetBufferedCount() + manager().GetInProgressCount(), 0u);
        EXPECT_EQ(Fixed(50, 70), kBlue);
        EXPECT_EQ(Fixed(50, 30), row.firstColour);
    }
}

// Past the caps a begin builds no shape; the graph is still committed in its turn.
TEST_F(GraphManagerTest, ShapesInProgressAreCappedAndStillCommitted) {
    struct Row {
        const char* name;
        int type;
        size_t cap;
    };
    const Row rows[] = {
        {"pencils", kPencil, CGraphManager::kMaxGraphsInProgress},
        {"sprays, a canvas-sized buffer each", 49, CGraphManager::kMaxCanvasSizedInProgress},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fresh();
        Drawer drawer(kStudentA);
        std::vector<std::vector<Packet>> strokes;
        for (uint32_t i = 0; i < row.cap + 3; ++i)
            strokes.push_back(
                drawer.Stroke({i + 1, i}, row.type, kRedWord, 4, {{10, 50}, {50, 50}, {90, 50}}));
        for (const auto& stroke : strokes) Feed(stroke[0]);
        EXPECT_EQ(manager().GetInProgressCount(), row.cap);
        EXPECT_EQ(manager().GetBufferedCount(), 3u);  // no shape, waiting for their finish
        for (const auto& stroke : strokes) Feed({stroke[1], stroke[2]});
        Draw();
        EXPECT_EQ(manager().GetFinishNo(), row.cap + 3);
        EXPECT_TRUE(manager().IsAllItemsFinished());
        EXPECT_EQ(manager().GetBufferedCount(), 0u);
        EXPECT_EQ(Fixed(50, 50), kRed);
    }
}

TEST_F(GraphManagerTest, EmptyManagerDrawsNothing) {
    Draw();
    EXPECT_EQ(manager().GetFinishNo(), 0u);
    EXPECT_TRUE(delegate.calls.empty());
    EXPECT_EQ(Fixed(50, 50), kWhite);
}

}  // namespace
}  // namespace wbsession
