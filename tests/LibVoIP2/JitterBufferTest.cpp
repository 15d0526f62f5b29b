// The audio jitter buffer engine and module: delays, reordering, the start threshold,
// overflow, and the module's concealment and length checks.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Library/LibVoIP2/JitterBuffer.h"
#include "Library/LibVoIP2/Modules/AudioProcessorModules.h"

using namespace VoIP2;

namespace {

std::vector<uint8_t> Bytes(uint8_t value, int length = 4) {
    return std::vector<uint8_t>(static_cast<size_t>(length), value);
}

struct Delays {
    int capacity, initial, minimum, maximum;
};

}  // namespace

TEST(JitterBuffer, DelaysFollowCapacityAndSetDuration) {
    CJitterBuffer buffer;
    ASSERT_TRUE(buffer.Create(4, 10));
    EXPECT_EQ(buffer.InitialDelay(), 5);
    EXPECT_EQ(buffer.MinimumDelay(), 1);
    EXPECT_EQ(buffer.MaximumDelay(), 4);
    EXPECT_EQ(buffer.Threshold(), 5);

    ASSERT_TRUE(buffer.Create(4, 6));
    buffer.SetDuration(3);
    EXPECT_EQ(buffer.Threshold(), 3);
    EXPECT_EQ(buffer.MinimumDelay(), 3);
    EXPECT_EQ(buffer.MaximumDelay(), 3);
    buffer.SetDuration(0);
    EXPECT_EQ(buffer.Threshold(), 1);
    buffer.SetDuration(2, 5, 3);
    EXPECT_EQ(buffer.MinimumDelay(), 5);
    EXPECT_EQ(buffer.MaximumDelay(), 5);
    EXPECT_EQ(buffer.Threshold(), 5);
}

TEST(JitterBuffer, GivesFramesInSequenceAndReportsTheMissingOne) {
    CJitterBuffer buffer;
    ASSERT_TRUE(buffer.Create(4, 8));
    buffer.SetDuration(3);
    for (int s : {10, 13, 11}) ASSERT_TRUE(buffer.PutFrame(Bytes(s).data(), 4, s));
    uint8_t out[4];
    int length = 0;
    std::vector<int> results, firstBytes;
    for (int i = 0; i < 5; ++i) {
        results.push_back(buffer.GetFrame(out, 4, length));
        firstBytes.push_back(length > 0 ? out[0] : -1);
    }
    EXPECT_EQ(results, (std::vector<int>{1, 1, 0, 1, 2}));
    EXPECT_EQ(firstBytes, (std::vector<int>{10, 11, -1, 13, -1}));
    // Once the window stands at 14, an older frame is refused.
    ASSERT_TRUE(buffer.PutFrame(Bytes(14).data(), 4, 14));
    EXPECT_FALSE(buffer.PutFrame(Bytes(5).data(), 4, 5));
}

TEST(JitterBuffer, WaitsForTheThresholdBeforeTheFirstFrame) {
    CJitterBuffer buffer;
    ASSERT_TRUE(buffer.Create(4, 8));
    buffer.SetDuration(3);
    uint8_t out[4];
    int length = 0;
    EXPECT_EQ(buffer.GetFrame(out, 4, length), CJitterBuffer::kEmpty);
    buffer.PutFrame(Bytes(1).data(), 4, 1);
    buffer.PutFrame(Bytes(2).data(), 4, 2);
    EXPECT_EQ(buffer.GetFrame(out, 4, length), CJitterBuffer::kFilling);
    EXPECT_EQ(buffer.GetBufferingCount(), 2);
}

TEST(JitterBuffer, AFrameFarAheadPushesOldFramesOutWithinOneRingTurn) {
    class Counting : public CJitterBuffer {
    public:
        void OnFrameDropped(const uint8_t*, int) override { ++dropped; }
        int dropped = 0;
    } buffer;
    ASSERT_TRUE(buffer.Create(4, 4));
    for (int s = 0; s < 4; ++s) buffer.PutFrame(Bytes(static_cast<uint8_t>(s)).data(), 4, s);
    EXPECT_EQ(buffer.GetBufferingCount(), 4);
    // A wild sequence number from the wire costs at most one turn of the ring.
    ASSERT_TRUE(buffer.PutFrame(Bytes(9).data(), 4, 4000000000LL));
    EXPECT_EQ(buffer.dropped, 4);
    EXPECT_EQ(buffer.GetBufferingCount(), 1);
    uint8_t out[4];
    int length = 0;
    ASSERT_TRUE(buffer.GetLastOutputFrame(out, 4, length));
    EXPECT_EQ(out[0], 3);  // the last frame dropped is the last output
}

TEST(JitterBuffer, ThresholdRisesWithABurstAndFallsAfterFiftyCalmTurns) {
    CJitterBuffer buffer;
    ASSERT_TRUE(buffer.Create(4, 10));  // minimum 1, maximum 4
    buffer.SetDuration(2, 1, 4);
    uint8_t out[4];
    int length = 0;
    int64_t sequence = 0;
    for (; sequence < 6; ++sequence) buffer.PutFrame(Bytes(1).data(), 4, sequence);
    buffer.GetFrame(out, 4, length);  // six frames arrived for one asked: a burst of four
    EXPECT_EQ(buffer.Threshold(), 4);
    for (int turn = 0; turn < 25; ++turn) {
        buffer.PutFrame(Bytes(1).data(), 4, sequence++);
        buffer.GetFrame(out, 4, length);
    }
    EXPECT_EQ(buffer.Threshold(), 4);  // 50 calm turns: not yet
    buffer.PutFrame(Bytes(1).data(), 4, sequence++);
    EXPECT_EQ(buffer.Threshold(), 3);  // the 51st lowers it by a third of its margin, at least 1
}

namespace {

class JitterModuleTest : public ::testing::Test {
protected:
    static constexpr int kSamples = 4;  // mono, 4 samples: 8-byte frames
    void SetUp() override {
        ASSERT_EQ(0, IAudioJitterBufferModule::Create(1, kSamples, 8, &module));
        module->SetDuration(1);
    }
    void TearDown() override { module->Destroy(); }
    void Put(int16_t value, uint32_t sequence) {
        const std::vector<int16_t> frame(kSamples, value);
        const AUDIO_FRAME_INFO info{sequence};
        module->GetSink()->PutFrame(reinterpret_cast<const uint8_t*>(frame.data()), kSamples * 2,
                                    InfoBytes(info), sizeof info);
    }
    int16_t Get() {
        int16_t frame[kSamples] = {};
        int32_t length = -1, infoLength = -1;
        module->GetSource()->GetFrame(reinterpret_cast<uint8_t*>(frame), &length, nullptr,
                                      &infoLength);
        EXPECT_EQ(length, kSamples * 2);
        EXPECT_EQ(infoLength, 0);
        return frame[0];
    }
    IAudioJitterBufferModule* module = nullptr;
};

}  // namespace

TEST_F(JitterModuleTest, HidesGapsByRepeatingTheLastFrameAtFallingLevel) {
    Put(10000, 1);
    EXPECT_EQ(Get(), 10000);
    std::vector<int16_t> repeats;
    for (int i = 0; i < 6; ++i) repeats.push_back(Get());
    EXPECT_EQ(repeats, (std::vector<int16_t>{10000, 3162, 1000, 316, 100, 0}));
    Put(20000, 2);
    EXPECT_EQ(Get(), 20000);
    EXPECT_EQ(Get(), 20000);  // the count starts again after a real frame
    EXPECT_EQ(module->Stats().concealed, 7u);
}

TEST_F(JitterModuleTest, DropsFramesOfAnotherLengthOrInformation) {
    const std::vector<uint8_t> longer(kSamples * 2 + 2, 1);
    module->GetSink()->PutFrame(longer.data(), static_cast<int32_t>(longer.size()), nullptr, 0);
    const std::vector<uint8_t> frame(kSamples * 2, 1);
    const uint8_t odd[8] = {};
    module->GetSink()->PutFrame(frame.data(), kSamples * 2, odd, 8);
    EXPECT_EQ(module->Stats().wrongLength, 1u);
    EXPECT_EQ(module->Stats().badInfo, 1u);
    EXPECT_EQ(module->GetBufferingCount(), 0);
    // Without information the module numbers the frames itself.
    module->GetSink()->PutFrame(frame.data(), kSamples * 2, nullptr, 0);
    EXPECT_EQ(module->GetBufferingCount(), 1);
    EXPECT_EQ(Get(), 0x0101);
}
