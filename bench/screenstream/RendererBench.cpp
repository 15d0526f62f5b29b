// The desktop renderer's cost per frame at 1024 x 768: full-screen JPEG records ("HJRF",
// inflate + JPEG decode + draw + report) and an H.264 stream ("HHRF", decode + I420 to RGBA
// convertor + report), both made by the simulated student. Beside them, in the same run, the
// YUV 4:2:0 to RGBA step alone: the convertor module against libswscale (YUV420P to BGRA, the
// same byte order, same size). Process CPU time, so the decoder's own threads count; best of
// several rounds. Prints milliseconds per frame, frames per second of one core and the
// convertor's ratio to libswscale.
//
//   build/bench/screenstream/screen_renderer_bench [rounds=5]
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Library/LibDeskMonitor/DesktopRenderer.h"
#include "Library/LibVoIP2/Modules/VideoModules.h"
#include "tools/student-sim/ScreenRecordMaker.h"

extern "C" {
#include <libswscale/swscale.h>
}

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kFrames = 50;

double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

template <class Body>
double BestMsPerFrame(int rounds, int frames, Body body) {
    double best = 1e9;
    for (int r = 0; r < rounds; ++r) {
        const double start = CpuSeconds();
        body();
        best = std::min(best, (CpuSeconds() - start) * 1000.0 / frames);
    }
    return best;
}

// A desktop-like picture that scrolls a little every frame, so each frame has changes.
std::vector<uint8_t> Scrolled(const std::vector<uint8_t>& base, int bytesPerPixel, int shift) {
    std::vector<uint8_t> picture(base.size());
    const size_t row = size_t(kWidth) * bytesPerPixel;
    for (int y = 0; y < kHeight; ++y) {
        const int from = (y + shift) % kHeight;
        std::copy_n(base.begin() + from * row, row, picture.begin() + y * row);
    }
    return picture;
}

struct Counter final : IDesktopRendererCallback {
    void SetScreenSize(_GdkRectangle*) override {}
    void UpdateRect(int, void*) override { ++updates; }
    void OnFullFrameReady(_GdkRectangle*) override {}
    void UpdateRectH264(int, void*) override { ++pictures; }
    long updates = 0;
    long pictures = 0;
};

void Feed(CDesktopRenderer& renderer, const std::vector<uint8_t>& record) {
    renderer.XferData(record.data(), static_cast<int>(record.size()));
}

struct Sink final : VoIP2::IVoIPSink {
    void PutFrame(const uint8_t*, int32_t, const uint8_t*, int32_t) override { ++pictures; }
    long pictures = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const auto base = simscreen::TestPicture(kWidth, kHeight, 4, 1);

    // JPEG records of quality 75, as a student's program sends full screens.
    std::vector<std::vector<uint8_t>> jpegRecords;
    std::vector<uint8_t> bgr(size_t(kWidth) * kHeight * 3);
    size_t jpegBytes = 0;
    for (int i = 0; i < kFrames; ++i) {
        const auto picture = Scrolled(base, 4, i * 4);
        for (size_t p = 0; p < size_t(kWidth) * kHeight; ++p) {
            std::copy_n(&picture[p * 4], 3, &bgr[p * 3]);
        }
        jpegRecords.push_back(
            simscreen::JpegRecord(kWidth, kHeight, {0, 0, kWidth, kHeight}, bgr, 75));
        jpegBytes += jpegRecords.back().size();
    }

    // An H.264 stream with one key frame.
    simscreen::CH264RecordMaker student;
    if (!student.Open(kWidth, kHeight, 1000)) {
        std::fprintf(stderr, "no H.264 encoder\n");
        return 1;
    }
    const auto parameters = student.ParameterRecord();
    std::vector<std::vector<uint8_t>> h264Records;
    size_t h264Bytes = 0;
    for (int i = 0; i < kFrames; ++i) {
        h264Records.push_back(student.Encode(Scrolled(base, 4, i * 4)));
        h264Bytes += h264Records.back().size();
    }

    Counter counter;
    const double jpegMs = BestMsPerFrame(rounds, kFrames, [&] {
        CDesktopRenderer renderer;
        renderer.Create();
        renderer.SetCallback(&counter);
        for (const auto& record : jpegRecords) Feed(renderer, record);
        renderer.SetCallback(nullptr);
    });
    const long jpegUpdates = counter.updates;
    const double h264Ms = BestMsPerFrame(rounds, kFrames, [&] {
        CDesktopRenderer renderer;
        renderer.Create();
        renderer.SetCallback(&counter);
        Feed(renderer, parameters);
        for (const auto& record : h264Records) Feed(renderer, record);
        renderer.SetCallback(nullptr);
    });

    // The conversion step alone: one decoded-size I420 picture to 32-bit B, G, R, 255.
    std::vector<uint8_t> i420(size_t(kWidth) * kHeight * 3 / 2);
    for (size_t i = 0; i < i420.size(); ++i) i420[i] = uint8_t(i * 7 % 251);
    VoIP2::IH264DecColorSpaceConvertorModule* convertor = nullptr;
    VoIP2::IH264DecColorSpaceConvertorModule::Create(kWidth, kHeight, VoIP2::MakeFourCC("I420"),
                                                     VoIP2::MakeFourCC("RG32"), 1, kWidth * 4,
                                                     &convertor);
    Sink sink;
    convertor->SetSink(&sink);
    const VoIP2::VIDEO_FRAME_INFO info{kWidth, 1, {0, 0, kWidth, kHeight}};
    const double oursMs = BestMsPerFrame(rounds, kFrames, [&] {
        for (int i = 0; i < kFrames; ++i) {
            convertor->GetSink()->PutFrame(i420.data(), int32_t(i420.size()),
                                           VoIP2::InfoBytes(info), sizeof info);
        }
    });
    convertor->Destroy();
    SwsContext* scale =
        sws_getContext(kWidth, kHeight, AV_PIX_FMT_YUV420P, kWidth, kHeight, AV_PIX_FMT_BGRA,
                       SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
    std::vector<uint8_t> bgra(size_t(kWidth) * kHeight * 4);
    const uint8_t* planes[3] = {i420.data(), i420.data() + kWidth * kHeight,
                                i420.data() + kWidth * kHeight * 5 / 4};
    const int strides[3] = {kWidth, kWidth / 2, kWidth / 2};
    uint8_t* out[1] = {bgra.data()};
    const int outStride[1] = {kWidth * 4};
    const double swsMs = BestMsPerFrame(rounds, kFrames, [&] {
        for (int i = 0; i < kFrames; ++i)
            sws_scale(scale, planes, strides, 0, kHeight, out, outStride);
    });
    sws_freeContext(scale);

    std::printf("renderer at %d x %d, %d frames, best of %d rounds (process CPU)\n", kWidth,
                kHeight, kFrames, rounds);
    std::printf(
        "  JPEG records  (%6zu B avg): %7.2f ms/frame  %6.1f frames/s of one core  (%ld rects)\n",
        jpegBytes / kFrames, jpegMs, 1000.0 / jpegMs, jpegUpdates);
    std::printf(
        "  H.264 records (%6zu B avg): %7.2f ms/frame  %6.1f frames/s of one core  (%ld "
        "pictures)\n",
        h264Bytes / kFrames, h264Ms, 1000.0 / h264Ms, counter.pictures);
    std::printf(
        "  I420 -> RGBA convertor: %.3f ms, libswscale: %.3f ms, ratio ours/swscale %.2f (goal <= "
        "1)\n",
        oursMs, swsMs, oursMs / swsMs);
    return 0;
}
