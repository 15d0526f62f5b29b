// The whiteboard's pictures in the real console under Xvfb, with the demo class: the board is
// opened at the window's first size, then the window is made a laptop's 1366 × 705. A corner
// notice shown meanwhile stays whole above the new foot; Save As writes the page on the board
// where the teacher saves it, and the gallery, at the new size, exports the ticked pages; each
// dialog closes and the console says where the pictures went. Shared, drawn on quickly and
// co-drawn by two students, the board is whole at every student.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/MainView/ConsoleXvfbFixture.h"

namespace {

using namespace console_xvfb;
namespace fs = std::filesystem;

constexpr int kLaptopWidth = 1366, kLaptopHeight = 705;
const QRect kList(217, 70, kLaptopWidth - 217, kLaptopHeight - 70);
const QRgb kPen = qRgb(255, 0, 0);
const QRgb kTint = qRgb(0, 122, 255);

// The window's middle, where alerts show.
const QRect kMiddle(kLaptopWidth / 4, kLaptopHeight / 6, kLaptopWidth / 2, kLaptopHeight * 2 / 3);

// A grab kept beside the snapshots for review: the demo's notices change it from run to run.
void KeepGrab(const QImage& shot, const std::string& name) {
    EXPECT_TRUE(shot.save(QString::fromStdString(SnapshotPath(name)))) << name;
}

// The display is larger than the window, which is resized as a desktop would.
class WhiteboardConsoleXvfb : public ConsoleXvfbMenu {
protected:
    WhiteboardConsoleXvfb() : ConsoleXvfbMenu(QSize(1920, 1080)) {}

    // The pictures under the documents folder whose names start with `prefix`, sorted.
    std::vector<fs::path> Pictures(const std::string& prefix) const {
        std::vector<fs::path> found;
        for (const auto& file : fs::recursive_directory_iterator(m_data))
            if (file.path().extension() == ".png" &&
                file.path().filename().string().rfind(prefix, 0) == 0)
                found.push_back(file.path());
        std::sort(found.begin(), found.end());
        return found;
    }

    // A stroke across the canvas's middle, seen once it reaches the drag's end.
    void DrawStroke(QRect canvas, int row) {
        const QPoint from(canvas.left() + canvas.width() / 4, canvas.top() + row);
        const QPoint to(canvas.right() - canvas.width() / 4, canvas.top() + row);
        ASSERT_TRUE(driver().drag(from, to, 20));
        const QRect line(to.x() - 12, to.y() - 12, 24, 24);
        ASSERT_FALSE(
            driver()
                .waitUntil(
                    [&](const QImage& shot) {
                        return !WindowDriver::boundsOfColour(shot, kPen, line, 40).isEmpty();
                    },
                    kPatienceMs)
                .isNull())
            << "the stroke never reached the drag's end";
    }

    // The whiteboard opened from the menu at the laptop's size; the canvas's area, below the
    // list's top and above the board's tool bar.
    std::optional<QRect> OpenBoard() {
        const auto at = entry({"whiteboard-console-xvfb", "whiteboard", true});
        if (!at || !driver().click(*at)) return std::nullopt;
        if (!driver().resizeTopWindow({kLaptopWidth, kLaptopHeight})) return std::nullopt;
        const auto saveAs = waitForItem(BundleImage("wb_save.png"), kList);
        if (!saveAs) return std::nullopt;
        return QRect(kList.left() + 20, kList.top() + 20, kList.width() - 40,
                     saveAs->y() - 60 - kList.top());
    }

    // The gallery's page files under the documents folder.
    size_t PageFiles() const {
        size_t n = 0;
        for (const auto& file : fs::recursive_directory_iterator(m_data))
            n += file.path().extension() == ".wbf" ? 1 : 0;
        return n;
    }

    // Presses the dialog's Save, grabs the dialog before and the console after, and closes
    // the alert that says where the pictures went.
    void SaveThroughTheDialog(const std::string& grab) {
        // Above the board's tool bar, whose Save As looks much like the dialog's Save.
        const QImage saveIcon = BundleImage("save.png");
        const QRect above(0, 0, kLaptopWidth, kLaptopHeight - 100);
        const auto save = waitForItem(saveIcon, above);
        ASSERT_TRUE(save) << "the save dialog never showed";
        KeepGrab(driver().waitForStill(kPatienceMs), grab + "-dialog");
        // A point of the dialog's white folder list, below where the alert shows; under the
        // alert's dim layer the dark icon would match anywhere.
        const QPoint inList(save->x() + 130, save->y() + 250);
        ASSERT_EQ(driver().grab().pixel(inList), kWhite);
        ASSERT_TRUE(driver().click(*save));
        QRect panel;
        const QImage told = driver().waitUntil(
            [&](const QImage& shot) {
                panel = AlertPanel(shot, kMiddle);
                return shot.pixel(inList) != kWhite && !panel.isEmpty();
            },
            kPatienceMs);
        ASSERT_FALSE(told.isNull())
            << "the dialog stayed open, or no alert said where the pictures went";
        KeepGrab(told, grab + "-saved");
        // Its OK, in the tint colour, at the panel's foot; the alert also goes by itself.
        const QRect ok = WindowDriver::boundsOfColour(told, kTint, panel, 16);
        ASSERT_FALSE(ok.isEmpty());
        ASSERT_TRUE(driver().click(ok.center()));
        ASSERT_FALSE(
            driver()
                .waitUntil([](const QImage& shot) { return AlertPanel(shot, kMiddle).isEmpty(); },
                           kPatienceMs)
                .isNull())
            << "the alert never closed";
    }
};

TEST_F(WhiteboardConsoleXvfb, SaveAsAndTheGallerysExportWriteThePagesAsPictures) {
    const std::unique_ptr<Child> demo = startDemo();
    ASSERT_TRUE(demo);
    const MenuFunction whiteboard{"whiteboard-console-xvfb", "whiteboard", true};
    const auto at = entry(whiteboard);
    ASSERT_TRUE(at) << "the menu entry never showed";
    ASSERT_TRUE(driver().click(*at));
    ASSERT_TRUE(waitForItem(BundleImage("wb_save.png"), {})) << "the board never showed";

    // A raised hand's notice in the column's foot, then the window made a laptop's: the notice
    // moves up with the window's foot and shows whole.
    const QImage noticed = driver().waitUntil(
        [](const QImage& shot) { return CornerToast(shot).width() > 100; }, 3 * kPatienceMs);
    ASSERT_FALSE(noticed.isNull()) << "no notice in the column's foot";
    ASSERT_TRUE(driver().resizeTopWindow({kLaptopWidth, kLaptopHeight}));
    const QRect foot(0, kLaptopHeight - 200, 216, 200);
    const QRect bar(kList.left(), kLaptopHeight - 100, kList.width(), 100);
    const QImage saveAsIcon = BundleImage("wb_save.png");
    QRect notice;
    const QImage resized = driver().waitUntil(
        [&](const QImage& shot) {
            notice = WindowDriver::boundsOfColour(shot, qRgb(0, 0, 0), foot, 4);
            // Laid out again once the board's bar sits whole at the new foot.
            return WindowDriver::locate(saveAsIcon, shot, bar).has_value() &&
                   notice.width() > 100 && notice.bottom() < kLaptopHeight - 5;
        },
        kPatienceMs);
    KeepGrab(resized.isNull() ? driver().grab() : resized,
             "whiteboard-console-xvfb-notice-1366x705");
    ASSERT_FALSE(resized.isNull())
        << "the notice is not whole above the window's foot: " << notice.top() << ".."
        << notice.bottom();
    const auto saveAs = waitForItem(saveAsIcon, kList);
    ASSERT_TRUE(saveAs) << "the board's tool bar never showed\n" << demo->output.log();
    const QRect canvas(kList.left() + 20, kList.top() + 20, kList.width() - 40,
                       saveAs->y() - 60 - kList.top());
    ASSERT_NO_FATAL_FAILURE(DrawStroke(canvas, canvas.height() / 3));

    // Save As: the page on the board, under the proposed name in the documents folder.
    ASSERT_TRUE(driver().click(*saveAs));
    ASSERT_NO_FATAL_FAILURE(SaveThroughTheDialog("whiteboard-console-xvfb-save-as"));
    const std::vector<fs::path> board = Pictures("Whiteboard ");
    ASSERT_EQ(board.size(), 1u) << "one picture named after the day";
    const QImage page(QString::fromStdString(board[0].string()));
    ASSERT_FALSE(page.isNull());
    EXPECT_FALSE(WindowDriver::boundsOfColour(page, kPen, {}, 40).isEmpty()) << "the stroke";

    // Two pages kept by New, ticked in the gallery and exported.
    const auto newPage = waitForItem(BundleImage("wb_new.png"), kList);
    ASSERT_TRUE(newPage);
    ASSERT_TRUE(driver().click(*newPage));
    ASSERT_NO_FATAL_FAILURE(DrawStroke(canvas, canvas.height() * 2 / 3));
    ASSERT_TRUE(driver().click(*newPage));
    ASSERT_TRUE(driver().clickOn(BundleImage("wb_btn_gallery.png"), kList));
    const QImage unticked = BundleImage("btn_multiselect_checkbox_off.png");
    for (int tick = 0; tick < 2; ++tick) {
        ASSERT_TRUE(waitForItem(unticked, kList)) << "no page " << tick + 1 << " to tick";
        const QImage before = driver().waitForStill(kPatienceMs, kList);
        const auto box = WindowDriver::locate(unticked, before, kList);
        ASSERT_TRUE(box);
        ASSERT_TRUE(driver().click(*box));
        const QRect boxArea(*box - QPoint(12, 12), QSize(24, 24));
        ASSERT_FALSE(driver().waitForChange(before, boxArea, kPatienceMs).isNull())
            << "page " << tick + 1 << " never showed its tick";
    }
    const auto exportButton = waitForItem(BundleImage("wb_export.png"), kList);
    if (!exportButton) KeepGrab(driver().grab(), "whiteboard-console-xvfb-gallery");
    ASSERT_TRUE(exportButton) << "no Export in the gallery";
    ASSERT_TRUE(driver().click(*exportButton));
    ASSERT_NO_FATAL_FAILURE(SaveThroughTheDialog("whiteboard-console-xvfb-export"));
    const std::vector<fs::path> all = Pictures("Whiteboard ");
    ASSERT_EQ(all.size(), 3u) << "the board's picture and two numbered pages";
    for (const fs::path& exported : {all[1], all[2]}) {
        const QImage picture(QString::fromStdString(exported.string()));
        ASSERT_FALSE(picture.isNull()) << exported;
        EXPECT_FALSE(WindowDriver::boundsOfColour(picture, kPen, {}, 40).isEmpty()) << exported;
    }
    EXPECT_NE(all[1].filename().string().find("_1.png"), std::string::npos) << all[1];
    EXPECT_NE(all[2].filename().string().find("_2.png"), std::string::npos) << all[2];
    demo->stop();
}

// A page drawn a few seconds before the console is killed is in the gallery when it starts
// again.
TEST_F(WhiteboardConsoleXvfb, APageDrawnBeforeACrashIsInTheGalleryAfterTheRestart) {
    std::unique_ptr<Child> demo = startDemo();
    ASSERT_TRUE(demo);
    auto canvas = OpenBoard();
    ASSERT_TRUE(canvas) << "the board never showed";
    ASSERT_NO_FATAL_FAILURE(DrawStroke(*canvas, canvas->height() / 3));
    // Kept within seconds of the stroke, without a close or a new page.
    for (int waited = 0; PageFiles() == 0 && waited < kPatienceMs; waited += 100)
        demo->output.readFor(100);
    ASSERT_EQ(PageFiles(), 1u) << "the page never reached the gallery\n" << demo->output.log();
    demo->kill();

    demo = startDemo();
    ASSERT_TRUE(demo);
    canvas = OpenBoard();
    ASSERT_TRUE(canvas) << "the board never showed after the restart";
    ASSERT_TRUE(driver().clickOn(BundleImage("wb_btn_gallery.png"), kList));
    const auto page = waitForItem(BundleImage("btn_multiselect_checkbox_off.png"), kList);
    if (!page) KeepGrab(driver().grab(), "whiteboard-console-xvfb-gallery-after-crash");
    EXPECT_TRUE(page) << "no page in the gallery after the restart";
    EXPECT_EQ(PageFiles(), 1u);
    demo->stop();
}

// Shared, drawn on in quick strokes, then co-drawn by two students: every demo student's
// board holds each graph of the teacher's board in the class's order, and the teacher's board
// shows the strokes and both students' ink.
TEST_F(WhiteboardConsoleXvfb, EveryStudentsBoardHoldsTheSharedBoardAfterQuickStrokesAndCoDrawing) {
    const std::unique_ptr<Child> demo = startDemo({"--journal"});
    ASSERT_TRUE(demo);
    const auto at = entry({"whiteboard-console-xvfb", "whiteboard", true});
    ASSERT_TRUE(at) << "the menu entry never showed";
    ASSERT_TRUE(driver().click(*at));
    const QRect list(kMenuColumn.right() + 1, kMenuColumn.top(), kWidth - kMenuColumn.width(),
                     kMenuColumn.height());
    const auto newButton = waitForItem(BundleImage("wb_new.png"), list);
    ASSERT_TRUE(newButton) << "the board's tool bar never showed\n" << demo->output.log();
    const QRect bar(list.left(), newButton->y() - 40, list.width(), kHeight - newButton->y() + 40);
    const QRect above(list.left(), list.top(), list.width(), bar.top() - list.top());
    // The canvas: the white down a column clear of its frame's handles, above the tool bar.
    const QImage opened = driver().waitForStill(kPatienceMs, list);
    const int column = list.left() + list.width() * 3 / 8;
    const QRect down = WindowDriver::boundsOfColour(
        opened, kWhite, QRect(column, list.top(), 2, bar.top() - list.top()));
    ASSERT_GT(down.height(), 200) << "no canvas above the tool bar";
    const QRect across = WindowDriver::boundsOfColour(
        opened, kWhite, QRect(list.left(), down.center().y(), list.width(), 1));
    const QRect canvas(across.left(), down.top(), across.width(), down.height());

    const auto codrawButton = waitForItem(BundleImage("wb_share.png"), bar);
    ASSERT_TRUE(codrawButton) << "the bar never showed its co-draw button";
    const auto chooseShareItem = [&](const char* icon) {
        ASSERT_TRUE(driver().click(*codrawButton));
        const auto item = waitForItem(BundleImage(icon), above);
        ASSERT_TRUE(item) << "the co-draw button's menu never showed " << icon;
        ASSERT_TRUE(driver().click(*item));
    };
    ASSERT_NO_FATAL_FAILURE(chooseShareItem("wb_share.png"));
    ASSERT_TRUE(demo->output.waitFor("joined the whiteboard", kStudents, kPatienceMs))
        << demo->output.log();

    // Four strokes one after the other, as fast as the pointer goes.
    constexpr int kStrokes = 4;
    const size_t received = demo->output.count("received a whiteboard stroke");
    for (int i = 0; i < kStrokes; ++i) {
        const int row = canvas.top() + canvas.height() * (i + 1) / (kStrokes + 2);
        ASSERT_TRUE(driver().drag({canvas.left() + canvas.width() / 4, row},
                                  {canvas.right() - canvas.width() / 4, row + 30}, 6));
    }
    EXPECT_TRUE(demo->output.waitFor("received a whiteboard stroke",
                                     received + kStrokes * kStudents, kPatienceMs))
        << demo->output.log();

    // Two students ticked in the co-draw picker, OK: each draws its stroke.
    ASSERT_NO_FATAL_FAILURE(chooseShareItem("wb_btn_codraw.png"));
    const QImage unticked = BundleImage("btn_multiselect_checkbox_off.png");
    const QImage ticked = BundleImage("btn_multiselect_checkbox_on.png");
    for (int pick = 0; pick < 2; ++pick) {
        const auto cell = waitForItem(unticked, {});
        ASSERT_TRUE(cell) << "no student " << pick + 1 << " to tick in the picker";
        ASSERT_TRUE(driver().click(*cell));
        const QRect box(*cell - QPoint(14, 14), QSize(28, 28));
        ASSERT_TRUE(waitForItem(ticked, box)) << "student " << pick + 1 << " never ticked";
    }
    const QImage picker = driver().waitForStill(kPatienceMs, kMenuColumn);
    KeepGrab(picker, "whiteboard-console-xvfb-codraw-two");
    const QRect popup = PopupBox(picker, kMenuColumn.top());
    ASSERT_FALSE(popup.isEmpty());
    ASSERT_TRUE(driver().click({popup.right() - popup.width() / 6, popup.bottom() - 24}));
    EXPECT_TRUE(demo->output.waitFor("drew on the shared whiteboard", 2, kPatienceMs))
        << demo->output.log();
    const QImage codrawn = driver().waitUntil(
        [&](const QImage& shot) {
            size_t inks = 0;
            for (size_t k = 0; k < kStudents; ++k)
                inks += WindowDriver::boundsOfColour(shot, DemoStudentInk(k), canvas, 30).isEmpty()
                            ? 0
                            : 1;
            return inks == 2;
        },
        kPatienceMs);
    KeepGrab(codrawn.isNull() ? driver().grab() : codrawn, "whiteboard-console-xvfb-codrawn-two");
    ASSERT_FALSE(codrawn.isNull()) << "the two students' strokes never both showed";
    EXPECT_FALSE(WindowDriver::boundsOfColour(codrawn, kPen, canvas, 40).isEmpty());

    // The teacher's board holds the four strokes and the two students' under the class's
    // numbers; so does every student's, with none missing in between.
    const std::string whole =
        "its shared whiteboard holds " + std::to_string(kStrokes + 2) + " graphs";
    EXPECT_TRUE(demo->output.waitFor(whole, kStudents, kPatienceMs)) << demo->output.log();
    EXPECT_EQ(demo->output.count("its shared whiteboard holds " + std::to_string(kStrokes + 3)),
              0u);
    demo->stop();
}

}  // namespace
