#include "tests/Cloud/PhotoFolderFixture.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <vector>

#include "Library/LibScreenVideo/Mp4Recorder.h"
#include "Platform/Foundation/Image.h"
#include "Platform/Graphics/ImageIO.h"
#include "tests/support/H264TestStream.h"

namespace photofixture {

namespace {

constexpr int kMovieWidth = 64, kMovieHeight = 48, kMovieFps = 10, kMovieFrames = 10;

// The recorder splits units at four-byte start codes, as the screen encoder writes them;
// libx264 starts the units after the first of a picture with three bytes.
std::vector<uint8_t> fourByteStartCodes(const std::vector<uint8_t>& in) {
    std::vector<uint8_t> out;
    out.reserve(in.size() + in.size() / 16);
    for (size_t i = 0; i < in.size(); ++i) {
        const bool shortCode = i + 2 < in.size() && in[i] == 0 && in[i + 1] == 0 &&
                               in[i + 2] == 1 && (i == 0 || in[i - 1] != 0);
        if (shortCode) out.push_back(0);
        out.push_back(in[i]);
    }
    return out;
}

std::vector<uint8_t> encodeH264() {
    const testmedia::H264Shape shape{kMovieWidth, kMovieHeight, kMovieFps, kMovieFrames,
                                     kMovieFrames / 2};
    return fourByteStartCodes(testmedia::EncodeH264(shape, [](AVFrame* frame, int i) {
        for (int y = 0; y < kMovieHeight; ++y)
            for (int x = 0; x < kMovieWidth; ++x)
                frame->data[0][y * frame->linesize[0] + x] =
                    static_cast<uint8_t>(60 + 2 * x + y + 4 * i);
        for (int y = 0; y < kMovieHeight / 2; ++y) {
            std::memset(frame->data[1] + y * frame->linesize[1], 170, kMovieWidth / 2);
            std::memset(frame->data[2] + y * frame->linesize[2], 100, kMovieWidth / 2);
        }
    }));
}

}  // namespace

bool writePicture(const std::string& path, int w, int h, uint32_t rgb, Codec codec) {
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int y = 0; y < h; ++y) {
        const bool band = y > h * 2 / 5 && y < h * 3 / 5;
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(w) + x) * 4];
            for (int c = 0; c < 3; ++c) {
                const int value = static_cast<int>((rgb >> (16 - 8 * c)) & 0xFF);
                p[c] = static_cast<uint8_t>(band ? (value + 255) / 2 : value);
            }
            p[3] = 255;
        }
    }
    auto image = UIImage::imageWithCGImage(
        CGImage::createWithBytes(pixels.data(), static_cast<size_t>(w), static_cast<size_t>(h),
                                 static_cast<size_t>(w) * 4, PixelFormat::RGBA8888));
    const fnd::Data data = codec == Codec::Png ? UIImagePNGRepresentation(image.get())
                                               : UIImageJPEGRepresentation(image.get(), 0.9);
    return !data.empty() && data.writeToFileAtomically(path);
}

bool writeNoise(const std::string& path, int w, int h) {
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    uint32_t state = 0x2545F491;
    for (uint8_t& byte : pixels) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<uint8_t>(state);
    }
    auto image = UIImage::imageWithCGImage(
        CGImage::createWithBytes(pixels.data(), static_cast<size_t>(w), static_cast<size_t>(h),
                                 static_cast<size_t>(w) * 4, PixelFormat::RGBA8888));
    const fnd::Data data = UIImagePNGRepresentation(image.get());
    return !data.empty() && data.writeToFileAtomically(path);
}

bool writeMovie(const std::string& path) {
    const std::vector<uint8_t> h264 = encodeH264();
    if (h264.empty()) return false;
    ESCMp4v2RecordTool tool;
    return tool.startRecordWithFilePathWidthHeightFrameRateAudioFormatAudioSampleRateAudioChannelAudioBitsPerSample(
               path, kMovieWidth, kMovieHeight, kMovieFps, 0, 0, 0, 0) &&
           tool.addVideoData(h264) && tool.stopRecord();
}

void age(const std::string& path, int ageSeconds) {
    static const auto reference = std::filesystem::file_time_type::clock::now();
    std::filesystem::last_write_time(path, reference - std::chrono::seconds(ageSeconds));
}

}  // namespace photofixture
