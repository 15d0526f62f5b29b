// The real console started on its own under Xvfb opens at the login screen, where an account
// is made by typing into the create-account popup.
#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "tests/MainView/ConsoleXvfbFixture.h"
#include "tools/sandbox/Sandbox.h"

namespace {

using namespace console_xvfb;

// Runs of rows across the create-account popup's fields (between its title line and its
// buttons) that are drawn from edge to edge: the top and bottom frames of the two fields, and
// nothing else inside them.
int FieldFrameLines(const QImage& shot, QRect popup) {
    int lines = 0;
    bool inLine = false;
    for (int y = popup.top() + 55; y < popup.top() + 195; ++y) {
        int drawn = 0;
        const int from = popup.left() + 40, to = popup.right() - 40;
        for (int x = from; x < to; ++x)
            if (qGray(shot.pixel(x, y)) < 235) ++drawn;
        const bool full = drawn * 10 >= (to - from) * 8;
        if (full && !inLine) ++lines;
        inLine = full;
    }
    return lines;
}

TEST_F(ConsoleXvfbMenu, OnItsOwnTheConsoleOpensAtTheLoginScreenWhichTakesTheTypedAccount) {
    sandbox::SandboxNetwork network;
    const sandbox::SandboxHost& teacher = network.AddHost();
    const std::vector<std::string> args = {CLASSROOM_CONSOLE_PATH, "--interface", "eth0",
                                           "--data-dir", m_data.string()};
    const QRect whole(0, 0, kWidth, kHeight);
    {
        // No account yet: the create-account popup, its name field taking the keys.
        Child console(args, m_display.Name(), teacher.nsFd);
        ASSERT_TRUE(console.running());
        follow(console);
        QRect popup;
        ASSERT_FALSE(driver()
                         .waitUntil(
                             [&](const QImage& shot) {
                                 popup = PopupBox(shot, kHeader.top());
                                 return popup.width() > 400;
                             },
                             kPatienceMs)
                         .isNull())
            << "no create-account popup\n"
            << console.output.log();
        const QImage empty = driver().waitForStill(kPatienceMs);
        expectSnapshotRegions(empty, "login-xvfb-create-account", {whole});
        popup = PopupBox(empty, kHeader.top());
        EXPECT_EQ(FieldFrameLines(empty, popup), 4) << "a line runs through a field";
        ASSERT_TRUE(driver().moveTo(popup.center()));
        ASSERT_TRUE(driver().typeText("Rivera\nchalk42\n"));
        // The last Return leaves the password field: once no field wears the focus border,
        // every key has been taken, and the popup is back in the middle (it made room for the
        // keyboard only while a field took the keys).
        const QRect fields(popup.left(), popup.top() + 60, popup.width(), popup.height() - 110);
        const QImage typed = driver().waitUntil(
            [&](const QImage& shot) {
                return WindowDriver::boundsOfColour(shot, kFocusBorder, fields, 8).isEmpty();
            },
            kPatienceMs);
        ASSERT_FALSE(typed.isNull()) << "the fields never let the keys go";
        const QImage filled = driver().waitForStill(kPatienceMs);
        expectSnapshotRegions(filled, "login-xvfb-create-account-filled", {whole});
        // The popup, 250 points high, back in the middle of the window; its box as
        // found stops at the line between Cancel and OK, whose row is its last 50 points.
        const QRect settled = PopupBox(filled, kHeader.top());
        EXPECT_EQ(FieldFrameLines(filled, settled), 4) << "a line runs through a field";
        EXPECT_EQ(settled.top(), (kHeight - 250) / 2) << "the popup drifted";
        ASSERT_TRUE(driver().click({settled.right() - settled.width() / 4, settled.top() + 225}));
        ASSERT_TRUE(entry(kMenuFunctions[0])) << "OK never opened the console\n"
                                              << console.output.log();
        console.stop();
        // Stopped as soon as the console showed, maybe before its session started.
        EXPECT_TRUE(console.output.count("session stopped") +
                        console.output.count("stopped before the session started") ==
                    1)
            << console.output.log();
    }
}

}  // namespace
