// Redraws a 1024×768 whiteboard page of 1,000 pen strokes through the Graphics layer, as the
// drawing canvas does on every full redraw (clear to white, stroke every path), and prints
// redraws per second against the 60-per-second frame rate.
#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Platform/Graphics/Graphics.h"
#include "bench/ui/StrokeGenerator.h"

namespace {

constexpr size_t kWidth = 1024, kHeight = 768;
constexpr int kStrokes = 1000;
constexpr int kPointsPerStroke = 24;
constexpr double kFrameRate = 60;

using benchui::Stroke;

void redraw(CGContext* c, const std::vector<Stroke>& strokes) {
    c->setRGBFillColor(1, 1, 1, 1);
    c->fillRect(CGRectMake(0, 0, kWidth, kHeight));
    c->setLineCap(kCGLineCapRound);
    c->setLineJoin(kCGLineJoinRound);
    for (const Stroke& s : strokes) {
        c->setStrokeColorWithColor(s.colour.get());
        c->setLineWidth(s.width);
        c->beginPath();
        c->addLines(s.points);
        c->strokePath();
    }
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    if (!gfx::initialize()) return 1;
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3;
    const auto strokes = benchui::makeStrokes(kStrokes, kPointsPerStroke, kWidth, kHeight);
    auto page = CGBitmapContextCreate(nullptr, kWidth, kHeight, 8, 0, gfx::kPaintFormat);
    redraw(page.get(), strokes);  // warm-up
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    int frames = 0;
    double elapsed = 0;
    while (elapsed < seconds) {
        redraw(page.get(), strokes);
        ++frames;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    }
    const double perSecond = frames / elapsed;
    std::printf(
        "canvas 1024x768, %d strokes of %d points: %.1f redraws/s (%.2f ms each), %.2fx the %.0f "
        "fps frame rate\n",
        kStrokes, kPointsPerStroke, perSecond, 1000 / perSecond, perSecond / kFrameRate,
        kFrameRate);
    return 0;
}
