// The screen source over the real mirroring component and the synthetic screen: scale by
// quality, the screenshot's size rule and colours, the feature switch, and the restart after
// the screen went away. Threads run here (the component's), so waits are bounded polls.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "Library/LibScreenVideo/ScreenCapture.h"

namespace {

using namespace std::chrono_literals;

template <typename Predicate>
bool WaitUntil(Predicate done, std::chrono::milliseconds bound = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

struct SyntheticCapture {
    SyntheticCapture() {
        auto screen = std::make_unique<media::SyntheticScreen>(1024, 768);
        synthetic = screen.get();
        capture = std::make_unique<QZScreenCapture>(
            std::make_unique<CScreenMirroring>(std::move(screen)), true);
    }
    media::SyntheticScreen* synthetic;  // owned by the component
    std::unique_ptr<QZScreenCapture> capture;
};

TEST(ScreenCaptureTest, ScaleAndSizeByQuality) {
    SyntheticCapture s;
    struct Case {
        int quality;
        double scale;
        int w, h;
    } cases[] = {{0, 0.25, 256, 192},
                 {1, 0.5, 512, 384},
                 {2, 0.75, 768, 576},
                 {3, 0.875, 896, 672},
                 {7, 0.75, 768, 576}};
    for (const auto& c : cases) {
        s.capture->setQuality(c.quality);
        EXPECT_EQ(s.capture->scale(), c.scale);
        EXPECT_EQ(s.capture->width(), c.w);
        EXPECT_EQ(s.capture->height(), c.h);
    }
    EXPECT_EQ(s.capture->bitsPerPixel(), 32);
}

TEST(ScreenCaptureTest, ScreenshotsOfTheMirroredScreenInTrueColours) {
    SyntheticCapture s;
    s.synthetic->setSolidColour(255, 0, 0);
    std::vector<char> buffer(768 * 576 * 4);
    EXPECT_EQ(s.capture->getScreenShotBufferSize(buffer.data(), int(buffer.size())), 0)
        << "no picture yet";
    s.capture->start();
    ASSERT_TRUE(WaitUntil([&] { return s.capture->hasPicture(); }));
    EXPECT_EQ(s.capture->CurrentStatus(), QZAirplayReceiver::kConnected);
    EXPECT_EQ(s.capture->getScreenShotBufferSize(buffer.data(), 1769471), 0) << "one byte short";
    ASSERT_EQ(s.capture->getScreenShotBufferSize(buffer.data(), int(buffer.size())), 1769472);
    const auto* px = reinterpret_cast<const uint8_t*>(buffer.data()) + (576 / 2 * 768 + 384) * 4;
    EXPECT_GT(px[0], 235) << "red first";
    EXPECT_LT(px[2], 20);
    EXPECT_EQ(px[3], 255);
    s.capture->clearLastPicture();
    EXPECT_FALSE(s.capture->hasPicture());
}

TEST(ScreenCaptureTest, ScreenThatGoesAwayRestartsTheSource) {
    SyntheticCapture s;
    s.capture->start();
    ASSERT_TRUE(
        WaitUntil([&] { return s.capture->CurrentStatus() == QZAirplayReceiver::kConnected; }));
    s.synthetic->setFailing(true);
    // Mirroring ends on its own; the restart finds no screen.
    ASSERT_TRUE(WaitUntil([&] {
        return s.capture->CurrentStatus() == QZAirplayReceiver::kStartFailed;
    })) << s.capture->CurrentStatus();
    s.synthetic->setFailing(false);
    s.capture->clearLastPicture();
    s.capture->forceStop();
    s.capture->forceStart();
    ASSERT_TRUE(WaitUntil([&] { return s.capture->hasPicture(); }));
    EXPECT_EQ(s.capture->CurrentStatus(), QZAirplayReceiver::kConnected);
    s.capture->stop();
    ASSERT_TRUE(WaitUntil([&] { return s.capture->CurrentStatus() == QZAirplayReceiver::kIdle; }));
}

TEST(ScreenCaptureTest, FeatureSwitchKeepsTheReceiverOnlyWhenUsed) {
    const std::string dir = ::testing::TempDir();
    auto write = [&](const char* name, const char* body) {
        const std::string path = dir + name;
        std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">"
                            << "<dict>" << body << "</dict></plist>\n";
        return path;
    };
    EXPECT_FALSE(QZScreenCapture::ifDefaultConnectFromFile(
        write("on.plist", "<key>AirplayOpenedOnlyWhenUsed</key><integer>1</integer>")));
    EXPECT_TRUE(QZScreenCapture::ifDefaultConnectFromFile(
        write("off.plist", "<key>AirplayOpenedOnlyWhenUsed</key><integer>0</integer>")));
    EXPECT_TRUE(QZScreenCapture::ifDefaultConnectFromFile(write("none.plist", "")));
    // Only a number switches it: a text "1" keeps the receiver, as the feature reader says.
    EXPECT_TRUE(QZScreenCapture::ifDefaultConnectFromFile(
        write("text.plist", "<key>AirplayOpenedOnlyWhenUsed</key><string>1</string>")));
    EXPECT_TRUE(QZScreenCapture::ifDefaultConnectFromFile(dir + "absent.plist"));
}

}  // namespace
