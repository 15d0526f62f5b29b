// The thumbnail conversion thread: pictures of the size in force come out upside down with red
// and blue swapped as quality-100 JPEGs; anything else is dropped and counted; the owner is
// woken once per batch; stopping joins promptly; the core raises "thumbnailArrived" only for
// its members.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "Library/LibImageCodec/JpegCodec.h"
#include "Library/LibOcNetworkDataModel/SessionParams.h"
#include "Library/LibTeacherFrame/TeacherMainWork.h"
#include "Library/LibTeacherFrame/ThumbnailThread.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/Foundation/testing/MainLoopTest.h"

namespace {

constexpr auto kPatience = std::chrono::seconds(20);  // bound on waiting, never a measurement
const uint32_t kAnna = inet_addr("10.200.0.1");
const uint32_t kBen = inet_addr("10.200.0.2");

struct Rgb {
    int r, g, b;
};

// Top half red, bottom half green.
std::vector<uint8_t> Picture(uint32_t width, uint32_t height) {
    std::vector<uint8_t> pixels(size_t{width} * height * 3);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* p = &pixels[(size_t{y} * width + x) * 3];
            p[0] = y < height / 2 ? 255 : 0;
            p[1] = y < height / 2 ? 0 : 255;
            p[2] = 0;
        }
    std::vector<uint8_t> jpeg(pixels.size() + 4096);
    unsigned length = static_cast<unsigned>(jpeg.size());
    EXPECT_EQ(
        EncodeToJPEGBuffer(pixels.data(), width, height, width * 3, jpeg.data(), &length, 90, 0, 0),
        1);
    jpeg.resize(length);
    return jpeg;
}

struct Decoded {
    unsigned width = 0, height = 0;
    std::vector<uint8_t> pixels;
    Rgb At(unsigned x, unsigned y) const {
        const uint8_t* p = &pixels[(size_t{y} * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

Decoded Decode(std::span<const uint8_t> jpeg) {
    Decoded out;
    out.pixels.resize(ThumbnailThread::kWorkBufferBytes);
    unsigned components = 0, bytes = 0;
    EXPECT_EQ(DecodeFromJPEGBufferEx(jpeg.data(), static_cast<unsigned>(jpeg.size()),
                                     out.pixels.data(), &out.width, &out.height, &components, 0, 0,
                                     ThumbnailThread::kWorkBufferBytes, &bytes),
              1);
    return out;
}

// A quality-100 JPEG quantises nothing: every value of its first table is 1.
bool QuantisesNothing(std::span<const uint8_t> jpeg) {
    for (size_t i = 0; i + 5 + 64 <= jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDB)
            return std::all_of(jpeg.begin() + i + 5, jpeg.begin() + i + 5 + 64,
                               [](uint8_t q) { return q == 1; });
    return false;
}

void ExpectNear(Rgb seen, Rgb want) {
    EXPECT_NEAR(seen.r, want.r, 40);
    EXPECT_NEAR(seen.g, want.g, 40);
    EXPECT_NEAR(seen.b, want.b, 40);
}

class ThumbnailThreadTest : public ::testing::Test {
protected:
    ThumbnailThreadTest() : thread([this] { Woken(); }) { thread.SetSize(80, 60); }

    void Woken() {
        std::lock_guard<std::mutex> hold(mutex);
        ++wakes;
        changed.notify_all();
    }
    // Waits until `count` pictures were converted and `wakeCount` wake-ups came; the wake-up
    // only signals a new batch, so the count is looked at again every few milliseconds.
    bool AwaitConverted(uint64_t count, int wakeCount = 0) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        std::unique_lock<std::mutex> hold(mutex);
        while (thread.Converted() < count || wakes < wakeCount) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            changed.wait_for(hold, std::chrono::milliseconds(5));
        }
        return true;
    }
    int Wakes() {
        std::lock_guard<std::mutex> hold(mutex);
        return wakes;
    }
    std::vector<std::vector<uint8_t>> Drain() {
        std::vector<std::vector<uint8_t>> records;
        thread.Drain([&](std::span<const uint8_t> r) { records.emplace_back(r.begin(), r.end()); });
        return records;
    }
    static uint32_t U32(const std::vector<uint8_t>& r, size_t at) {
        return r[at] | r[at + 1] << 8 | r[at + 2] << 16 | static_cast<uint32_t>(r[at + 3]) << 24;
    }

    std::mutex mutex;
    std::condition_variable changed;
    int wakes = 0;
    ThumbnailThread thread;
};

TEST_F(ThumbnailThreadTest, PictureOfTheSizeInForceComesOutUpsideDownRedBlueSwappedAtQuality100) {
    ASSERT_TRUE(thread.Start());
    ASSERT_TRUE(thread.Submit(kAnna, Picture(80, 60)));
    ASSERT_TRUE(AwaitConverted(1));
    const auto records = Drain();
    ASSERT_EQ(records.size(), 1u);
    const auto& record = records[0];
    EXPECT_EQ(U32(record, 0), kAnna);
    const uint32_t length = U32(record, 4);
    ASSERT_EQ(record.size(), length + 9u);  // the event's length: address, length, JPEG, spare
    const std::span<const uint8_t> jpeg(record.data() + 8, length);
    EXPECT_TRUE(QuantisesNothing(jpeg));
    const Decoded out = Decode(jpeg);
    ASSERT_EQ(out.width, 80u);
    ASSERT_EQ(out.height, 60u);
    ExpectNear(out.At(40, 10), {0, 255, 0});  // the green bottom, now on top
    ExpectNear(out.At(40, 50), {0, 0, 255});  // the red top, now blue below
}

TEST_F(ThumbnailThreadTest, WhatItCannotShowIsDroppedAndCounted) {
    struct Row {
        const char* name;
        std::vector<uint8_t> bytes;
        uint64_t ThumbnailThread::DropCounts::*counter;
    };
    const std::vector<Row> rows = {
        {"one pixel wider", Picture(81, 60), &ThumbnailThread::DropCounts::wrongSize},
        {"one pixel lower", Picture(80, 59), &ThumbnailThread::DropCounts::wrongSize},
        {"larger than the work buffers", Picture(321, 240),
         &ThumbnailThread::DropCounts::undecodable},
        {"not a JPEG", std::vector<uint8_t>(300, 0x5A), &ThumbnailThread::DropCounts::undecodable},
        {"empty", {}, &ThumbnailThread::DropCounts::undecodable},
    };
    ASSERT_TRUE(thread.Start());
    uint64_t converted = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const uint64_t before = thread.Drops().*row.counter;
        ASSERT_TRUE(thread.Submit(kBen, row.bytes));
        ASSERT_TRUE(thread.Submit(kAnna, Picture(80, 60)));  // in order: the bad one went first
        ASSERT_TRUE(AwaitConverted(++converted));
        EXPECT_EQ(thread.Drops().*row.counter, before + 1);
        const auto records = Drain();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(U32(records[0], 0), kAnna);
    }
    EXPECT_FALSE(thread.Submit(kAnna, std::vector<uint8_t>(ThumbnailThread::kWorkBufferBytes + 1)));
    EXPECT_EQ(thread.Drops().inputFull, 1u);
}

TEST_F(ThumbnailThreadTest, TwoPicturesWakeTheOwnerOnceAndDrainTogether) {
    ASSERT_TRUE(thread.Start());
    ASSERT_TRUE(thread.Submit(kAnna, Picture(80, 60)));
    ASSERT_TRUE(thread.Submit(kBen, Picture(80, 60)));
    ASSERT_TRUE(AwaitConverted(2, 1));
    EXPECT_EQ(Wakes(), 1);  // the first picture's wake-up came before the second's conversion
    const auto records = Drain();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(U32(records[0], 0), kAnna);
    EXPECT_EQ(U32(records[1], 0), kBen);
    ASSERT_TRUE(thread.Submit(kAnna, Picture(80, 60)));  // the queue was emptied: a new wake
    ASSERT_TRUE(AwaitConverted(3, 2));
}

TEST_F(ThumbnailThreadTest, StartsOnceAndStopsPromptlyWithPicturesWaiting) {
    ASSERT_TRUE(thread.Start());
    EXPECT_FALSE(thread.Start());
    const auto picture = Picture(80, 60);
    for (int i = 0; i < 50; ++i) thread.Submit(kAnna, picture);
    thread.Stop();
    EXPECT_FALSE(thread.Running());
    thread.Stop();
    ASSERT_TRUE(thread.Start());  // a stopped thread starts again and finds its queue
    ASSERT_TRUE(thread.Submit(kBen, picture));
    EXPECT_TRUE(AwaitConverted(1));
}

class CoreThumbnailTest : public fnd::test::MainLoopTest {};

TEST_F(CoreThumbnailTest, ConvertedPicturesOfMembersArriveAsThumbnailArrived) {
    std::vector<fnd::Ref<NSNotification>> seen;
    auto token = NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
        "thumbnailArrived", nullptr, nullptr,
        [&](NSNotification* n) { seen.push_back(fnd::Ref<NSNotification>(n)); });
    CTeacherMainWork work;
    ASSERT_EQ(work.Init(tempRoot(), "teacher", "7T", 0x00010000), 1);
    ASSERT_TRUE(work.ThumbnailProcessing().Running());
    auto member = std::make_unique<tagMEMBERINFO>();
    member->ipAddress = kAnna;
    work.Members().Append(std::move(member));
    const auto picture = Picture(work.Settings().thumbnailWidth, work.Settings().thumbnailHeight);
    ASSERT_TRUE(work.ThumbnailProcessing().Submit(kBen, picture));  // not a member
    ASSERT_TRUE(work.ThumbnailProcessing().Submit(kAnna, picture));
    ASSERT_TRUE(waitFor([&] { return !seen.empty(); }, 20));
    runUntilIdle();
    ASSERT_EQ(seen.size(), 1u);
    auto* thumbnail = seen[0]->userInfo().at("MemberThumbnail").object<MemberThumbnail>();
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(thumbnail->memberId(), kAnna);
    const Decoded out =
        Decode({thumbnail->thumbBuffer(), static_cast<size_t>(thumbnail->bufferSize())});
    EXPECT_EQ(out.width, work.Settings().thumbnailWidth);
    EXPECT_EQ(work.ThumbnailProcessing().Converted(), 2u);
}

}  // namespace
