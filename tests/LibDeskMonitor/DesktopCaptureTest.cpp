// The capture thread over a scripted screen source: parameter and frame records as the
// renderers read them, a full-screen request answered by the parameters and a key frame,
// its one-a-second throttle, key frames and frame budgets at the capture's frame rate, an
// access unit too large for a record, and stop in every state.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <random>

#include "Library/LibDeskMonitor/DesktopCapture.h"
#include "Library/LibScreenVideo/H264Decoder.h"
#include "Library/LibScreenVideo/H264Encoder.h"
#include "Library/LibScreenVideo/ScreenCapture.h"
#include "Platform/Media/ScreenGrabber.h"
#include "tests/LibScreenVideo/VideoTestSupport.h"

namespace {

using namespace std::chrono_literals;

// Frames of the moving picture in the screen source's order (red first), numbered by call;
// or noise for the first `noisyFrames` calls; or nothing at all.
class ScriptedScreen final : public IScreenShotSource {
public:
    ScriptedScreen(int w, int h) : m_w(w), m_h(h) {}
    void start() override { ++starts; }
    int width() override { return m_w; }
    int height() override { return m_h; }
    int bitsPerPixel() override { return 32; }
    int getScreenShotBufferSize(char* buffer, int size) override {
        const int need = m_w * m_h * 4;
        if (empty || size < need) return 0;
        auto* px = reinterpret_cast<uint8_t*>(buffer);
        if (calls < noisyFrames) {
            std::mt19937 random{uint32_t(calls.load())};
            for (int i = 0; i < need; ++i) px[i] = uint8_t(random());
        } else {
            media::SyntheticScreen::Draw(m_w, m_h, uint64_t(calls), px, 0, 2);
        }
        ++calls;
        return need;
    }
    std::atomic<int> starts{0};
    std::atomic<int> calls{0};
    std::atomic<bool> empty{false};
    int noisyFrames = 0;

private:
    int m_w, m_h;
};

// Time set by the test; each reading moves it on by one microsecond, so the worker waits
// out (almost) a whole period between frames.
class VirtualClock final : public ICaptureClock {
public:
    int64_t NowUs() override { return base.load() + ++m_ticks; }
    std::atomic<int64_t> base{1'700'000'000'000'000};

private:
    std::atomic<int64_t> m_ticks{0};
};

class RecordingSink final : public CDataSink {
public:
    void XferData(const void* data, int length) override {
        std::lock_guard lock(m_mutex);
        const auto* p = static_cast<const uint8_t*>(data);
        records.emplace_back(p, p + length);
        m_arrived.notify_all();
    }
    void Flush() override {}
    bool WaitFor(size_t count, std::chrono::milliseconds bound = 20s) {
        std::unique_lock lock(m_mutex);
        return m_arrived.wait_for(lock, bound, [&] { return records.size() >= count; });
    }
    std::vector<std::vector<uint8_t>> Snapshot() {
        std::lock_guard lock(m_mutex);
        return records;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<std::vector<uint8_t>> records;
};

screen::ScreenRecord Parse(const std::vector<uint8_t>& bytes) {
    screen::ScreenRecord record;
    EXPECT_EQ(screen::ParseScreenRecord(bytes, record), screen::RecordDrop::None);
    EXPECT_EQ(record.head.tag, screen::kTagH264);
    return record;
}

TEST(DesktopCaptureTest, ParametersFramesAndAFullScreenRequest) {
    ScriptedScreen source(320, 240);
    RecordingSink sink;
    CDesktopCapture capture(&source);
    ASSERT_EQ(capture.Create(), 1);
    capture.RegisterDataSink(&sink);
    capture.SetFps(0);  // no wait between frames
    ASSERT_EQ(capture.Run(), 1);
    EXPECT_EQ(capture.Run(), 0) << "already running";
    EXPECT_EQ(capture.FramePeriodUs(), 0);
    EXPECT_EQ(source.starts.load(), 1);
    ASSERT_TRUE(sink.WaitFor(6));
    capture.RequestFullScreen();
    const size_t before = sink.Snapshot().size();
    ASSERT_TRUE(sink.WaitFor(before + 4));
    capture.Stop();
    const auto records = sink.Snapshot();
    EXPECT_FALSE(capture.IsRunning());

    const auto params = Parse(records[0]);
    EXPECT_EQ(params.frame.kind, screen::FrameKind::Parameters);
    EXPECT_EQ(params.head.timeStamp, 0u);
    EXPECT_EQ(params.frame.codedWidth, 320u);
    EXPECT_EQ(params.frame.codedHeight, 240u);
    ASSERT_GT(params.body.size(), 8u);
    EXPECT_EQ(params.body[4] & 0x1F, 7) << "SPS first, behind a start code";

    // The stream decodes; a re-sent parameter record is followed by a key frame.
    QZVideoDecoder decoder(QZVideoDecoder::kDecoderTypeFFmpeg);
    videotest::PictureCollector pictures(AV_PIX_FMT_BGRA);  // the stream's own order
    decoder.setDelegate(&pictures);
    const auto units = h264::SplitAnnexB(params.body);
    ASSERT_EQ(units.size(), 2u);
    std::vector<uint8_t> sps, pps;
    videotest::AppendWithStartCode(sps, units[0]);
    videotest::AppendWithStartCode(pps, units[1]);
    decoder.setSpsDataSPSLengthPpsDataPpsLength(sps.data(), int(sps.size()), pps.data(),
                                                int(pps.size()));
    int resent = 0;
    for (size_t i = 1; i < records.size(); ++i) {
        const auto r = Parse(records[i]);
        if (r.frame.kind == screen::FrameKind::Parameters) {
            EXPECT_EQ(records[i], records[0]);
            ASSERT_LT(i + 1, records.size());
            EXPECT_EQ(Parse(records[i + 1]).frame.kind, screen::FrameKind::Key);
            ++resent;
            continue;
        }
        EXPECT_EQ(r.frame.kind, i == 1 ? screen::FrameKind::Key : r.frame.kind);
        decoder.setFrameLength(r.body.data(), int(r.body.size()));
    }
    EXPECT_EQ(resent, 1);
    ASSERT_FALSE(pictures.pictures.empty());
    EXPECT_TRUE(pictures.failures.empty());
    for (const auto& p : pictures.pictures) {
        const auto index = media::SyntheticScreen::ReadIndex(p.pixels.data(), 320, 240, 320 * 4);
        ASSERT_TRUE(index);
        std::vector<uint8_t> source(320 * 240 * 4);
        media::SyntheticScreen::Draw(320, 240, *index, source.data(), 0, 2);
        EXPECT_GT(videotest::Psnr(p.pixels, source), 30.0) << "frame " << *index;
    }
}

// Each reading a second later: every frame seems to outlast its period, so the worker
// never waits, whatever the capture's frame rate.
class SlowMachineClock final : public ICaptureClock {
public:
    int64_t NowUs() override { return m_now += 1'000'000; }

private:
    std::atomic<int64_t> m_now{1'700'000'000'000'000};
};

// The first `frames` frame records a capture at `fps` and `kbps` sends, taken without waits.
std::vector<std::vector<uint8_t>> FramesAtRate(ScriptedScreen& source, int fps, int kbps,
                                               size_t frames) {
    SlowMachineClock clock;
    RecordingSink sink;
    CDesktopCapture capture(&source, &clock);
    capture.Create();
    capture.RegisterDataSink(&sink);
    capture.SetFps(fps);
    capture.SetBitrateKbps(kbps);
    capture.Run();
    const bool arrived = sink.WaitFor(1 + frames);
    capture.Stop();
    capture.Destroy();
    EXPECT_TRUE(arrived) << fps << " frames/s";
    auto records = sink.Snapshot();
    if (!arrived) return {};
    records.erase(records.begin());  // the parameters
    records.resize(frames);
    return records;
}

// The encoder is told the capture's own frame rate: a key frame comes once a second's worth
// of the frames really captured, not once per a fixed rate's worth.
TEST(DesktopCaptureTest, KeyFramesComeOnceASecondOfTheCapturesFrameRate) {
    for (const int fps : {5, 8, 10}) {
        ScriptedScreen source(64, 48);
        const auto frames = FramesAtRate(source, fps, 2048, size_t(3 * fps));
        std::vector<size_t> keys;
        for (size_t i = 0; i < frames.size(); ++i) {
            if (Parse(frames[i]).frame.kind == screen::FrameKind::Key) keys.push_back(i);
        }
        EXPECT_EQ(keys, (std::vector<size_t>{0, size_t(fps), size_t(2 * fps)})) << fps;
    }
}

// The multicast sender paces at the configured rate: however slow the capture, a busy frame
// gets at most the bits that leave at that pace in a thirtieth of a second, not a whole
// frame period's (which would hold every frame behind it a period long).
TEST(DesktopCaptureTest, BusyFramesKeepToTheirSendBudgetAtEveryFrameRate) {
    constexpr int kRateKbps = 256, kFrames = 40;
    const size_t budget = kRateKbps * 1000 / 8 / CDesktopCapture::kFrameBudgetPerSecond;
    for (const int fps : {5, 10, 20}) {
        ScriptedScreen source(96, 64);
        source.noisyFrames = kFrames;  // every frame far above its budget
        const auto frames = FramesAtRate(source, fps, kRateKbps, kFrames);
        ASSERT_EQ(frames.size(), size_t(kFrames)) << fps;
        size_t total = 0;
        for (size_t i = 0; i < frames.size(); ++i) {
            const size_t bytes = Parse(frames[i]).body.size();
            total += bytes;
            EXPECT_LE(bytes, (QZAVEncoder::kRateBufferFrames + 1) * budget)
                << fps << " frame " << i;
        }
        EXPECT_LE(total / kFrames, budget * 11 / 10) << fps;
    }
}

TEST(DesktopCaptureTest, FullScreenRequestsAtMostOnceASecond) {
    ScriptedScreen source(64, 48);
    source.empty = true;  // no picture: nothing consumes the request
    VirtualClock clock;
    CDesktopCapture capture(&source, &clock);
    capture.Create();
    capture.RequestFullScreen();
    EXPECT_FALSE(capture.FullScreenRequested()) << "not running";
    capture.SetFps(10);
    ASSERT_EQ(capture.Run(), 1);
    EXPECT_EQ(capture.FramePeriodUs(), 100000);
    struct Step {
        int64_t atUs;
        bool accepted;
    } steps[] = {
        {0, true}, {500'000, false}, {1'200'000, true}, {1'700'000, false}, {2'300'000, true}};
    const int64_t start = clock.base.load();
    for (const auto& step : steps) {
        clock.base = start + step.atUs;
        capture.RequestFullScreen();
        EXPECT_EQ(capture.FullScreenRequested(), step.accepted) << step.atUs;
        capture.Stop();  // clears the flag; running again for the next step
        capture.Run();
    }
    capture.Destroy();
}

TEST(DesktopCaptureTest, OversizeAccessUnitIsDroppedAndAKeyFrameFollows) {
    // Noise big enough to pass the record buffer even at the encoder's constant quality.
    ScriptedScreen source(3200, 2400);
    source.noisyFrames = 1;
    RecordingSink sink;
    CDesktopCapture capture(&source);
    capture.Create();
    capture.RegisterDataSink(&sink);
    capture.SetFps(0);
    capture.SetBitrateKbps(400000);  // lets the noise frame grow past the record buffer
    capture.Run();
    ASSERT_TRUE(sink.WaitFor(3));
    capture.Stop();
    const auto records = sink.Snapshot();
    ASSERT_EQ(capture.OversizeDropped(), 1u);
    EXPECT_EQ(Parse(records[0]).frame.kind, screen::FrameKind::Parameters);
    EXPECT_EQ(Parse(records[1]).frame.kind, screen::FrameKind::Key)
        << "the next image is a key frame, not a frame that refers to the lost one";
    for (const auto& r : records) EXPECT_LE(r.size(), CDesktopCapture::kRecordBufferSize);
}

TEST(DesktopCaptureTest, StopInEveryStateAndNothingAfterIt) {
    ScriptedScreen source(160, 120);
    RecordingSink sink;
    {
        CDesktopCapture idle(&source);
        idle.Stop();  // never ran
        idle.Stop();
        idle.Destroy();
    }
    auto capture = std::make_unique<CDesktopCapture>(&source);
    capture->Create();
    capture->RegisterDataSink(&sink);
    capture->SetFps(0);
    capture->Run();
    ASSERT_TRUE(sink.WaitFor(3));
    capture.reset();  // under full load: the destructor stops, joins and forgets the sinks
    const size_t after = sink.Snapshot().size();
    const int calls = source.calls.load();
    EXPECT_EQ(sink.Snapshot().size(), after);
    EXPECT_EQ(source.calls.load(), calls);
}

TEST(DesktopCaptureTest, BacklogKeepsTheLargestOfThreeOrMore) {
    CDesktopCapture capture(nullptr);
    for (int pending : {2, 5, 3, 9, 1}) capture.ReportPending(pending, 0);
    EXPECT_EQ(capture.MaxPending(), 9);
}

}  // namespace
