// MP4 recording through libavformat: the frequency index table, what is written when (nothing
// before SPS and PPS, no audio before video), sync samples only at IDR pictures, the AAC set-up
// bytes, whole-file conversion, a new recording finishing the previous one, and reported
// failures. Each written file is read back with libavformat.
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Library/LibScreenVideo/Mp4Recorder.h"
#include "tests/support/H264TestStream.h"

namespace {

constexpr int kWidth = 64, kHeight = 48, kFps = 10, kFrames = 10, kGop = 5;

// An Annex B H.264 stream from libx264: in-band SPS/PPS, an IDR picture every kGop frames.
std::vector<uint8_t> EncodeH264() {
    return testmedia::EncodeH264({kWidth, kHeight, kFps, kFrames, kGop}, [](AVFrame* frame, int i) {
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x)
                frame->data[0][y * frame->linesize[0] + x] = static_cast<uint8_t>(x + y + 3 * i);
        }
        for (int p = 1; p < 3; ++p) {
            for (int y = 0; y < kHeight / 2; ++y)
                std::memset(frame->data[p] + y * frame->linesize[p], 128, kWidth / 2);
        }
    });
}

// 7-byte ADTS header (LC, 44100 Hz, stereo) and a payload; the muxer does not decode it.
std::vector<uint8_t> AdtsFrame(size_t payload) {
    const size_t total = payload + 7;
    std::vector<uint8_t> frame = {0xFF,
                                  0xF1,
                                  0x50,
                                  static_cast<uint8_t>(0x80 | (total >> 11)),
                                  static_cast<uint8_t>(total >> 3),
                                  static_cast<uint8_t>(((total & 7) << 5) | 0x1F),
                                  0xFC};
    frame.resize(total, 0x21);
    return frame;
}

struct FileSummary {
    bool readable = false;
    int videoStream = -1, audioStream = -1;
    int videoPackets = 0, videoKeys = 0, audioPackets = 0;
    int width = 0, height = 0;
    std::vector<uint8_t> audioConfig;
};

FileSummary Read(const std::string& path) {
    FileSummary out;
    AVFormatContext* file = nullptr;
    if (avformat_open_input(&file, path.c_str(), nullptr, nullptr) < 0) return out;
    if (avformat_find_stream_info(file, nullptr) < 0) {
        avformat_close_input(&file);
        return out;
    }
    out.readable = true;
    for (unsigned i = 0; i < file->nb_streams; ++i) {
        const AVCodecParameters* par = file->streams[i]->codecpar;
        if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
            out.videoStream = static_cast<int>(i);
            out.width = par->width;
            out.height = par->height;
        } else if (par->codec_type == AVMEDIA_TYPE_AUDIO) {
            out.audioStream = static_cast<int>(i);
            out.audioConfig.assign(par->extradata, par->extradata + par->extradata_size);
        }
    }
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(file, packet) >= 0) {
        if (packet->stream_index == out.videoStream) {
            ++out.videoPackets;
            if (packet->flags & AV_PKT_FLAG_KEY) ++out.videoKeys;
        } else if (packet->stream_index == out.audioStream) {
            ++out.audioPackets;
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&file);
    return out;
}

// Start-code NAL units of a stream, by type.
int CountNals(const std::vector<uint8_t>& s, int type) {
    int count = 0;
    for (size_t i = 0; i + 4 < s.size(); ++i) {
        if (s[i] == 0 && s[i + 1] == 0 && s[i + 2] == 0 && s[i + 3] == 1 &&
            (s[i + 4] & 0x1F) == type)
            ++count;
    }
    return count;
}

class Mp4RecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("mp4rec-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        h264 = EncodeH264();
        ASSERT_FALSE(h264.empty());
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Path(const char* name) { return (dir / name).string(); }

    std::filesystem::path dir;
    std::vector<uint8_t> h264;
};

}  // namespace

TEST(Mp4Recorder, FrequencyIndexOfASampleRate) {
    const std::pair<unsigned, int> cases[] = {{96000, 0}, {48000, 3}, {44100, 4},  {32000, 5},
                                              {22050, 7}, {12000, 8}, {11025, 10}, {8000, 11}};
    for (const auto& [rate, index] : cases) EXPECT_EQ(GetSRIndex(rate), index) << rate;
}

TEST_F(Mp4RecorderTest, WritesVideoAndAudioWithSyncSamplesOnlyAtIdrPictures) {
    ESCMp4v2RecordTool tool;
    ASSERT_TRUE(
        tool.startRecordWithFilePathWidthHeightFrameRateAudioFormatAudioSampleRateAudioChannelAudioBitsPerSample(
            Path("a.mp4"), kWidth, kHeight, kFps, kMp4AudioAAC, 44100, 2, 16));
    // A slice before any SPS and PPS is consumed without output; audio waits for video.
    const std::vector<uint8_t> lonelySlice = {0, 0, 0, 1, 0x41, 0x9A, 0x02};
    EXPECT_EQ(tool.mp4Encoder()->WriteVideoTrack(lonelySlice.data(), 7), 7);
    EXPECT_FALSE(tool.mp4Encoder()->VideoWritten());
    EXPECT_FALSE(tool.addAudioData(AdtsFrame(100)));
    EXPECT_TRUE(tool.addVideoData(h264));
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(tool.addAudioData(AdtsFrame(100 + i)));
    EXPECT_FALSE(tool.addAudioData(AdtsFrame(0)));  // only a header: nothing to write
    ASSERT_TRUE(tool.stopRecord());

    const FileSummary file = Read(Path("a.mp4"));
    ASSERT_TRUE(file.readable);
    EXPECT_EQ(file.width, kWidth);
    EXPECT_EQ(file.height, kHeight);
    EXPECT_EQ(file.videoPackets, CountNals(h264, 5) + CountNals(h264, 1));
    EXPECT_EQ(file.videoKeys, CountNals(h264, 5));
    EXPECT_LT(file.videoKeys, file.videoPackets);
    EXPECT_EQ(file.audioPackets, 4);
    EXPECT_EQ(file.audioConfig, (std::vector<uint8_t>{0x12, 0x10}));
}

TEST_F(Mp4RecorderTest, ANewRecordingFinishesThePreviousOne) {
    ESCMp4v2RecordTool tool;
    ASSERT_TRUE(
        tool.startRecordWithFilePathWidthHeightFrameRateAudioFormatAudioSampleRateAudioChannelAudioBitsPerSample(
            Path("first.mp4"), kWidth, kHeight, kFps, 0, 0, 0, 0));
    ASSERT_TRUE(tool.addVideoData(h264));
    ASSERT_TRUE(
        tool.startRecordWithFilePathWidthHeightFrameRateAudioFormatAudioSampleRateAudioChannelAudioBitsPerSample(
            Path("second.mp4"), kWidth, kHeight, kFps, 0, 0, 0, 0));
    const FileSummary first = Read(Path("first.mp4"));
    EXPECT_TRUE(first.readable);
    EXPECT_GT(first.videoPackets, 0);
    EXPECT_EQ(tool.fileName(), Path("second.mp4"));
}

TEST_F(Mp4RecorderTest, WholeFilesConvertAndFailuresAreReported) {
    {
        std::ofstream out(Path("in.h264"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(h264.data()),
                  static_cast<std::streamsize>(h264.size()));
        std::ofstream aac(Path("in.aac"), std::ios::binary);
        for (int i = 0; i < 5; ++i) {
            const auto frame = AdtsFrame(60 + i);
            aac.write(reinterpret_cast<const char*>(frame.data()),
                      static_cast<std::streamsize>(frame.size()));
        }
    }
    EXPECT_TRUE(ESCMp4v2RecordTool::H264ToMp4WithH264FilePathMp4FilePathWidthHeightFrameRate(
        Path("in.h264"), Path("video.mp4"), kWidth, kHeight, kFps));
    EXPECT_EQ(Read(Path("video.mp4")).videoKeys, CountNals(h264, 5));
    EXPECT_TRUE(
        ESCMp4v2RecordTool::
            H264AndAACToMp4WithH264FilePathAacFilePathMp4FilePathWidthHeightFrameRateAudioSampleRateAudioChannelAudioBitsPerSample(
                Path("in.h264"), Path("in.aac"), Path("both.mp4"), kWidth, kHeight, kFps, 44100, 2,
                16));
    EXPECT_EQ(Read(Path("both.mp4")).audioPackets, 5);

    EXPECT_FALSE(ESCMp4v2RecordTool::H264ToMp4WithH264FilePathMp4FilePathWidthHeightFrameRate(
        Path("missing.h264"), Path("none.mp4"), kWidth, kHeight, kFps));
    ESCMp4v2RecordTool tool;
    EXPECT_FALSE(
        tool.startRecordWithFilePathWidthHeightFrameRateAudioFormatAudioSampleRateAudioChannelAudioBitsPerSample(
            Path("no/such/folder/x.mp4"), kWidth, kHeight, kFps, 0, 0, 0, 0));
    EXPECT_FALSE(tool.addVideoData(h264));
}
