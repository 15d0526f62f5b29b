#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "Library/LibVoIP2/ColorSpace.h"
#include "Library/LibVoIP2/ColorSpaceConverter.h"
#include "Library/LibVoIP2/Modules/VideoModules.h"
#include "tests/LibVoIP2/TestVideoEncoder.h"

namespace {

using namespace VoIP2;
using namespace VoIP2::fourcc;
using voip2test::EncodedFrame;
using voip2test::MakeI420;
using voip2test::TestVideoEncoder;

// Keeps the last picture it was given and counts them.
class PictureSink : public IVoIPSink {
public:
    void PutFrame(const uint8_t* frame, int32_t length, const uint8_t* info,
                  int32_t infoLength) override {
        ++count;
        last.assign(frame, frame + length);
        lastInfoLength = infoLength;
        ReadFrameInfo(info, infoLength, lastInfo);
    }
    int count = 0;
    std::vector<uint8_t> last;
    int32_t lastInfoLength = 0;
    VIDEO_FRAME_INFO lastInfo{};
};

ModulePtr<IVideoDecoderModule> MakeDecoder(int w, int h, uint32_t code,
                                           const std::vector<uint8_t>& setup = {}) {
    IVideoDecoderModule* raw = nullptr;
    EXPECT_EQ(IMPEG4DecoderModule::Create(w, h, code, setup.empty() ? nullptr : setup.data(),
                                          int32_t(setup.size()), &raw),
              kVoIPOk);
    return ModulePtr<IVideoDecoderModule>(raw);
}

void Feed(IVideoDecoderModule& decoder, const EncodedFrame& frame, int keyFlag) {
    const KEYED_FRAME_INFO info{keyFlag, 0};
    decoder.GetSink()->PutFrame(frame.bytes.data(), int32_t(frame.bytes.size()), InfoBytes(info),
                                sizeof info);
}

// Mean and worst absolute difference of two equally sized byte ranges.
struct Difference {
    double mean;
    int worst;
};
Difference Compare(const uint8_t* a, const uint8_t* b, size_t n) {
    double sum = 0;
    int worst = 0;
    for (size_t i = 0; i < n; ++i) {
        const int d = std::abs(int(a[i]) - int(b[i]));
        sum += d;
        worst = std::max(worst, d);
    }
    return {sum / double(n), worst};
}

TEST(VideoDecoderModule, CreateAnswersPerFormatAndSize) {
    struct Case {
        const char* name;
        int32_t w, h;
        uint32_t code;
        int32_t setupLength;
        int32_t expected;
    };
    const uint8_t setup[4] = {};
    const Case cases[] = {
        {"H264", 64, 48, MakeFourCC("H264"), 0, kVoIPOk},
        {"AVC1", 64, 48, MakeFourCC("AVC1"), 0, kVoIPOk},
        {"DX50 opens H.264", 64, 48, MakeFourCC("DX50"), 0, kVoIPOk},
        {"MJPG", 64, 48, MakeFourCC("MJPG"), 0, kVoIPOk},
        {"XVID", 64, 48, MakeFourCC("XVID"), 0, kVoIPOk},
        {"SVQ3 has no decoder", 64, 48, MakeFourCC("SVQ3"), 0, kVoIPRefused},
        {"unknown code", 64, 48, MakeFourCC("ABCD"), 0, kVoIPRefused},
        {"zero width", 0, 48, MakeFourCC("H264"), 0, kVoIPRefused},
        {"odd sides rounded up", 63, 47, MakeFourCC("H264"), 0, kVoIPOk},
        {"negative height", 64, -48, MakeFourCC("H264"), 0, kVoIPRefused},
        {"too large", kMaxPictureDimension + 2, 48, MakeFourCC("H264"), 0, kVoIPRefused},
        {"negative set-up length", 64, 48, MakeFourCC("H264"), -1, kVoIPRefused},
    };
    for (const Case& c : cases) {
        IVideoDecoderModule* module = reinterpret_cast<IVideoDecoderModule*>(0x1);
        EXPECT_EQ(IMPEG4DecoderModule::Create(c.w, c.h, c.code, setup, c.setupLength, &module),
                  c.expected)
            << c.name;
        if (c.expected == kVoIPOk) {
            ASSERT_NE(module, nullptr);
            EXPECT_EQ(module->GetColorSpace(), kI420);
            EXPECT_EQ(module->GetFrameSize(), (c.w + 1) / 2 * 2 * ((c.h + 1) / 2 * 2) * 3 / 2);
            module->Destroy();
        } else {
            EXPECT_EQ(module, nullptr) << c.name;
        }
    }
    EXPECT_EQ(IMPEG4DecoderModule::Create(64, 48, MakeFourCC("H264"), nullptr, 0, nullptr),
              kVoIPMissingArgument);
}

TEST(VideoDecoderModule, WaitsForTheFirstKeyFrameOnlyWhenTold) {
    TestVideoEncoder encoder(TestVideoEncoder::Kind::kH264SeparateHeaders, 64, 48);
    std::vector<EncodedFrame> frames;
    for (int i = 0; i < 3; ++i) frames.push_back(encoder.Encode(MakeI420(64, 48, i)));
    ASSERT_TRUE(frames[0].key);
    ASSERT_FALSE(frames[1].key);

    PictureSink sink;
    auto decoder = MakeDecoder(64, 48, MakeFourCC("H264"), encoder.Setup());
    decoder->SetSink(&sink);
    Feed(*decoder, frames[1], 0);  // before any key frame: dropped
    EXPECT_EQ(sink.count, 0);
    Feed(*decoder, frames[0], 1);
    EXPECT_EQ(sink.count, 1);
    Feed(*decoder, frames[1], 0);
    EXPECT_EQ(sink.count, 2);
    const AUDIO_FRAME_INFO other{5};  // information of another kind: decoded regardless
    decoder->GetSink()->PutFrame(frames[2].bytes.data(), int32_t(frames[2].bytes.size()),
                                 InfoBytes(other), sizeof other);
    EXPECT_EQ(sink.count, 3);
    EXPECT_EQ(sink.last.size(), 64u * 48 * 3 / 2);
    EXPECT_EQ(sink.lastInfoLength, 24);
    EXPECT_EQ(sink.lastInfo.stride, 64);
    EXPECT_EQ(sink.lastInfo.topDown, 1);
    EXPECT_EQ(sink.lastInfo.rectUpdate.right, 64);
    EXPECT_EQ(sink.lastInfo.rectUpdate.bottom, 48);
    EXPECT_EQ(decoder->GetDrops().beforeKeyFrame, 1u);
    EXPECT_EQ(decoder->GetDrops().undecodable, 0u);

    // Without frame information a frame is decoded even before any key frame.
    PictureSink second;
    auto fresh = MakeDecoder(64, 48, MakeFourCC("H264"), encoder.Setup());
    fresh->SetSink(&second);
    fresh->GetSink()->PutFrame(frames[0].bytes.data(), int32_t(frames[0].bytes.size()), nullptr, 0);
    EXPECT_EQ(second.count, 1);
    // Garbage decodes to nothing and leaves the module working.
    const std::vector<uint8_t> garbage(200, 0x5A);
    fresh->GetSink()->PutFrame(garbage.data(), int32_t(garbage.size()), nullptr, 0);
    fresh->GetSink()->PutFrame(frames[1].bytes.data(), int32_t(frames[1].bytes.size()), nullptr, 0);
    EXPECT_EQ(second.count, 2);
    EXPECT_EQ(fresh->GetDrops().undecodable, 1u);
    EXPECT_EQ(fresh->GetDrops().beforeKeyFrame, 0u);
}

// The renderer's chain: coded size in the decoder, visible size in the convertor, "RG32" out
// with the bytes B, G, R, 255. The set-up bytes are the caller's and vanish after Create.
TEST(VideoDecoderModule, RendererChainReproducesTheSourcePicture) {
    const int codedW = 64, codedH = 48, visibleW = 60, visibleH = 44;
    TestVideoEncoder encoder(TestVideoEncoder::Kind::kH264SeparateHeaders, codedW, codedH);
    std::vector<std::vector<uint8_t>> sources;
    std::vector<EncodedFrame> frames;
    for (int i = 0; i < 4; ++i) {
        sources.push_back(MakeI420(codedW, codedH, i));
        frames.push_back(encoder.Encode(sources.back()));
    }

    auto setup = std::make_unique<std::vector<uint8_t>>(encoder.Setup());
    auto decoder = MakeDecoder(codedW, codedH, MakeFourCC("H264"), *setup);
    std::fill(setup->begin(), setup->end(), 0xFF);
    setup.reset();
    IH264DecColorSpaceConvertorModule* rawConvertor = nullptr;
    ASSERT_EQ(IH264DecColorSpaceConvertorModule::Create(visibleW, visibleH, kI420, kRG32, 1,
                                                        visibleW * 4, &rawConvertor),
              kVoIPOk);
    ModulePtr<IH264DecColorSpaceConvertorModule> convertor(rawConvertor);
    PictureSink sink;
    decoder->SetSink(convertor->GetSink());
    convertor->SetSink(&sink);
    for (size_t i = 0; i < frames.size(); ++i) Feed(*decoder, frames[i], frames[i].key ? 1 : 0);
    ASSERT_EQ(sink.count, 4);
    ASSERT_EQ(sink.last.size(), size_t(visibleW * 4 * visibleH));
    EXPECT_EQ(sink.lastInfo.stride, visibleW * 4);
    EXPECT_EQ(sink.lastInfo.rectUpdate.right, visibleW);
    EXPECT_EQ(sink.lastInfo.rectUpdate.bottom, visibleH);

    // The expected picture: the source converted the same way, top-left visible part.
    CColorSpaceConverter reference;
    ASSERT_EQ(reference.SetConvertion(kI420, kRG32), 1);
    std::vector<uint8_t> expected(sink.last.size());
    ASSERT_EQ(
        reference.Convert(sources.back().data(), codedW, codedW, codedH, 0, 0, expected.data(),
                          visibleW * 4, visibleW, visibleH, 0, 0, visibleW, visibleH, 0),
        1);
    const Difference d = Compare(sink.last.data(), expected.data(), expected.size());
    EXPECT_LT(d.mean, 3.0);
    EXPECT_LT(d.worst, 48);
    for (size_t i = 3; i < sink.last.size(); i += 4) ASSERT_EQ(sink.last[i], 255);
}

TEST(VideoDecoderModule, AcceptsFullRangePictures) {
    TestVideoEncoder encoder(TestVideoEncoder::Kind::kMjpeg, 32, 32);
    const std::vector<uint8_t> source = MakeI420(32, 32, 1);
    const EncodedFrame frame = encoder.Encode(source);
    PictureSink sink;
    auto decoder = MakeDecoder(32, 32, MakeFourCC("MJPG"));
    decoder->SetSink(&sink);
    Feed(*decoder, frame, 1);
    ASSERT_EQ(sink.count, 1);
    EXPECT_LT(Compare(sink.last.data(), source.data(), 32 * 32).mean, 3.0);
}

// A stream whose pictures differ from the module's size is copied where the two overlap and
// never read past the decoded planes; the rest stays black.
TEST(VideoDecoderModule, PicturesOfAnotherSizeAreCopiedWhereTheyOverlap) {
    struct Case {
        int streamW, streamH;
    };
    for (const Case c : {Case{32, 32}, Case{96, 80}}) {
        TestVideoEncoder encoder(TestVideoEncoder::Kind::kH264InBandHeaders, c.streamW, c.streamH);
        const std::vector<uint8_t> source = MakeI420(c.streamW, c.streamH, 0);
        const EncodedFrame frame = encoder.Encode(source);
        PictureSink sink;
        auto decoder = MakeDecoder(64, 64, MakeFourCC("H264"));
        decoder->SetSink(&sink);
        Feed(*decoder, frame, 1);
        ASSERT_EQ(sink.count, 1) << c.streamW;
        const int overlapW = std::min(64, c.streamW), overlapH = std::min(64, c.streamH);
        for (int row = 0; row < overlapH; ++row) {
            EXPECT_LT(Compare(&sink.last[row * 64], &source[row * c.streamW], overlapW).mean, 4.0);
        }
        if (c.streamW < 64) {
            EXPECT_EQ(sink.last[63], 16);
            EXPECT_EQ(sink.last[63 * 64], 16);
        }
    }
}

TEST(VideoDecoderModule, CreateAndDestroyFromSeveralThreads) {
    TestVideoEncoder encoder(TestVideoEncoder::Kind::kH264SeparateHeaders, 32, 32);
    const std::vector<uint8_t> setup = encoder.Setup();
    std::vector<std::thread> threads;
    std::atomic<int> created{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 8; ++i) {
                IVideoDecoderModule* module = nullptr;
                if (IMPEG4DecoderModule::Create(32, 32, MakeFourCC("H264"), setup.data(),
                                                int32_t(setup.size()), &module) == kVoIPOk) {
                    ++created;
                    module->Destroy();
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(created.load(), 32);
}

TEST(ColorSpaceConvertorModule, CreateRefusesWhatItCannotConvert) {
    struct Case {
        const char* name;
        int32_t w, h;
        uint32_t src, dst;
        int32_t stride;
        int32_t expected;
    };
    const Case cases[] = {
        {"renderer's pair", 60, 44, kI420, kRG32, 240, kVoIPOk},
        {"padded stride", 60, 44, kI420, kRG32, 256, kVoIPOk},
        {"pair not listed", 60, 44, kI420, kARGB, 240, kVoIPRefused},
        {"depth change", 60, 44, kRG32, kRG24, 180, kVoIPRefused},
        {"stride too short", 60, 44, kI420, kRG32, 236, kVoIPRefused},
        {"odd planar width", 5, 4, kRG32, kI420, 8, kVoIPRefused},
        {"zero height", 60, 0, kI420, kRG32, 240, kVoIPRefused},
        {"too large", kMaxPictureDimension + 1, 4, kI420, kRG32, 65540, kVoIPRefused},
    };
    for (const Case& c : cases) {
        IH264DecColorSpaceConvertorModule* module = nullptr;
        EXPECT_EQ(
            IH264DecColorSpaceConvertorModule::Create(c.w, c.h, c.src, c.dst, 1, c.stride, &module),
            c.expected)
            << c.name;
        if (module != nullptr) module->Destroy();
    }
}

TEST(ColorSpaceConvertorModule, ConvertsOnlyPicturesThatCoverIt) {
    IH264DecColorSpaceConvertorModule* raw = nullptr;
    ASSERT_EQ(IH264DecColorSpaceConvertorModule::Create(4, 4, kI420, kRG32, 0, 16, &raw), kVoIPOk);
    ModulePtr<IH264DecColorSpaceConvertorModule> convertor(raw);
    std::vector<uint8_t> picture(6 * 4 * 3 / 2, 128);
    for (int row = 0; row < 4; ++row) std::fill_n(&picture[row * 6], 6, uint8_t(16 + 60 * row));
    const VIDEO_FRAME_INFO good{6, 1, {0, 0, 6, 4}};
    convertor->GetSink()->PutFrame(picture.data(), int32_t(picture.size()), InfoBytes(good), 24);

    PictureSink sink;
    convertor->SetSink(&sink);
    struct Case {
        const char* name;
        VIDEO_FRAME_INFO info;
        int32_t infoLength, length;
    };
    const int32_t size = int32_t(picture.size());
    const Case bad[] = {
        {"no information", good, 0, size},
        {"keyed information", good, 8, size},
        {"not at the origin", {6, 1, {2, 0, 6, 4}}, 24, size},
        {"narrower than the module", {6, 1, {0, 0, 3, 4}}, 24, size},
        {"shorter than the module", {6, 1, {0, 0, 6, 2}}, 24, size},
        {"bytes missing", good, 24, size - 1},
        {"stride below width", {4, 1, {0, 0, 6, 4}}, 24, size},
        {"odd planar height", {6, 1, {0, 0, 6, 5}}, 24, size},
    };
    for (const Case& c : bad) {
        convertor->GetSink()->PutFrame(picture.data(), c.length,
                                       c.infoLength ? InfoBytes(c.info) : nullptr, c.infoLength);
        EXPECT_EQ(sink.count, 0) << c.name;
    }
    convertor->GetSink()->PutFrame(picture.data(), size, InfoBytes(good), 24);
    ASSERT_EQ(sink.count, 1);
    EXPECT_EQ(sink.last.size(), 64u);
    EXPECT_EQ(sink.lastInfo.stride, 16);
    EXPECT_EQ(sink.lastInfo.topDown, 0);
    EXPECT_EQ(sink.lastInfo.rectUpdate.right, 4);
    // Bottom-up output: the source's first (darkest) row is the last in memory.
    EXPECT_EQ(sink.last[3 * 16], 0);
    EXPECT_GT(sink.last[0], 100);

    // An odd size: the last column and row of a planar source are not converted; they stay 0.
    IH264DecColorSpaceConvertorModule* rawOdd = nullptr;
    ASSERT_EQ(IH264DecColorSpaceConvertorModule::Create(3, 3, kI420, kRG32, 1, 12, &rawOdd),
              kVoIPOk);
    ModulePtr<IH264DecColorSpaceConvertorModule> odd(rawOdd);
    PictureSink oddSink;
    odd->SetSink(&oddSink);
    odd->GetSink()->PutFrame(picture.data(), size, InfoBytes(good), 24);
    ASSERT_EQ(oddSink.count, 1);
    EXPECT_EQ(oddSink.last[1 * 12 + 1 * 4 + 3], 255);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(oddSink.last[i * 12 + 2 * 4 + 3], 0);
        EXPECT_EQ(oddSink.last[2 * 12 + i * 4 + 3], 0);
    }
}

}  // namespace
