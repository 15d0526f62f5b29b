// ShapeScript: a scripted touch sequence for the shapes, read from text. One command a line,
// '#' starts a comment:
//   canvas W H                 canvas size (first, before any shape; default 320 × 240)
//   shape TYPE                 starts a shape of that graph type (the one in hand is finished)
//   width N | color R G B      the shape's line width and colour (0-255 each)
//   origin local | packet      touches that follow are the user's (default) or replayed
//   down X Y | move X Y | up X Y | close
//   pinch down|move|up X1 Y1 X2 Y2
//   finish                     finishGraph on the shape in hand
// Parsing checks every count and number against named caps and reports the first bad line.
// Pure data, no drawing; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace shape_replay {

struct CanvasStep {
    int width, height;
};
struct ShapeStep {
    int type;
};
struct WidthStep {
    int width;
};
struct ColorStep {
    std::array<uint8_t, 3> rgb;
};
struct OriginStep {
    int from;  // 1 local, 0 replayed
};
struct TouchStep {
    int action;  // the shapes' touch actions
    double x, y;
};
struct PinchStep {
    int action;  // 7 down, 5 move, 8 up
    double x1, y1, x2, y2;
};
struct FinishStep {};

using Step = std::variant<CanvasStep, ShapeStep, WidthStep, ColorStep, OriginStep, TouchStep,
                          PinchStep, FinishStep>;

struct Script {
    std::vector<Step> steps;
};

struct ParseResult {
    Script script;
    std::string error;  // empty when the text was read; else "line N: why"
    bool ok() const { return error.empty(); }
};

// Caps: a script is a hand-written test, far below these.
inline constexpr size_t kMaxScriptBytes = 1 << 20;
inline constexpr size_t kMaxSteps = 100000;
inline constexpr int kMaxCanvasSide = 4096;
inline constexpr int kMaxLineWidth = 200;
inline constexpr double kMaxCoordinate = 100000;

ParseResult parseScript(std::string_view text);

}  // namespace shape_replay
