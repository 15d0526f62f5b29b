// Capture + scale + encode of the teacher's screen per frame, and the encoder's speed beside
// the x264 command line on the same frames.
//  1. For screens of 1024×768 and 1920×1080: the mirrored picture is decoded into the screen
//     source (not timed: the mirroring thread does it), then the capture thread's work is
//     timed: the screenshot (scale to the capture size, RGBA) and the encode. Thread CPU per
//     frame, p50 and p99, as a share of the frame period of each broadcast quality (25 → 20
//     fps, 50 → 16 fps, 75/100 → 10 fps). Goal: under 25% at 20 fps.
//  2. The same 120 synthetic frames at 1024×768 and 1920×1080 through our encoder (pixels to
//     I420 included) and through `x264` with the same settings reading I420 from a file.
//     Goal: our speed at least 0.9× the command line's.
// Usage: screenvideo_capture_bench [frames=120]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}

#include "Library/LibScreenVideo/H264Encoder.h"
#include "Library/LibScreenVideo/ScreenCapture.h"
#include "Platform/Media/ScreenGrabber.h"

namespace {

double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

// A mirroring component that only tells the screen size; pictures are fed by hand.
class SizeOnlyComponent final : public IMirroringComponent {
public:
    SizeOnlyComponent(int w, int h) : m_w(w), m_h(h) {}
    int screenWidth() const override { return m_w; }
    int screenHeight() const override { return m_h; }
    int start(const std::string&, int, int, IMirroringCallback*) override { return 0; }
    bool isRoutePicked() const override { return false; }
    void pickRoute() override {}
    void stop() override {}

private:
    int m_w, m_h;
};

struct Stream {
    std::vector<uint8_t> sps, pps;
    std::vector<std::vector<uint8_t>> units;  // Annex B
};

void Append(std::vector<uint8_t>& out, std::span<const uint8_t> nal) {
    const uint8_t code[4] = {0, 0, 0, 1};
    out.insert(out.end(), code, code + 4);
    out.insert(out.end(), nal.begin(), nal.end());
}

// The mirror's stream of `frames` synthetic pictures at w × h.
Stream MirrorStream(int w, int h, int frames) {
    Stream s;
    QZAVEncoder encoder(w, h);
    encoder.setBitrate(12000);
    encoder.setFrameRate(20);
    encoder.encodeWithFrameReceiverParamsReceiver(
        [&](const std::vector<std::span<const uint8_t>>& nalus, double) {
            std::vector<uint8_t> unit;
            for (auto nal : nalus) Append(unit, nal);
            s.units.push_back(std::move(unit));
        },
        [&](std::span<const uint8_t> avcC) {
            const size_t spsLength = size_t(avcC[6]) << 8 | avcC[7];
            const size_t ppsAt = 8 + spsLength + 1;
            const size_t ppsLength = size_t(avcC[ppsAt]) << 8 | avcC[ppsAt + 1];
            Append(s.sps, avcC.subspan(8, spsLength));
            Append(s.pps, avcC.subspan(ppsAt + 2, ppsLength));
        });
    std::vector<uint8_t> bgra(size_t(w) * h * 4);
    for (int i = 0; i < frames; ++i) {
        media::SyntheticScreen::Draw(w, h, uint64_t(i), bgra.data(), 2, 0);
        encoder.encodeFrameLengthForceKeyFrame(bgra.data(), bgra.size(), false);
    }
    return s;
}

void CaptureRows(int screenW, int screenH, int frames) {
    QZScreenCapture source(std::make_unique<SizeOnlyComponent>(screenW, screenH), false);
    const int prefW = source.airplayReceiver().prefectWidth();
    const int prefH = source.airplayReceiver().prefectHeight();
    const Stream mirror = MirrorStream(prefW, prefH, 60);
    QZVideoDecoder& decoder = source.videoDecoder();
    decoder.setSpsDataSPSLengthPpsDataPpsLength(mirror.sps.data(), int(mirror.sps.size()),
                                                mirror.pps.data(), int(mirror.pps.size()));
    for (int quality : {2, 3}) {
        source.setQuality(quality);
        const int w = source.width();
        const int h = source.height();
        std::vector<char> shot(size_t(w) * h * 4);
        QZAVEncoder encoder(w, h);
        encoder.setBitrate(2048);
        encoder.setFrameRate(30);
        encoder.encodeWithFrameReceiverParamsReceiver(
            [](const std::vector<std::span<const uint8_t>>&, double) {},
            [](std::span<const uint8_t>) {});
        std::vector<double> cpu;
        for (int i = 0; i < frames; ++i) {
            const auto& unit = mirror.units[size_t(i) % mirror.units.size()];
            decoder.setFrameLength(unit.data(), int(unit.size()));
            const double t0 = ThreadCpuMs();
            const int got = source.getScreenShotBufferSize(shot.data(), int(shot.size()));
            encoder.encodeFrameLengthForceKeyFrame(reinterpret_cast<const uint8_t*>(shot.data()),
                                                   shot.size(), false);
            if (got > 0 && i > 0) cpu.push_back(ThreadCpuMs() - t0);  // the first opens x264
        }
        const double p50 = Percentile(cpu, 0.5), p99 = Percentile(cpu, 0.99);
        std::printf(
            "screen %4dx%-4d quality %d capture %4dx%-4d  p50 %6.2f ms  p99 %6.2f ms  "
            "of period: 20 fps %5.1f%%  16 fps %5.1f%%  10 fps %5.1f%%  (goal < 25%% at 20 fps: "
            "%s)\n",
            screenW, screenH, quality, w, h, p50, p99, p50 / 50 * 100, p50 / 62.5 * 100,
            p50 / 100 * 100, p50 / 50 < 0.25 ? "met" : "MISSED");
    }
}

// Runs a command; wall seconds and the children's CPU seconds, or negative on failure.
std::pair<double, double> RunTimed(const std::string& command) {
    rusage before{}, after{};
    getrusage(RUSAGE_CHILDREN, &before);
    const auto t0 = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    getrusage(RUSAGE_CHILDREN, &after);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    const double cpu = seconds(after.ru_utime) - seconds(before.ru_utime) +
                       seconds(after.ru_stime) - seconds(before.ru_stime);
    if (status != 0) return {-1, -1};
    return {wall, cpu};
}

void EncoderBesideX264(int w, int h, int frames) {
    std::vector<std::vector<uint8_t>> images;
    const std::string path = "/tmp/screenvideo-bench-" + std::to_string(getpid()) + ".yuv";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return;
    SwsContext* sws = sws_getContext(w, h, AV_PIX_FMT_BGRA, w, h, AV_PIX_FMT_YUV420P,
                                     SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
    std::vector<uint8_t> yuv(size_t(w) * h * 3 / 2);
    for (int i = 0; i < frames; ++i) {
        images.emplace_back(size_t(w) * h * 4);
        media::SyntheticScreen::Draw(w, h, uint64_t(i), images.back().data(), 2, 0);
        const uint8_t* src[1] = {images.back().data()};
        const int srcStride[1] = {w * 4};
        uint8_t* dst[3] = {yuv.data(), yuv.data() + w * h, yuv.data() + w * h * 5 / 4};
        const int dstStride[3] = {w, w / 2, w / 2};
        sws_scale(sws, src, srcStride, 0, h, dst, dstStride);
        std::fwrite(yuv.data(), 1, yuv.size(), file);
    }
    sws_freeContext(sws);
    std::fclose(file);

    QZAVEncoder encoder(w, h);
    encoder.setBitrate(2048);
    encoder.setFrameRate(30);
    size_t bytes = 0;
    encoder.encodeWithFrameReceiverParamsReceiver(
        [&](const std::vector<std::span<const uint8_t>>& nalus, double) {
            for (auto nal : nalus) bytes += nal.size() + 4;
        },
        [](std::span<const uint8_t>) {});
    const double c0 = ThreadCpuMs();
    const auto t0 = std::chrono::steady_clock::now();
    for (const auto& image : images)
        encoder.encodeFrameLengthForceKeyFrame(image.data(), image.size(), false);
    const double ours =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double oursCpu = (ThreadCpuMs() - c0) / 1e3;

    char command[512];
    std::snprintf(command, sizeof command,
                  "x264 --quiet --preset %s --tune zerolatency --threads 1 --bitrate 2048 "
                  "--vbv-maxrate 2048 --vbv-bufsize %d --keyint 30 --fps 30 --input-csp i420 "
                  "--input-res %dx%d -o /dev/null %s 2>/dev/null",
                  QZAVEncoder::kPreset, 2048 * QZAVEncoder::kRateBufferFrames / 30, w, h,
                  path.c_str());
    const auto [wall, cpu] = RunTimed(command);
    std::remove(path.c_str());
    if (wall < 0) {
        std::printf("encode %4dx%-4d: x264 command line not available\n", w, h);
        return;
    }
    std::printf(
        "encode %4dx%-4d %d frames: ours %7.1f fps (cpu %.3f s, %zu bytes)  x264 CLI %7.1f fps "
        "(cpu %.3f s)  speed ratio ours/x264 %.2f (goal >= 0.90: %s)\n",
        w, h, frames, frames / ours, oursCpu, bytes, frames / wall, cpu, wall / ours,
        wall / ours >= 0.9 ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 120;
    for (auto [w, h] : {std::pair{1024, 768}, std::pair{1920, 1080}}) CaptureRows(w, h, frames);
    for (auto [w, h] : {std::pair{1024, 768}, std::pair{1920, 1080}})
        EncoderBesideX264(w, h, frames);
    return 0;
}
