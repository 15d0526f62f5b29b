// Flood fill of a whiteboard page: a blank 1440×900 canvas (the largest page) and a 600×480
// canvas holding a maze outline, each filled from one tap, beside one read-and-write pass over
// the same pixels (memcpy) in the same run; the goal is at most 10x that pass. The fill is
// timed on the sampled pixels alone and again through the shape (layer sampled, bitmap made).
#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Library/LibShGraphics/ScanLineFill.h"
#include "Library/LibShGraphics/ShFloodFill.h"
#include "Platform/Graphics/Graphics.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint32_t kWhite = 0xFFFFFFFF, kBlack = 0xFF000000, kRed = 0xFF0000FF;
constexpr double kGoal = 10;

struct Page {
    const char* name;
    int width, height;
    std::vector<uint32_t> pixels;
};

Page blankPage() {
    return {"blank 1440x900", 1440, 900, std::vector<uint32_t>(1440 * 900, kWhite)};
}

// A serpentine maze: corridors 3 pixels wide between walls 1 pixel thick, each wall open at
// alternate ends, so the fill winds through every corridor.
Page mazePage() {
    Page p{"maze 600x480", 600, 480, std::vector<uint32_t>(600 * 480, kWhite)};
    for (int x = 4, n = 0; x < p.width; x += 4, ++n)
        for (int y = 0; y < p.height; ++y)
            if (n % 2 ? y > 4 : y < p.height - 5) p.pixels[y * p.width + x] = kBlack;
    return p;
}

template <class F>
double secondsPer(F&& f, double budget) {
    f();  // warm-up
    int runs = 0;
    const auto start = Clock::now();
    double elapsed = 0;
    while (elapsed < budget) {
        f();
        ++runs;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    }
    return elapsed / runs;
}

fnd::Ref<CGLayer> layerOf(const Page& p) {
    auto layer = CGLayer::createWithContext(
        nullptr, {static_cast<CGFloat>(p.width), static_cast<CGFloat>(p.height)});
    auto image = CGImage::createWithBytes(p.pixels.data(), p.width, p.height, p.width * 4,
                                          PixelFormat::RGBA8888);
    layer->getContext()->drawImage({{0, 0}, layer->getSize()}, image.get());
    return layer;
}

void run(const Page& page, double budget) {
    const size_t n = page.pixels.size();
    std::vector<uint32_t> samples(n), result(n), copy(n);
    size_t filled = 0;
    const double pass =
        secondsPer([&] { std::memcpy(copy.data(), page.pixels.data(), n * 4); }, budget);
    const double fill = secondsPer(
        [&] {
            std::memcpy(samples.data(), page.pixels.data(), n * 4);
            std::fill(result.begin(), result.end(), 0u);
            filled = ScanLineFill::fill(samples.data(), result.data(), page.width, page.height, 1,
                                        1, kRed);
        },
        budget);
    const double fillOnly = fill - 2 * pass;  // less the restore copy and the clear
    const fnd::Ref<CGLayer> layer = layerOf(page);
    const double shape = secondsPer(
        [&] {
            auto s = ShGraph::make<ShFloodFill>(page.width, page.height);
            s->setColor(UIColor::redColor());
            CGRect clip;
            s->addPointPointClipRectFrom(kShTouchDown, {1, 1}, &clip, kShFromLocal);
            s->formFloodfillBmp(layer.get());
        },
        budget);
    std::printf(
        "%-15s %7zu px filled: fill %.3f ms (%.1fx the pass), through the shape %.3f ms; "
        "memcpy pass %.3f ms; goal <= %.0fx: %s\n",
        page.name, filled, fillOnly * 1e3, fillOnly / pass, shape * 1e3, pass * 1e3, kGoal,
        fillOnly / pass <= kGoal ? "met" : "missed");
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    if (!gfx::initialize()) return 1;
    const double budget = argc > 1 ? std::atof(argv[1]) : 1;
    run(blankPage(), budget);
    run(mazePage(), budget);
    return 0;
}
