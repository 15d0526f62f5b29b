// The real screen source against a private Xvfb display: size, colours in blue-first order,
// and failure once the display is gone.
#include <gtest/gtest.h>

#include <vector>

#include "Platform/Media/ScreenGrabber.h"
#include "tests/platform/media/XvfbDisplay.h"

namespace {

TEST(X11ScreenGrabberTest, GrabsWhatIsDrawnAndFailsWhenTheDisplayGoes) {
    auto xvfb = std::make_unique<mediatest::XvfbDisplay>(640, 480);
    if (!xvfb->Available()) GTEST_SKIP() << "Xvfb is not installed or did not start";
    ASSERT_TRUE(xvfb->Paint(0xFF0000, 100, 50, 200, 100, 0x0000FF));
    auto grabber = media::MakeX11ScreenGrabber(xvfb->Name());
    ASSERT_TRUE(grabber->open());
    ASSERT_EQ(grabber->width(), 640);
    ASSERT_EQ(grabber->height(), 480);
    std::vector<uint8_t> bgra(640 * 480 * 4);
    EXPECT_FALSE(grabber->grab(bgra.data(), bgra.size() - 1)) << "short buffer";
    ASSERT_TRUE(grabber->grab(bgra.data(), bgra.size()));
    auto at = [&](int x, int y) { return bgra.data() + (size_t(y) * 640 + x) * 4; };
    const uint8_t redBgra[4] = {0, 0, 255, 255};
    const uint8_t blueBgra[4] = {255, 0, 0, 255};
    EXPECT_EQ(std::vector<uint8_t>(at(400, 300), at(400, 300) + 4),
              std::vector<uint8_t>(redBgra, redBgra + 4));
    EXPECT_EQ(std::vector<uint8_t>(at(150, 80), at(150, 80) + 4),
              std::vector<uint8_t>(blueBgra, blueBgra + 4));

    xvfb.reset();  // the display goes away
    EXPECT_FALSE(grabber->grab(bgra.data(), bgra.size()));
    EXPECT_FALSE(grabber->open());
}

TEST(X11ScreenGrabberTest, NoDisplayNoGrabber) {
    auto grabber = media::MakeX11ScreenGrabber(":4999");
    EXPECT_FALSE(grabber->open());
    std::vector<uint8_t> bgra(16);
    EXPECT_FALSE(grabber->grab(bgra.data(), bgra.size()));
}

}  // namespace
