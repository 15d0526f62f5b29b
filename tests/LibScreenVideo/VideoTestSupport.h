// Helpers for the video tests: Annex B framing of the encoder's output, a decoder delegate
// that turns every decoded picture into packed pixels, PSNR, and the synthetic screen's frame
// as a capture of a given size sees it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include "Library/LibScreenVideo/H264Decoder.h"
#include "Library/LibScreenVideo/H264Syntax.h"
#include "Platform/Media/ScreenGrabber.h"

namespace videotest {

inline void AppendWithStartCode(std::vector<uint8_t>& out, std::span<const uint8_t> nal) {
    const uint8_t code[4] = {0, 0, 0, 1};
    out.insert(out.end(), code, code + 4);
    out.insert(out.end(), nal.begin(), nal.end());
}

inline std::vector<uint8_t> AccessUnit(const std::vector<std::span<const uint8_t>>& nalus) {
    std::vector<uint8_t> out;
    for (auto nal : nalus) AppendWithStartCode(out, nal);
    return out;
}

// Feeds an avcC record's SPS and PPS, each behind a start code, to a decoder.
inline void GiveParameters(QZVideoDecoder& decoder, std::span<const uint8_t> avcC) {
    avcCHeader header(avcC.data(), int(avcC.size()));
    std::vector<uint8_t> sps, pps;
    AppendWithStartCode(sps, header.sps()->Bytes());
    AppendWithStartCode(pps, header.pps()->Bytes());
    decoder.setSpsDataSPSLengthPpsDataPpsLength(sps.data(), int(sps.size()), pps.data(),
                                                int(pps.size()));
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // packed 4 bytes a pixel in the requested order
};

// Keeps every decoded picture converted to the chosen packed format.
class PictureCollector final : public QZVideoDecoderDelegate {
public:
    explicit PictureCollector(AVPixelFormat format = AV_PIX_FMT_RGBA) : m_format(format) {}
    void QZVideoDecoderDecoderSucceedWithAVFrame(QZVideoDecoder*, AVFrame* frame) override {
        Picture p;
        p.width = frame->width;
        p.height = frame->height;
        p.pixels.resize(size_t(p.width) * size_t(p.height) * 4);
        SwsContext* sws =
            sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                           frame->height, m_format, SWS_BILINEAR, nullptr, nullptr, nullptr);
        uint8_t* dst[1] = {p.pixels.data()};
        const int stride[1] = {p.width * 4};
        sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, stride);
        sws_freeContext(sws);
        pictures.push_back(std::move(p));
    }
    void QZVideoDecoderDecoderFailed(QZVideoDecoder*, int32_t status) override {
        failures.push_back(status);
    }
    std::vector<Picture> pictures;
    std::vector<int32_t> failures;

private:
    AVPixelFormat m_format;
};

// PSNR of the colour bytes (alpha ignored) of two packed pictures of one size.
inline double Psnr(std::span<const uint8_t> a, std::span<const uint8_t> b) {
    if (a.size() != b.size() || a.empty()) return 0;
    double sum = 0;
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        if (i % 4 == 3) continue;
        const double d = double(a[i]) - double(b[i]);
        sum += d * d;
        ++n;
    }
    if (sum == 0) return 99;
    return 10 * std::log10(255.0 * 255.0 / (sum / double(n)));
}

// The synthetic screen's frame `index` scaled to the capture's size, as the capture sees it.
inline std::vector<uint8_t> SyntheticSourcePicture(uint32_t index, int screenWidth,
                                                   int screenHeight, int width, int height) {
    std::vector<uint8_t> full(size_t(screenWidth) * screenHeight * 4);
    media::SyntheticScreen::Draw(screenWidth, screenHeight, index, full.data(), 0, 2);
    std::vector<uint8_t> scaled(size_t(width) * height * 4);
    SwsContext* sws = sws_getContext(screenWidth, screenHeight, AV_PIX_FMT_RGBA, width, height,
                                     AV_PIX_FMT_RGBA, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
    const uint8_t* src[1] = {full.data()};
    const int srcStride[1] = {screenWidth * 4};
    uint8_t* dst[1] = {scaled.data()};
    const int dstStride[1] = {width * 4};
    sws_scale(sws, src, srcStride, 0, screenHeight, dst, dstStride);
    sws_freeContext(sws);
    return scaled;
}

// Every viewer's last pictures have the capture's size and match the synthetic frame they
// show (PSNR above 30 dB), and its renderer dropped nothing. Viewers are simulated students'
// screen viewers (anything with LastPictures() and RendererDrops()).
template <class Viewers>
void ExpectPicturesMatchTheSyntheticSource(const Viewers& viewers, int width, int height,
                                           double scale, int screenWidth, int screenHeight) {
    for (size_t i = 0; i < viewers.size(); ++i) {
        const auto pictures = viewers[i]->LastPictures();
        ASSERT_FALSE(pictures.empty());
        for (const auto& p : pictures) {
            ASSERT_EQ(p.width, width);
            ASSERT_EQ(p.height, height);
            const auto index =
                media::SyntheticScreen::ReadIndex(p.rgba.data(), width, height, width * 4, scale);
            ASSERT_TRUE(index);
            const auto source =
                SyntheticSourcePicture(*index, screenWidth, screenHeight, width, height);
            EXPECT_GT(Psnr(p.rgba, source), 30.0) << "student " << i << " frame " << *index;
        }
        EXPECT_EQ(viewers[i]->RendererDrops(), 0u);
    }
}

}  // namespace videotest
