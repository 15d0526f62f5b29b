// The student screen view's frame path, per frame: a raw full-frame update at 1920×1080 and a
// decoded H.264 frame at 1024×768 composed into the view's frame buffer and wrapped as an
// image, each beside a memcpy of the same bytes in the same run (goal: at most 2x); beside
// them the paint of that picture into a 1024×768 window (aspect-fit image view, offscreen)
// and the JPEG round trip at quality 1.0 that the H.264 path no longer makes.
#include <QPixmap>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Graphics/ImageIO.h"
#include "Platform/UIKit/Core/ViewWidget_p.h"
#include "Platform/UIKit/UIKit.h"
#include "View/Broadcast/ScreenFrameBuffer.h"
#include "bench/support/OffscreenStart.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<uint8_t> Screen(int width, int height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 31 + i / 4097);
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 0xFF;
    return pixels;
}

// Best of `rounds` rounds of `perRound` calls, in microseconds per call.
double Best(int rounds, int perRound, const std::function<void()>& step) {
    double best = 1e30;
    for (int r = 0; r < rounds; ++r) {
        const auto start = Clock::now();
        for (int i = 0; i < perRound; ++i) step();
        const double us =
            std::chrono::duration<double, std::micro>(Clock::now() - start).count() / perRound;
        best = std::min(best, us);
    }
    return best;
}

struct Figures {
    double compose, copy, paint, jpeg;
};

Figures Measure(int width, int height, bool raw, int rounds) {
    const std::vector<uint8_t> source = Screen(width, height);
    std::vector<uint8_t> target(source.size());
    ScreenFrameBuffer frame;
    frame.announce(width, height);
    fnd::Ref<CGImage> picture;
    Figures f{};
    f.compose = Best(rounds, 50, [&] {
        if (raw)
            frame.update(0, 0, width, height, source.data(), source.size());
        else
            frame.replace(source.data(), source.size());
        picture = frame.picture();
    });
    f.copy = Best(rounds, 50, [&] {
        std::memcpy(target.data(), source.data(), source.size());
        asm volatile("" : : "r"(target.data()) : "memory");
    });

    auto window = fnd::make<UIWindow>();
    window->initWithFrame(CGRectMake(0, 0, 1024, 768));
    auto view = fnd::make<UIImageView>();
    view->initWithFrame(CGRectMake(0, 0, 1024, 708));
    view->setContentMode(UIViewContentModeScaleAspectFit);
    window->addSubview(view.get());
    window->makeKeyAndVisible();
    QWidget* widget = uik::detail::ViewAccess::widget(window.get());
    fnd::Ref<UIImage> image = UIImage::imageWithCGImage(picture);
    f.paint = Best(rounds, 5, [&] {
        view->setImage(UIImage::imageWithCGImage(frame.picture()));
        const QPixmap shown = widget->grab();
        if (shown.isNull()) std::abort();
    });
    f.jpeg = Best(rounds, 2, [&] {
        const fnd::Data jpeg = UIImageJPEGRepresentation(image.get(), 1.0);
        if (!UIImage::imageWithData(jpeg)) std::abort();
    });
    return f;
}

void Print(const char* what, int width, int height, const Figures& f) {
    std::printf(
        "%s %dx%d: compose+wrap %.0f us/frame, memcpy %.0f us, ratio %.2fx (goal at most 2x) %s; "
        "paint into the window %.2f ms; JPEG at 1.0 and back %.2f ms (%.0fx the compose)\n",
        what, width, height, f.compose, f.copy, f.compose / f.copy,
        f.compose / f.copy <= 2 ? "met" : "MISSED", f.paint / 1000, f.jpeg / 1000,
        f.jpeg / f.compose);
}

}  // namespace

int main(int argc, char** argv) {
    bench::OffscreenStart start(argc, argv);
    if (!start.ready()) return 1;
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    Print("raw full-frame update", 1920, 1080, Measure(1920, 1080, true, rounds));
    Print("H.264 frame", 1024, 768, Measure(1024, 768, false, rounds));
    return 0;
}
