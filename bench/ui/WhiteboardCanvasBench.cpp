// The drawing canvas's redraw of a full 1440×900 page holding 1,000 committed pen strokes with
// one received stroke in progress, beside the floor: composing three page-size pictures once
// with plain QPainter. Prints both per frame and their ratio (target: at most 2x the floor).
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "View/Whiteboard/SbCanvas.h"
#include "bench/ui/StrokeGenerator.h"
#include "tests/LibShGraphics/WhiteboardSession.h"

namespace {

constexpr int kWidth = 1440, kHeight = 900;
constexpr int kStrokes = 1000;
constexpr int kPointsPerStroke = 24;
constexpr int kPencil = 17;

uint32_t ColourWord(const UIColor* c) {
    return uint32_t(c->red() * 255) | uint32_t(c->green() * 255) << 8 |
           uint32_t(c->blue() * 255) << 16;
}

std::vector<wbsession::Packet> StrokePackets(wbsession::Drawer& drawer, wbsession::Ids ids,
                                             const benchui::Stroke& s) {
    std::vector<wb::WbPoint> points;
    for (const CGPoint& p : s.points) points.push_back({int32_t(p.x), int32_t(p.y)});
    return drawer.Stroke(ids, kPencil, ColourWord(s.colour.get()), int(s.width), points);
}

// Milliseconds per call of `frame`, over `seconds`.
double MillisPerFrame(double seconds, const std::function<void()>& frame) {
    using Clock = std::chrono::steady_clock;
    frame();  // warm-up
    const auto start = Clock::now();
    int frames = 0;
    double elapsed = 0;
    while (elapsed < seconds) {
        frame();
        ++frames;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    }
    return 1000 * elapsed / frames;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    if (!gfx::initialize()) return 1;
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3;

    auto canvas = fnd::make<SbCanvas>();
    canvas->initWithFrame(CGRectMake(0, 0, kWidth, kHeight));
    canvas->stretchCanvas(CGRectMake(0, 0, kWidth, kHeight));
    canvas->layoutSubviews();
    auto view = CGBitmapContextCreate(nullptr, kWidth, kHeight, 8, 0, gfx::kPaintFormat);
    const auto redraw = [&] {
        UIGraphicsPushContext(view.get());
        canvas->drawRect(canvas->bounds());
        UIGraphicsPopContext();
    };
    redraw();  // the layers

    const auto strokes = benchui::makeStrokes(kStrokes + 1, kPointsPerStroke, kWidth, kHeight);
    wbsession::Drawer drawer(wbsession::kStudentA), live(wbsession::kStudentB);
    for (uint32_t i = 0; i < kStrokes; ++i)
        for (const auto& p : StrokePackets(drawer, {i + 1, i}, strokes[i]))
            canvas->putFrameFrameSize(p);
    redraw();  // commits them into the layers
    auto inProgress = StrokePackets(live, {kStrokes + 1, kStrokes}, strokes.back());
    inProgress.pop_back();  // not lifted
    for (const auto& p : inProgress) canvas->putFrameFrameSize(p);
    if (canvas->graphManager().GetFinishNo() != kStrokes ||
        canvas->graphManager().GetInProgressCount() != 1) {
        std::fprintf(stderr, "the page is not as meant: finish number %u, %zu in progress\n",
                     canvas->graphManager().GetFinishNo(),
                     canvas->graphManager().GetInProgressCount());
        return 1;
    }
    const double canvasMs = MillisPerFrame(seconds, redraw);

    QImage back(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    QImage fore(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    QImage fixed(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    QImage target(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    back.fill(Qt::white);
    fore.fill(Qt::transparent);
    fixed.fill(Qt::white);
    const double floorMs = MillisPerFrame(seconds, [&] {
        QPainter p(&target);
        p.drawImage(0, 0, back);
        p.drawImage(0, 0, fore);
        p.drawImage(0, 0, fixed);
    });

    std::printf(
        "whiteboard canvas %dx%d, %d committed strokes and one in progress: redraw %.2f ms per "
        "frame; floor (three page layers composed with QPainter) %.2f ms; %.2fx the floor "
        "(target at most 2x)\n",
        kWidth, kHeight, kStrokes, canvasMs, floorMs, canvasMs / floorMs);
    return 0;
}
