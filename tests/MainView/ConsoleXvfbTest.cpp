// The real console under a private X server, driven as a teacher would: the demo class starts
// the executable in its teacher host (the X server reached through its socket file), simulated
// students join, and WindowDriver clicks the function menu, the settings menu and the options,
// grabbing each state with the project's X11 grabber. Every wait is bounded: polls on the
// programs' output, or grabs repeated until the screen shows what is awaited. The notices, the
// login, the file collection, the cloud and the window's sizes have files of their own.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/MainView/ConsoleXvfbFixture.h"

namespace {

using namespace console_xvfb;

TEST_F(ConsoleXvfb, TheWindowedConsoleShowsTheDemoClassAndIsGrabbedFromTheDisplay) {
    Child demo({CLASSROOM_DEMO_PATH, "--students", std::to_string(kStudents), "--data-dir",
                m_data.string()},
               m_display.Name());
    ASSERT_TRUE(demo.running());
    follow(demo);
    ASSERT_TRUE(demo.output.waitForStart("session started on channel", 1)) << demo.output.log();
    ASSERT_TRUE(demo.output.waitForStart("joined:", kStudents)) << demo.output.log();
    const QImage shot = driver().waitForStill(kPatienceMs, kMenuColumn);
    expectSnapshotRegions(shot, "console-xvfb", {kSteadyMenu});

    // The header strip in the application colour (its foot: a hand raised in the demo leaves
    // a toast over the top), the menu's light column below it.
    const QRgb header = shot.pixel(kWidth / 2 + 100, 68);
    EXPECT_EQ(qRed(header), 65);
    EXPECT_EQ(qGreen(header), 122);
    EXPECT_EQ(qBlue(header), 175);
    const QRgb menu = shot.pixel(200, kHeight - 10);
    EXPECT_EQ(qRed(menu), 241);
    EXPECT_EQ(qBlue(menu), 246);

    demo.stop();
    EXPECT_NE(demo.output.log().find("session stopped"), std::string::npos) << demo.output.log();
}

TEST_F(ConsoleXvfbMenu, EachMenuFunctionStartsAndStopsOnTheLiveClassAndTheOptionsOpen) {
    const std::unique_ptr<Child> demo = startDemo();
    ASSERT_TRUE(demo);

    {
        // The demonstration first, while the wall shows: one student chosen on it, the
        // audience in the chooser.
        SCOPED_TRACE(kDemo.snapshot);
        const auto at = entry(kDemo);
        ASSERT_TRUE(at);
        ASSERT_TRUE(driver().click(kFirstStudent));
        ASSERT_TRUE(driver().click(*at));
        ASSERT_TRUE(waitForItem(BundleImage("btn_multiselect_checkbox_on.png"), {}))
            << "the chooser never showed its students";
        const QImage chooser = driver().waitForStill(kPatienceMs, kMenuColumn);
        expectSnapshotRegions(chooser, "console-xvfb-demo-chooser", {});
        const QRect box = PopupBox(chooser, kMenuColumn.top());
        ASSERT_FALSE(box.isEmpty());
        const size_t started = demo->output.count("function started");
        // OK: the last of the three buttons along the chooser's foot.
        ASSERT_TRUE(driver().click({box.right() - box.width() / 6, box.bottom() - 24}));
        ASSERT_NO_FATAL_FAILURE(expectStarted(*demo, kDemo, *at, started));
        ASSERT_NO_FATAL_FAILURE(stopWithEntry(*demo, kDemo, *at));
    }

    for (const MenuFunction& f : kMenuFunctions) {
        SCOPED_TRACE(f.snapshot);
        const auto at = entry(f);
        ASSERT_TRUE(at) << "the menu entry never showed";
        const size_t started = demo->output.count("function started");
        ASSERT_TRUE(driver().click(*at));
        ASSERT_NO_FATAL_FAILURE(expectStarted(*demo, f, *at, started));
        ASSERT_NO_FATAL_FAILURE(stopWithEntry(*demo, f, *at));
    }

    // A roll call that ends by itself: the demo's students answer, Start comes back and the
    // menu is free. Export proposes the class and the day as the name; Save writes the file,
    // closes the dialog and says where the file went. File distribution then starts at once.
    {
        SCOPED_TRACE("roll call that ends");
        const MenuFunction& rollCall = kMenuFunctions[4];
        const MenuFunction& fileSend = kMenuFunctions[2];
        const auto at = entry(rollCall);
        ASSERT_TRUE(at);
        ASSERT_TRUE(driver().click(*at));
        ASSERT_TRUE(waitForItem(MenuIcon(rollCall, true), rowOf(*at)));
        ASSERT_NO_FATAL_FAILURE(runRollCall());
        expectSnapshotRegions(driver().waitForStill(kPatienceMs, kMenuColumn),
                              "console-xvfb-roll-call-ended", {kSteadyMenu});

        ASSERT_TRUE(driver().clickOn(BundleImage("export.png"), kListBar));
        const QImage saveIcon = BundleImage("save.png");
        const auto save = waitForItem(saveIcon, {});
        ASSERT_TRUE(save) << "the export dialog never showed";
        expectSnapshotRegions(driver().waitForStill(kPatienceMs, kMenuColumn),
                              "console-xvfb-roll-call-export", {});
        ASSERT_TRUE(driver().click(*save));
        const QImage saved = driver().waitUntil(
            [&](const QImage& shot) { return !WindowDriver::locate(saveIcon, shot); }, kPatienceMs);
        ASSERT_FALSE(saved.isNull()) << "the dialog stayed open after Save";
        expectSnapshotRegions(driver().waitForStill(kPatienceMs, kMenuColumn),
                              "console-xvfb-roll-call-saved", {});
        std::vector<std::filesystem::path> exported;
        for (const auto& file : std::filesystem::recursive_directory_iterator(m_data))
            if (file.path().filename().string().rfind("Roll call", 0) == 0)
                exported.push_back(file.path());
        ASSERT_EQ(exported.size(), 1u) << "one file named after the class and the day";
        std::ifstream in(exported[0]);
        const std::string answers((std::istreambuf_iterator<char>(in)), {});
        for (const char* student : {"Anna", "Ben", "Carla"})
            EXPECT_NE(answers.find(student), std::string::npos) << student << " answered";
        // The confirmation goes at its OK or by itself.
        ASSERT_TRUE(dismissConfirmation()) << "the confirmation stayed";

        const auto send = entry(fileSend);
        ASSERT_TRUE(send) << "File distribution stayed grey";
        const size_t started = demo->output.count("function started");
        ASSERT_TRUE(driver().click(*send));
        ASSERT_NO_FATAL_FAILURE(expectStarted(*demo, fileSend, *send, started));
        EXPECT_FALSE(driver()
                         .waitUntil(
                             [&](const QImage& shot) {
                                 return !WindowDriver::locate(MenuIcon(rollCall, true), shot,
                                                              rowOf(*at));
                             },
                             kPatienceMs)
                         .isNull())
            << "the roll call left";
        ASSERT_NO_FATAL_FAILURE(stopWithEntry(*demo, fileSend, *send));
    }

    // The settings menu from the header, then the options from it, closed by their Back.
    // The demo's notices keep passing over the header, so its last button is pressed at its
    // place (the notices let presses through); the menu's own icon shows it opened.
    ASSERT_TRUE(driver().click(kSettingsButton));
    const auto options = waitForItem(BundleImage("menu_options.png"), {});
    ASSERT_TRUE(options) << "the settings menu never offered the options";
    expectSnapshotRegions(driver().waitForStill(kPatienceMs, kMenuColumn),
                          "console-xvfb-settings-menu", {kSteadyMenu});
    ASSERT_TRUE(driver().click(*options));
    // The options cover the console: the list's bar with its Back in the tint colour.
    const QRect backArea(0, 20, 160, 44);
    QRect back;
    const QImage shown = driver().waitUntil(
        [&](const QImage& shot) {
            back = WindowDriver::boundsOfColour(shot, qRgb(0, 122, 255), backArea, 16);
            return !back.isEmpty();
        },
        kPatienceMs);
    ASSERT_FALSE(shown.isNull()) << "the options never covered the console";
    // Their list and first page, apart from where the demo's notices show.
    expectSnapshotRegions(driver().waitForStill(kPatienceMs, kMenuColumn), "console-xvfb-options",
                          {QRect(0, 70, 800, 620)});
    ASSERT_TRUE(driver().click(back.center()));
    ASSERT_TRUE(entry(kMenuFunctions[0])) << "the console never came back";

    demo->stop();
    EXPECT_NE(demo->output.log().find("session stopped"), std::string::npos) << demo->output.log();
}

// A grab kept beside the snapshots for review, compared with no reference (the demo's
// students and notices change it from run to run).
void KeepGrab(const QImage& shot, const std::string& name) {
    EXPECT_TRUE(shot.save(QString::fromStdString(SnapshotPath(name)))) << name;
}

// The whiteboard's entry opens the teacher's board in the list area, whose canvas takes a
// stroke drawn with the pointer in the pen's colour; its bar shows whole. Sharing it, from the
// menu of the bar's co-draw button, has every student's whiteboard client join and shows the
// board's sign; stopping, closing and opening it again brings an unshared board that, shared
// again, has the students join and receive the next stroke. One student chosen to co-draw
// draws on the board; in individual drawing a student's board, opened, shows its drawing, and
// after the end the review opens a board and the comment board over it. The entry's stop has
// the students leave.
TEST_F(ConsoleXvfbMenu, TheWhiteboardEntryOpensTheBoardWhichTakesADrawnStrokeAndIsShared) {
    const std::unique_ptr<Child> demo = startDemo({"--journal"});
    ASSERT_TRUE(demo);
    const MenuFunction whiteboard{"console-xvfb-whiteboard", "whiteboard", true};
    const auto at = entry(whiteboard);
    ASSERT_TRUE(at) << "the menu entry never showed";
    const size_t started = demo->output.count("function started");
    ASSERT_TRUE(driver().click(*at));
    ASSERT_TRUE(waitForItem(MenuIcon(whiteboard, true), rowOf(*at))) << "the entry never turned on";
    ASSERT_TRUE(demo->output.waitFor("function started", started + 1, kPatienceMs))
        << demo->output.log();
    const QRect list(kMenuColumn.right() + 1, kMenuColumn.top(), kWidth - kMenuColumn.width(),
                     kMenuColumn.height());
    const auto newButton = waitForItem(BundleImage("wb_new.png"), list);
    ASSERT_TRUE(newButton) << "the board's tool bar never showed\n" << demo->output.log();

    // The canvas: the white down a column clear of its frame's handles, above the tool bar.
    const QImage board = driver().waitForStill(kPatienceMs, list);
    const int column = list.left() + list.width() * 3 / 8;
    const QRect canvas = WindowDriver::boundsOfColour(
        board, kWhite, QRect(column, list.top(), 2, newButton->y() - 40 - list.top()));
    ASSERT_GT(canvas.height(), 200) << "no canvas above the tool bar";
    const QRect white = WindowDriver::boundsOfColour(
        board, kWhite, QRect(list.left(), canvas.center().y(), list.width(), 1));
    const QRect area(white.left(), canvas.top(), white.width(), canvas.height());
    const QRgb pen = qRgb(255, 0, 0);
    EXPECT_TRUE(WindowDriver::boundsOfColour(board, pen, area, 40).isEmpty());

    const QPoint from(area.left() + area.width() / 4, area.top() + area.height() / 3);
    const QPoint to(area.right() - area.width() / 4, area.bottom() - area.height() / 3);
    ASSERT_TRUE(driver().drag(from, to, 20));
    QRect stroke;
    const QImage drawn = driver().waitUntil(
        [&](const QImage& shot) {
            // The stroke is painted as its points come: done once it reaches the drag's end.
            stroke = WindowDriver::boundsOfColour(shot, pen, area, 40);
            return !stroke.isEmpty() && std::abs(stroke.right() - to.x()) <= 10 &&
                   std::abs(stroke.bottom() - to.y()) <= 10;
        },
        kPatienceMs);
    ASSERT_FALSE(drawn.isNull()) << "the stroke never reached the drag's end on the canvas";
    EXPECT_LE(std::abs(stroke.left() - from.x()), 10);
    EXPECT_LE(std::abs(stroke.top() - from.y()), 10);
    expectSnapshotRegions(driver().waitForStill(kPatienceMs, list), whiteboard.snapshot,
                          {kSteadyMenu, area});

    // The bar shows whole in the list area: its first and last buttons both in view.
    const QRect bar(list.left(), newButton->y() - 40, list.width(), kHeight - newButton->y() + 40);
    const QRect above(list.left(), list.top(), list.width(), bar.top() - list.top());
    KeepGrab(driver().waitForStill(kPatienceMs, bar), "console-xvfb-whiteboard-bar");
    EXPECT_TRUE(waitForItem(BundleImage("wb_btn_gallery.png"), bar)) << "the bar's first button";
    const QImage codraw = BundleImage("wb_share.png");
    const auto codrawButton = waitForItem(codraw, bar);
    ASSERT_TRUE(codrawButton) << "the bar's last button, co-draw, never showed";
    // Opens the co-draw button's menu and presses its item showing `icon`; the menu shows
    // whole inside the window.
    const auto chooseShareItem = [&](const char* icon, const std::string& grab) {
        ASSERT_TRUE(driver().click(*codrawButton));
        const auto item = waitForItem(BundleImage(icon), above);
        ASSERT_TRUE(item) << "the co-draw button's menu never showed " << icon;
        if (!grab.empty()) KeepGrab(driver().waitForStill(kPatienceMs, above), grab);
        ASSERT_TRUE(driver().click(*item));
    };
    ASSERT_NO_FATAL_FAILURE(chooseShareItem("wb_share.png", "console-xvfb-whiteboard-menu"));
    EXPECT_TRUE(demo->output.waitFor("joined the whiteboard", kStudents, kPatienceMs))
        << demo->output.log();
    // The shared board says so in the canvas's corner.
    const QRgb shareSign = qRgb(0x2E, 0x7D, 0x32);
    const QImage shared = driver().waitUntil(
        [&](const QImage& shot) {
            return !WindowDriver::boundsOfColour(shot, shareSign, list, 6).isEmpty();
        },
        kPatienceMs);
    ASSERT_FALSE(shared.isNull()) << "the shared board shows no sign of it";
    KeepGrab(shared, "console-xvfb-whiteboard-shared");

    // Stopped, closed and opened again: not shared; shared again, the students join and the
    // next stroke reaches them.
    ASSERT_NO_FATAL_FAILURE(chooseShareItem("function_stop.png", ""));
    EXPECT_TRUE(demo->output.waitFor("left the whiteboard", kStudents, kPatienceMs))
        << demo->output.log();
    ASSERT_NO_FATAL_FAILURE(stopWithEntry(*demo, whiteboard, *at));
    ASSERT_TRUE(driver().click(*at));
    ASSERT_TRUE(waitForItem(MenuIcon(whiteboard, true), rowOf(*at))) << "not opened again";
    ASSERT_TRUE(waitForItem(BundleImage("wb_new.png"), list)) << "no board after reopening";
    const QImage reopened = driver().waitForStill(kPatienceMs, list);
    EXPECT_TRUE(WindowDriver::boundsOfColour(reopened, shareSign, list, 6).isEmpty())
        << "the reopened board still says it is shared";
    KeepGrab(reopened, "console-xvfb-whiteboard-reopened");
    const QPoint below(from.x(), from.y() + area.height() / 4);
    ASSERT_TRUE(driver().drag(below, {to.x(), below.y()}, 20));
    ASSERT_NO_FATAL_FAILURE(chooseShareItem("wb_share.png", ""));
    EXPECT_TRUE(demo->output.waitFor("joined the whiteboard", 2 * kStudents, kPatienceMs))
        << demo->output.log();
    const size_t strokes = demo->output.count("received a whiteboard stroke");
    const QPoint lower(from.x(), from.y() + area.height() / 3);
    ASSERT_TRUE(driver().drag(lower, {to.x(), lower.y() + 20}, 20));
    EXPECT_TRUE(
        demo->output.waitFor("received a whiteboard stroke", strokes + kStudents, kPatienceMs))
        << "the stroke after reopening did not reach every student\n"
        << demo->output.log();

    // Co-drawing with one student: ticked in the picker, OK; its stroke shows on the board.
    ASSERT_NO_FATAL_FAILURE(chooseShareItem("wb_btn_codraw.png", ""));
    const QImage unticked = BundleImage("btn_multiselect_checkbox_off.png");
    const auto firstCell = waitForItem(unticked, {});
    ASSERT_TRUE(firstCell) << "the co-draw picker never showed its students";
    ASSERT_TRUE(driver().click(*firstCell));
    ASSERT_TRUE(waitForItem(BundleImage("btn_multiselect_checkbox_on.png"), {}))
        << "the first tap did not tick the student";
    const QImage picker = driver().waitForStill(kPatienceMs, kMenuColumn);
    KeepGrab(picker, "console-xvfb-whiteboard-codraw-picker");
    const QRect box = PopupBox(picker, kMenuColumn.top());
    ASSERT_FALSE(box.isEmpty());
    ASSERT_TRUE(driver().click({box.right() - box.width() / 6, box.bottom() - 24}));
    EXPECT_TRUE(demo->output.waitFor("drew on the shared whiteboard", 1, kPatienceMs))
        << demo->output.log();
    const QImage codrawn = driver().waitUntil(
        [&](const QImage& shot) {
            for (size_t k = 0; k < kStudents; ++k)
                if (!WindowDriver::boundsOfColour(shot, DemoStudentInk(k), area, 30).isEmpty())
                    return true;
            return false;
        },
        kPatienceMs);
    EXPECT_FALSE(codrawn.isNull()) << "the co-drawing student's stroke never showed";
    KeepGrab(codrawn.isNull() ? driver().grab() : codrawn, "console-xvfb-whiteboard-codrawn");

    // Individual drawing: every student's thumbnail; the first student's board, opened, shows
    // its drawing in its colour.
    ASSERT_NO_FATAL_FAILURE(chooseShareItem("wb_draw_individually.png", ""));
    const QImage thumbnails = driver().waitUntil(
        [&](const QImage& shot) {
            for (size_t k = 0; k < kStudents; ++k)
                if (WindowDriver::boundsOfColour(shot, DemoStudentInk(k), list, 30).isEmpty())
                    return false;
            return true;
        },
        kPatienceMs);
    ASSERT_FALSE(thumbnails.isNull()) << "the students' thumbnails never all showed\n"
                                      << demo->output.log();
    KeepGrab(thumbnails, "console-xvfb-whiteboard-individual");
    const QRect firstThumbnail(list.left(), list.top(), 110, 110);
    const auto openFirst = [&](const std::string& grab) {
        const QRect ink =
            WindowDriver::boundsOfColour(driver().grab(), DemoStudentInk(0), firstThumbnail, 30);
        ASSERT_FALSE(ink.isEmpty()) << "no first student's thumbnail";
        const size_t sent = demo->output.count("sent its whiteboard to the teacher");
        ASSERT_TRUE(driver().click(ink.center()));
        ASSERT_TRUE(
            demo->output.waitFor("sent its whiteboard to the teacher", sent + 1, kPatienceMs))
            << demo->output.log();
        // The board, not a thumbnail: its drawing spans much of the list area.
        const QImage detail = driver().waitUntil(
            [&](const QImage& shot) {
                return WindowDriver::boundsOfColour(shot, DemoStudentInk(0), list, 30).width() >
                       300;
            },
            kPatienceMs);
        ASSERT_FALSE(detail.isNull()) << "the student's board never showed";
        KeepGrab(detail, grab);
    };
    ASSERT_NO_FATAL_FAILURE(openFirst("console-xvfb-whiteboard-detail"));
    // Back: the first button of the page's bar, along the window's foot (its picture is
    // stretched to the title, so it is pressed where the bar puts it).
    const QPoint firstOfBar(list.left() + 40, kHeight - 20);
    const auto thumbnailsShown = [&](const QImage& shot) {
        return WindowDriver::boundsOfColour(shot, DemoStudentInk(0), list, 30).width() < 120;
    };
    ASSERT_TRUE(pressUntil(firstOfBar, 3, thumbnailsShown)) << "back never led to the thumbnails";
    const auto stop = waitForItem(BundleImage("function_stop.png"), bar);
    ASSERT_TRUE(stop) << "the thumbnails' stop button";
    ASSERT_TRUE(driver().click(*stop));

    // The review: the board opened again, then the comment board over it.
    // Gone only where no corner toast covers its place.
    const QRect stopPlace(stop->x() - 20, stop->y() - 20, 40, 40);
    const QImage review = driver().waitUntil(
        [&](const QImage& shot) {
            return !WindowDriver::locate(BundleImage("function_stop.png"), shot, bar) &&
                   !CornerToast(shot).intersects(stopPlace);
        },
        kPatienceMs);
    ASSERT_FALSE(review.isNull()) << "no review page";
    ASSERT_NO_FATAL_FAILURE(openFirst("console-xvfb-whiteboard-review"));
    const auto comment = waitForItem(BundleImage("wb_btn_comment.png"), bar);
    ASSERT_TRUE(comment);
    ASSERT_TRUE(driver().click(*comment));
    const QImage commenting = driver().waitUntil(
        [&](const QImage& shot) {
            return WindowDriver::locate(BundleImage("wb_btn_draw.png"), shot, bar).has_value() &&
                   WindowDriver::boundsOfColour(shot, DemoStudentInk(0), list, 30).width() > 300;
        },
        kPatienceMs);
    ASSERT_FALSE(commenting.isNull()) << "the comment board never showed the student's board";
    KeepGrab(commenting, "console-xvfb-whiteboard-comment");

    ASSERT_NO_FATAL_FAILURE(stopWithEntry(*demo, whiteboard, *at));
    EXPECT_TRUE(demo->output.waitFor("left the whiteboard", 2 * kStudents, kPatienceMs))
        << demo->output.log();
    demo->stop();
}

}  // namespace
