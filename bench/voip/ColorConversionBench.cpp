// YUV 4:2:0 to 32-bit RGB, the renderer's per-picture conversion: our converter (I420 to "RG32",
// bytes B, G, R, 255) beside libswscale (YUV420P to BGRA, the same byte order, fast bilinear,
// same size) and libyuv (I420 to its "ARGB", the same byte order) in the same run. Prints
// milliseconds per picture for each (thread CPU time, best of several rounds), our ratio to
// each and the largest channel difference of each output from ours, so that every size shows
// which of the three is fastest and what taking another's output would change.
//
//   build/bench/voip/voip_colorspace_bench [rounds=7]
#include <libyuv/convert_argb.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "Library/LibVoIP2/ColorSpace.h"
#include "Library/LibVoIP2/ColorSpaceConverter.h"

extern "C" {
#include <libswscale/swscale.h>
}

namespace {

using namespace VoIP2;

double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

std::vector<uint8_t> TestPicture(int w, int h) {
    std::vector<uint8_t> pic(size_t(ColorSpaceGetBitmapSizeByDim(fourcc::kI420, w, h)));
    uint32_t seed = 12345;
    for (size_t i = 0; i < pic.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        // Mostly smooth with some noise, like a desktop picture.
        pic[i] = uint8_t((i % 251) + ((seed >> 24) & 15));
    }
    return pic;
}

int LargestChannelDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        if (i % 4 != 3) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    }
    return worst;
}

template <class Body>
double BestMsPerPicture(int rounds, int iterations, Body body) {
    double best = 1e9;
    for (int r = 0; r < rounds; ++r) {
        const double start = ThreadSeconds();
        for (int i = 0; i < iterations; ++i) body();
        best = std::min(best, (ThreadSeconds() - start) * 1000.0 / iterations);
    }
    return best;
}

bool Run(int w, int h, int rounds) {
    const std::vector<uint8_t> src = TestPicture(w, h);
    std::vector<uint8_t> ours(size_t(w) * h * 4), theirs(ours.size()), yuv(ours.size());

    CColorSpaceConverter converter;
    if (!converter.SetConvertion(fourcc::kI420, fourcc::kRG32)) return false;
    auto convertOurs = [&] {
        converter.Convert(src.data(), w, w, h, 0, 0, ours.data(), w * 4, w, h, 0, 0, w, h, 0);
    };

    SwsContext* sws = sws_getContext(w, h, AV_PIX_FMT_YUV420P, w, h, AV_PIX_FMT_BGRA,
                                     SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
    if (sws == nullptr) return false;
    const uint8_t* planes[3] = {src.data(), src.data() + size_t(w) * h,
                                src.data() + size_t(w) * h * 5 / 4};
    const int strides[3] = {w, w / 2, w / 2};
    uint8_t* outPlanes[1] = {theirs.data()};
    const int outStrides[1] = {w * 4};
    auto convertTheirs = [&] { sws_scale(sws, planes, strides, 0, h, outPlanes, outStrides); };
    auto convertLibyuv = [&] {
        libyuv::I420ToARGB(planes[0], w, planes[1], w / 2, planes[2], w / 2, yuv.data(), w * 4, w,
                           h);
    };

    const int iterations = std::max(10, 40 * 1024 * 768 / (w * h));
    convertOurs();
    convertTheirs();
    convertLibyuv();
    // Alternate so that none always runs on a warmer cache or clock.
    double oursMs = 1e9, theirsMs = 1e9, libyuvMs = 1e9;
    for (int pass = 0; pass < 2; ++pass) {
        oursMs = std::min(oursMs, BestMsPerPicture(rounds, iterations, convertOurs));
        theirsMs = std::min(theirsMs, BestMsPerPicture(rounds, iterations, convertTheirs));
        libyuvMs = std::min(libyuvMs, BestMsPerPicture(rounds, iterations, convertLibyuv));
    }
    sws_freeContext(sws);
    std::printf(
        "%4dx%-4d  ours %.3f ms  libswscale %.3f ms  libyuv %.3f ms  ratio ours/libswscale %.2f "
        "(goal <= 1.00)  ours/libyuv %.2f  largest channel difference from ours: libswscale %d, "
        "libyuv %d\n",
        w, h, oursMs, theirsMs, libyuvMs, oursMs / theirsMs, oursMs / libyuvMs,
        LargestChannelDifference(ours, theirs), LargestChannelDifference(ours, yuv));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    std::printf("I420 to 32-bit B, G, R, A per picture, one thread, best of %d rounds\n", rounds);
    for (const auto& [w, h] : {std::pair{1024, 768}, std::pair{1366, 768}, std::pair{1920, 1080}}) {
        if (!Run(w, h, rounds)) return 1;
    }
    return 0;
}
