#include "tools/shape-replay/ShapeScript.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace shape_replay {
namespace {

// The words of one line, comments dropped.
std::vector<std::string_view> words(std::string_view line) {
    if (const size_t hash = line.find('#'); hash != std::string_view::npos)
        line = line.substr(0, hash);
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

std::optional<int> integer(std::string_view w, int lo, int hi) {
    int v = 0;
    const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (ec != std::errc() || end != w.data() + w.size() || v < lo || v > hi) return std::nullopt;
    return v;
}

std::optional<double> coordinate(std::string_view w) {
    double v = 0;
    const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (ec != std::errc() || end != w.data() + w.size() || !std::isfinite(v) ||
        std::fabs(v) > kMaxCoordinate)
        return std::nullopt;
    return v;
}

// Reads the whole line as one step, or says why not.
std::variant<Step, std::string> parseLine(const std::vector<std::string_view>& w, bool shapeSeen) {
    const std::string_view cmd = w[0];
    const size_t args = w.size() - 1;
    const auto need = [&](size_t n) { return args == n; };
    if (cmd == "canvas") {
        if (shapeSeen) return std::string("canvas after a shape");
        if (!need(2)) return std::string("canvas takes W H");
        const auto cw = integer(w[1], 1, kMaxCanvasSide), ch = integer(w[2], 1, kMaxCanvasSide);
        if (!cw || !ch) return std::string("canvas size out of range");
        return Step{CanvasStep{*cw, *ch}};
    }
    if (cmd == "shape") {
        const auto type = need(1) ? integer(w[1], 0, 1000) : std::nullopt;
        if (!type) return std::string("shape takes a graph type");
        return Step{ShapeStep{*type}};
    }
    if (cmd == "width") {
        const auto v = need(1) ? integer(w[1], 0, kMaxLineWidth) : std::nullopt;
        if (!v) return std::string("width out of range");
        return Step{WidthStep{*v}};
    }
    if (cmd == "color") {
        if (!need(3)) return std::string("color takes R G B");
        ColorStep c{};
        for (size_t i = 0; i < 3; ++i) {
            const auto v = integer(w[i + 1], 0, 255);
            if (!v) return std::string("color component out of 0-255");
            c.rgb[i] = static_cast<uint8_t>(*v);
        }
        return Step{c};
    }
    if (cmd == "origin") {
        if (need(1) && w[1] == "local") return Step{OriginStep{1}};
        if (need(1) && w[1] == "packet") return Step{OriginStep{0}};
        return std::string("origin is local or packet");
    }
    if (cmd == "finish") {
        if (!need(0)) return std::string("finish takes nothing");
        return Step{FinishStep{}};
    }
    if (cmd == "close") {
        if (!need(0)) return std::string("close takes nothing");
        return Step{TouchStep{4, 0, 0}};
    }
    if (cmd == "down" || cmd == "move" || cmd == "up") {
        if (!need(2)) return std::string("a touch takes X Y");
        const auto x = coordinate(w[1]), y = coordinate(w[2]);
        if (!x || !y) return std::string("coordinate out of range");
        const int action = cmd == "down" ? 1 : cmd == "move" ? 5 : 2;
        return Step{TouchStep{action, *x, *y}};
    }
    if (cmd == "pinch") {
        if (!need(5)) return std::string("pinch takes down|move|up X1 Y1 X2 Y2");
        const int action = w[1] == "down" ? 7 : w[1] == "move" ? 5 : w[1] == "up" ? 8 : 0;
        if (!action) return std::string("pinch is down, move or up");
        double v[4];
        for (size_t i = 0; i < 4; ++i) {
            const auto c = coordinate(w[i + 2]);
            if (!c) return std::string("coordinate out of range");
            v[i] = *c;
        }
        return Step{PinchStep{action, v[0], v[1], v[2], v[3]}};
    }
    return std::string("unknown command");
}

}  // namespace

ParseResult parseScript(std::string_view text) {
    ParseResult result;
    if (text.size() > kMaxScriptBytes) {
        result.error = "script larger than " + std::to_string(kMaxScriptBytes) + " bytes";
        return result;
    }
    bool shapeSeen = false;
    size_t lineNo = 0;
    while (!text.empty()) {
        ++lineNo;
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        const auto w = words(line);
        if (w.empty()) continue;
        auto parsed = parseLine(w, shapeSeen);
        if (auto* why = std::get_if<std::string>(&parsed)) {
            result.error = "line " + std::to_string(lineNo) + ": " + *why;
            result.script.steps.clear();
            return result;
        }
        const Step& step = std::get<Step>(parsed);
        if (std::holds_alternative<ShapeStep>(step)) shapeSeen = true;
        if (result.script.steps.size() >= kMaxSteps) {
            result.error = "line " + std::to_string(lineNo) + ": too many steps";
            result.script.steps.clear();
            return result;
        }
        result.script.steps.push_back(step);
    }
    return result;
}

}  // namespace shape_replay
