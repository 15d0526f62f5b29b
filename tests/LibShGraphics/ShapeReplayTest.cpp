// The replay tool: its script reader (good lines and every refusal), and the committed scripts
// replayed and compared with their reference pictures.
#include <gtest/gtest.h>

#include <filesystem>

#include "Platform/Foundation/Value.h"
#include "Platform/Graphics/testing/GraphicsTest.h"
#include "tools/shape-replay/ShapeReplayer.h"

namespace {

using namespace shape_replay;

TEST(ShapeScriptTest, ReadsEveryCommand) {
    const auto r = parseScript(
        "# comment\n"
        "canvas 200 100\n"
        "\n"
        "shape 46   # a curve\n"
        "width 5\r\n"
        "color 1 2 3\n"
        "origin packet\n"
        "down 1.5 -2\n"
        "move 3 4\n"
        "up 5 6\n"
        "close\n"
        "pinch move 1 2 3 4\n"
        "finish");
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.script.steps.size(), 11u);
    EXPECT_EQ(std::get<CanvasStep>(r.script.steps[0]).height, 100);
    EXPECT_EQ(std::get<ShapeStep>(r.script.steps[1]).type, 46);
    EXPECT_EQ(std::get<ColorStep>(r.script.steps[3]).rgb[2], 3);
    EXPECT_EQ(std::get<OriginStep>(r.script.steps[4]).from, 0);
    EXPECT_EQ(std::get<TouchStep>(r.script.steps[5]).x, 1.5);
    EXPECT_EQ(std::get<TouchStep>(r.script.steps[8]).action, 4);
    EXPECT_EQ(std::get<PinchStep>(r.script.steps[9]).x2, 3);
}

TEST(ShapeScriptTest, RefusesBadLinesNamingTheLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"jump 1 2", "line 1: unknown command"},
        {"shape 2\ncanvas 10 10", "line 2: canvas after a shape"},
        {"canvas 0 10", "line 1: canvas size out of range"},
        {"canvas 5000 10", "line 1: canvas size out of range"},
        {"down 1", "line 1: a touch takes X Y"},
        {"down 1 1e9", "line 1: coordinate out of range"},
        {"down nan 1", "line 1: coordinate out of range"},
        {"down 1x 1", "line 1: coordinate out of range"},
        {"color 1 2 256", "line 1: color component out of 0-255"},
        {"width -1", "line 1: width out of range"},
        {"origin remote", "line 1: origin is local or packet"},
        {"pinch twist 1 2 3 4", "line 1: pinch is down, move or up"},
        {"finish now", "line 1: finish takes nothing"},
        {"shape", "line 1: shape takes a graph type"},
    };
    for (const auto& c : cases) {
        const auto r = parseScript(c.text);
        EXPECT_EQ(r.error, c.error) << c.text;
        EXPECT_TRUE(r.script.steps.empty()) << c.text;
    }
    EXPECT_FALSE(parseScript(std::string(kMaxScriptBytes + 1, '#')).ok());
}

class ShapeReplayTest : public gfx::test::GraphicsTest {};

TEST_F(ShapeReplayTest, PlayStopsAtAStepThatCannotRun) {
    ShapeReplayer replayer;
    std::string error;
    EXPECT_FALSE(replayer.play(parseScript("down 1 1").script, &error));
    EXPECT_EQ(error, "step 1: a touch before any shape");
    EXPECT_FALSE(replayer.play(parseScript("shape 12").script, &error));
    EXPECT_EQ(error, "step 1: no shape class for graph type 12");
}

TEST_F(ShapeReplayTest, FinishedShapesJoinTheFixedLayer) {
    ShapeReplayer replayer;
    std::string error;
    ASSERT_TRUE(replayer.play(parseScript("canvas 40 40\nshape 17\nwidth 6\ncolor 255 0 0\n"
                                          "down 5 20\nmove 20 20\nup 35 20\nshape 2\n")
                                  .script,
                              &error))
        << error;
    EXPECT_EQ(pixel(replayer.fixedLayer(), 12, 20), gfx::test::rgba(255, 0, 0));
    EXPECT_EQ(pixel(replayer.picture(), 12, 20), gfx::test::rgba(255, 0, 0));
    ASSERT_NE(replayer.shapeInHand(), nullptr);
}

TEST_F(ShapeReplayTest, CommittedScriptsMatchTheirReferences) {
    const std::filesystem::path folder =
        std::filesystem::path(CLASSROOM_SOURCE_DIR) / "tools" / "shape-replay" / "scripts";
    for (const char* name : {"shape-line-formed", "shape-bezier", "shape-polygon", "shape-pens"}) {
        const auto text = fnd::Data::dataWithContentsOfFile((folder / name).string() + ".shape");
        ASSERT_TRUE(text.has_value()) << name;
        const auto parsed = parseScript(text->toString());
        ASSERT_TRUE(parsed.ok()) << name << ": " << parsed.error;
        ShapeReplayer replayer;
        std::string error;
        ASSERT_TRUE(replayer.play(parsed.script, &error)) << name << ": " << error;
        expectSnapshot(replayer.picture(), name);
    }
}

}  // namespace
