// The thumbnail wall at a full class's rate: 60 students each send a new 320×240 JPEG thumbnail
// every second (the simulated student's pictures). Each second every picture goes through the
// members' decode (MemberInfo::updateMemberThumbnail: a background decode, then the picture set
// on the main thread), the wall's cells follow it and the wall is laid out and painted once.
// Printed: the process's CPU per second of that, beside an anchor measured in the same run that
// decodes the same JPEGs with Qt and paints them into one image with plain QPainter (target at
// most 1.0x the anchor), and the main queue's worst delay over the run, seen by a block due every
// 10 ms (target under 50 ms), with what the main thread did meanwhile. One second of pictures
// before the measured ones, and one picture of the anchor's, warm both up.
//
//   build/bench/ui/ui_thumb_wall_bench [students=60] [seconds=5]
#include <sys/resource.h>
#include <unistd.h>

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Library/LibOcNetworkDataModel/SessionParams.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/UIKit/Core/ViewWidget_p.h"
#include "Platform/UIKit/UIKit.h"
#include "View/Thumb/ThumbListCtrlView.h"
#include "bench/support/MainQueueProbe.h"
#include "bench/support/OffscreenStart.h"
#include "tools/student-sim/JpegMaker.h"

namespace {

constexpr CGRect kScreen{{0, 0}, {1024, 768}};

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The thumbnail event's bytes: member id, JPEG size, JPEG.
fnd::Ref<MemberThumbnail> thumbnailEvent(uint32_t member, const std::vector<uint8_t>& jpeg) {
    std::vector<uint8_t> bytes(8 + jpeg.size());
    const auto size = static_cast<uint32_t>(jpeg.size());
    std::memcpy(bytes.data(), &member, 4);
    std::memcpy(bytes.data() + 4, &size, 4);
    std::memcpy(bytes.data() + 8, jpeg.data(), jpeg.size());
    auto event = fnd::make<MemberThumbnail>();
    event->initWithBufferSize(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return event;
}

// Each second's pictures, once all have reached their members, are laid out and painted: the
// wall's own frame. Told by the members' thumbImage changes, so nothing polls.
struct WallPainter : NSObject {
    size_t students = 0;
    size_t changes = 0;
    int frames = 0;
    UIWindow* window = nullptr;
    QWidget* widget = nullptr;
    void observeValueForKeyPathOfObjectChangeContext(const std::string&, NSObject*,
                                                     const NSKeyValueChange&, void*) override {
        if (++changes % students != 0) return;
        window->layoutIfNeeded();
        (void)widget->grab();
        ++frames;
    }
};

struct WallRun {
    double cpuPerSecond = 0;
    bench::MainQueueProbe probe;
    int pictures = 0;
    int frames = 0;
    CGSize shown{};
};

WallRun runWall(size_t students, int seconds, const std::vector<std::vector<uint8_t>>& jpegs) {
    const std::string documents =
        std::filesystem::temp_directory_path() / ("thumb-wall-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(documents);
    fnd::Ref<Classroom> classroom = Classroom::create(documents);
    auto window = fnd::make<UIWindow>();
    window->initWithFrame(kScreen);
    window->setBackgroundColor(UIColor::whiteColor());
    auto wall = fnd::make<ThumbListCtrlView>();
    wall->initWithFrameClassroom(kScreen, classroom.get());
    window->addSubview(wall.get());
    Classroom::Members members;
    for (size_t k = 0; k < students; ++k) {
        auto m = fnd::make<MemberInfo>();
        m->setDefaultName("Student " + std::to_string(k + 1));
        m->setBLoggedIn(true);
        m->setBSelected(false);
        m->setBattery(static_cast<uint32_t>(20 + k % 80) << 16);
        members.push_back(m);
    }
    wall->setMembers(members);
    wall->setViewType(ThumbListCtrlView::kMonitor);
    window->makeKeyAndVisible();
    QWidget* widget = uik::detail::ViewAccess::widget(window.get());
    (void)widget->grab();

    auto painter = fnd::make<WallPainter>();
    painter->students = students;
    painter->window = window.get();
    painter->widget = widget;
    for (const auto& m : members)
        m->addObserverForKeyPathOptionsContext(painter.get(), "thumbImage", 0, nullptr);

    // The wall shows its thumbnails at the class's size, as the members' list asks for them.
    const CGSize shown = classroom->thumbnailShownSize();
    const auto deliver = [&](int round) {
        for (size_t k = 0; k < students; ++k) {
            auto event = thumbnailEvent(static_cast<uint32_t>(k),
                                        jpegs[(k + static_cast<size_t>(round)) % jpegs.size()]);
            MemberInfo::updateMemberThumbnail(members[k].get(), event.get(), shown);
        }
    };
    // What the set-up queued runs first; then one second of pictures that is not measured, so
    // the decoding threads, the artwork and the fonts are in place, as on a wall that has been
    // showing for a while.
    fnd::MainLoop::runUntilIdle();
    DispatchQueue::main().async([&] { deliver(0); });
    WallRun result;
    double cpuStart = 0;
    size_t warmPictures = 0;
    int warmFrames = 0;
    DispatchQueue::main().asyncAfter(1, [&] {
        cpuStart = cpuSeconds();
        warmPictures = painter->changes;
        warmFrames = painter->frames;
        result.probe.Start();
        deliver(1);
    });
    for (int s = 2; s <= seconds; ++s) DispatchQueue::main().asyncAfter(s, [&, s] { deliver(s); });
    double cpuEnd = 0;
    DispatchQueue::main().asyncAfter(seconds + 1, [&] {
        cpuEnd = cpuSeconds();
        result.probe.running = false;
        fnd::MainLoop::stop();
    });
    fnd::MainLoop::run();
    result.cpuPerSecond = (cpuEnd - cpuStart) / seconds;
    result.pictures = static_cast<int>(painter->changes - warmPictures);
    result.frames = painter->frames - warmFrames;
    result.shown = shown;
    for (const auto& m : members) m->removeObserverForKeyPath(painter.get(), "thumbImage");
    fnd::MainLoop::initialize();  // a loop that can run again, for the teardown below
    fnd::MainLoop::runUntilIdle();
    std::filesystem::remove_all(documents);
    return result;
}

// Plain Qt: the same pictures decoded and painted at the wall's cell places in one image.
double runAnchor(size_t students, int seconds, const std::vector<std::vector<uint8_t>>& jpegs) {
    QImage screen(static_cast<int>(kScreen.size.width), static_cast<int>(kScreen.size.height),
                  QImage::Format_ARGB32_Premultiplied);
    // Qt's JPEG reader is loaded by its first picture, before the measured ones.
    (void)QImage::fromData(jpegs.front().data(), static_cast<int>(jpegs.front().size()), "JPEG");
    const double cpuStart = cpuSeconds();
    for (int s = 0; s < seconds; ++s) {
        std::vector<QImage> decoded(students);
        for (size_t k = 0; k < students; ++k) {
            const auto& jpeg = jpegs[(k + static_cast<size_t>(s)) % jpegs.size()];
            decoded[k].loadFromData(jpeg.data(), static_cast<int>(jpeg.size()), "JPEG");
        }
        screen.fill(Qt::white);
        QPainter painter(&screen);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        for (size_t k = 0; k < students; ++k) {
            const int column = static_cast<int>(k % 10), row = static_cast<int>(k / 10);
            painter.drawImage(QRect(5 + column * 101 + 8, 5 + row * 101 + 8, 80, 60), decoded[k]);
        }
    }
    return (cpuSeconds() - cpuStart) / seconds;
}

}  // namespace

int main(int argc, char** argv) {
    bench::OffscreenStart start(argc, argv);
    if (!start.ready()) return 1;
    NSBundle::setMainBundlePath(CLASSROOM_BUNDLE_DIR);  // the build's artwork
    const size_t students = argc > 1 ? static_cast<size_t>(std::atoi(argv[1])) : 60;
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 5;
    if (students == 0 || seconds <= 0) return 1;
    // A new picture for every student each second: two seconds' worth, taken in turn.
    std::vector<std::vector<uint8_t>> jpegs;
    for (size_t i = 0; i < students * 2; ++i)
        jpegs.push_back(MakeTestJpeg(320, 240, static_cast<uint32_t>(i)));
    size_t bytes = 0;
    for (const auto& j : jpegs) bytes += j.size();

    const WallRun wall = runWall(students, seconds, jpegs);
    const double anchor = runAnchor(students, seconds, jpegs);
    std::printf(
        "thumbnail wall, %zu students, a 320x240 JPEG each per second (%.1f KB average), "
        "%d s:\n",
        students, bytes / 1024.0 / jpegs.size(), seconds);
    std::printf("  pictures shown: %d of %zu, in %d painted frames; cells %.0fx%.0f\n",
                wall.pictures, students * seconds, wall.frames, wall.shown.width,
                wall.shown.height);
    std::printf("  wall (decode, layout, paint): %.1f ms CPU per second\n",
                wall.cpuPerSecond * 1000);
    std::printf("  anchor (Qt decode, QPainter into one image): %.1f ms CPU per second\n",
                anchor * 1000);
    std::printf("  ratio: %.2fx the anchor (target at most 1.0x)\n", wall.cpuPerSecond / anchor);
    bench::MainQueueProbe probe = wall.probe;
    std::printf("  main queue worst delay: %.1f ms (target under 50 ms), 99th percentile %.1f ms\n",
                probe.worstMs, probe.Percentile(0.99));
    std::printf(
        "    during the worst delay the main thread ran %.1f ms, was preempted %ld times and "
        "waited %.1f ms runnable for a core\n",
        probe.worstCpuMs, probe.worstPreemptions, probe.worstWaitMs);
    return 0;
}
