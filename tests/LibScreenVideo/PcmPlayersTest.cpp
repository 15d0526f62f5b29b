// The two PCM players: the six-buffer queue player against a sink the test pulls by hand,
// and the OpenAL streaming player on OpenAL Soft's null output device.
#include <AL/al.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <numeric>
#include <vector>

#include "Library/LibScreenVideo/OpenALPlayer.h"
#include "Library/LibScreenVideo/PCMDataPlayer.h"
#include "Platform/Foundation/Error.h"

namespace {

// An output device that plays only when the test pulls, and counts its starts (queue resets).
class HandPulledSink final : public media::IAudioSink {
public:
    bool Start(const media::AudioFormat& format, media::IAudioPull* pull) override {
        m_format = format;
        m_pull = pull;
        ++starts;
        return true;
    }
    void Stop() override { m_pull = nullptr; }
    // Pulls one device frame; what came out is appended to `played`.
    int PullOnce() {
        std::vector<uint8_t> frame(size_t(m_format.FrameBytes()));
        const int bytes = m_pull ? m_pull->PullPcm(frame.data(), int(frame.size())) : 0;
        played.insert(played.end(), frame.begin(), frame.begin() + std::max(bytes, 0));
        return bytes;
    }
    int starts = 0;
    std::vector<uint8_t> played;

private:
    media::AudioFormat m_format;
    media::IAudioPull* m_pull = nullptr;
};

std::vector<uint8_t> Piece(size_t bytes, uint8_t first) {
    std::vector<uint8_t> piece(bytes);
    std::iota(piece.begin(), piece.end(), first);
    return piece;
}

TEST(PCMDataPlayer, PlaysPiecesInOrderAtTheQueuesFormat) {
    HandPulledSink sink;
    PCMDataPlayer player(&sink);
    EXPECT_EQ(player.audioDescription().sampleRate, 32000);
    EXPECT_EQ(player.audioDescription().channels, 2);
    const auto a = Piece(4000, 1), b = Piece(6000, 50);  // b is cut to one buffer's 5500
    player.playLength(a.data(), int(a.size()));
    player.playLength(b.data(), int(b.size()));
    while (sink.PullOnce() > 0) {
    }
    std::vector<uint8_t> expected = a;
    expected.insert(expected.end(), b.begin(), b.begin() + PCMDataPlayer::kBufferBytes);
    EXPECT_EQ(sink.played, expected);
}

TEST(PCMDataPlayer, QueueThatRanDryIsResetBeforeTheNextPiece) {
    HandPulledSink sink;
    PCMDataPlayer player(&sink);
    const int startsAfterInit = sink.starts;
    const auto piece = Piece(1000, 0);
    player.playLength(piece.data(), int(piece.size()));  // nothing queued: reset first
    EXPECT_EQ(sink.starts, startsAfterInit + 1);
    player.playLength(piece.data(), int(piece.size()));  // one still queued: no reset
    EXPECT_EQ(sink.starts, startsAfterInit + 1);
    while (sink.PullOnce() > 0) {
    }
    EXPECT_FALSE(player.checkBufferHasUsed());
    player.playLength(piece.data(), int(piece.size()));  // every buffer came back: reset
    EXPECT_EQ(sink.starts, startsAfterInit + 2);
}

TEST(PCMDataPlayer, SeventhPieceWaitsForAPlayedBufferAndNothingIsLost) {
    HandPulledSink sink;
    PCMDataPlayer player(&sink);
    std::vector<std::vector<uint8_t>> pieces;
    for (int i = 0; i <= PCMDataPlayer::kBufferCount; ++i) {
        pieces.push_back(Piece(PCMDataPlayer::kBufferBytes, uint8_t(i * 10)));
    }
    for (int i = 0; i < PCMDataPlayer::kBufferCount; ++i) {
        player.playLength(pieces[i].data(), int(pieces[i].size()));
    }
    EXPECT_EQ(player.getNotUsedBuffer(), nullptr);
    const int starts = sink.starts;
    auto seventh = std::async(std::launch::async, [&] {
        player.playLength(pieces.back().data(), int(pieces.back().size()));
    });
    EXPECT_EQ(sink.PullOnce(), PCMDataPlayer::kBufferBytes);  // one buffer played and returned
    ASSERT_EQ(seventh.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    while (sink.PullOnce() > 0) {
    }
    std::vector<uint8_t> expected;
    for (const auto& piece : pieces) expected.insert(expected.end(), piece.begin(), piece.end());
    EXPECT_EQ(sink.played, expected);
    EXPECT_EQ(sink.starts, starts);  // queued all along: not reset
}

TEST(PCMDataPlayer, StopReleasesAWaitingPiece) {
    HandPulledSink sink;
    PCMDataPlayer player(&sink);
    const auto piece = Piece(100, 0);
    for (int i = 0; i < PCMDataPlayer::kBufferCount; ++i) {
        player.playLength(piece.data(), int(piece.size()));
    }
    auto waiting =
        std::async(std::launch::async, [&] { player.playLength(piece.data(), int(piece.size())); });
    player.stop();
    EXPECT_EQ(waiting.wait_for(std::chrono::seconds(5)), std::future_status::ready);
}

// OpenAL Soft's null backend: a real device and source, no sound card, no sound.
class OpenALPlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ::setenv("ALSOFT_DRIVERS", "null", 1); }
    static ALint SourceInt(ALuint source, ALenum what) {
        ALint value = 0;
        alGetSourcei(source, what, &value);
        return value;
    }
};

TEST_F(OpenALPlayerTest, StreamsQueuedPiecesUntilStopped) {
    OpenALPlayer player;
    player.initOpenAL(AL_FORMAT_STEREO16, 32000);
    const ALuint source = player.outSourceID();
    ASSERT_NE(source, 0u) << "no OpenAL device";
    EXPECT_EQ(SourceInt(source, AL_LOOPING), AL_FALSE);

    const std::vector<uint8_t> second(32000 * 4, 0);  // one second: still playing when checked
    player.openAudioFromQueueWithLength(second.data(), int(second.size()));
    player.openAudioFromQueueWithLength(second.data(), int(second.size()));
    EXPECT_EQ(SourceInt(source, AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_EQ(SourceInt(source, AL_BUFFERS_QUEUED), 2);
    EXPECT_EQ(SourceInt(source, AL_SOURCE_TYPE), AL_STREAMING);
    EXPECT_TRUE(player.updateQueueBuffer());

    auto log = fnd::Diag::capture();
    player.stopSound();
    EXPECT_FALSE(player.updateQueueBuffer());
    player.cleanUpOpenAL();
    EXPECT_EQ(player.outSourceID(), 0u);
    EXPECT_TRUE(log.contains("audio", "alcCloseDevice ---"));
    player.openAudioFromQueueWithLength(second.data(), int(second.size()));  // no source: ignored
}

TEST_F(OpenALPlayerTest, AudioFileSizeIsItsAudioDataBytes) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "openal-player-test.wav";
    const uint32_t dataBytes = 8000;  // 1/8 s of 16 kHz mono 16-bit
    auto le32 = [](uint32_t v) {
        return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    };
    auto le16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    std::ofstream(path, std::ios::binary)
        << "RIFF" << le32(36 + dataBytes) << "WAVEfmt " << le32(16) << le16(1) << le16(1)
        << le32(16000) << le32(32000) << le16(2) << le16(16) << "data" << le32(dataBytes)
        << std::string(dataBytes, '\0');

    OpenALPlayer player;
    auto file = player.openAudioFile(path.string());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(player.audioFileSize(file.get()), dataBytes);
    std::filesystem::remove(path);

    auto log = fnd::Diag::capture();
    EXPECT_EQ(player.openAudioFile(path.string()), nullptr);
    EXPECT_TRUE(log.contains("audio", "cannot openf file: "));
    EXPECT_EQ(player.audioFileSize(nullptr), 0u);
    EXPECT_TRUE(log.contains("audio", "cannot find file size"));
}

}  // namespace
