// File collection in the real console under Xvfb on the demo class: the requests panel lists
// every pending request, and a member's received file opens through the desktop's opening
// program, or the teacher is told that none opens it.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/MainView/ConsoleXvfbFixture.h"

namespace {

using namespace console_xvfb;

// Rows of `height` down `area` that hold no dark pixel (no text drawn in them).
std::vector<int> RowsWithoutText(const QImage& shot, QRect area, int rows, int height) {
    std::vector<int> blank;
    for (int row = 0; row < rows; ++row) {
        const QRect band(area.left(), area.top() + row * height, area.width(), height);
        bool dark = false;
        for (int y = band.top(); y <= band.bottom() && !dark; ++y)
            for (int x = band.left(); x <= band.right() && !dark; ++x)
                dark = qGray(shot.pixel(x, y)) < 100;
        if (!dark) blank.push_back(row);
    }
    return blank;
}

// The requests panel's list, inset 10 in the page right of the menu and 5 in the panel; its rows
// are 50 high.
const QRect kRequestRows(kMenuColumn.right() + 1 + 15, kHeader.bottom() + 1 + 15, 500,
                         static_cast<int>(kStudents) * 50);

// Every student asks to submit when the collection starts: the requests panel lists each
// request with the student's name and file, as a teacher sees it in the window.
TEST_F(ConsoleXvfbMenu, TheRequestsPanelShowsEveryPendingRequest) {
    const std::unique_ptr<Child> demo = startDemo({"--journal"});
    ASSERT_TRUE(demo);
    startCollection(*demo);
    // Each request shows its student's name in its row once it has arrived.
    std::vector<int> blank;
    const QImage shown = driver().waitUntil(
        [&](const QImage& shot) {
            blank = RowsWithoutText(shot, kRequestRows, static_cast<int>(kStudents), 50);
            return blank.empty();
        },
        kPatienceMs);
    EXPECT_FALSE(shown.isNull()) << blank.size() << " of the request rows show no text";
    expectSnapshotRegions(driver().waitForStill(kPatienceMs, kRequestRows),
                          "console-xvfb-file-requests", {kSteadyMenu});
    demo->stop();
}

// The requests panel's Accept all, at the left end of its bar along the window's foot.
const QPoint kAcceptAll(336, 728);
// The collection's first member row, 50 high under the list's top inset of 10; once it is
// touched, the member's received files slide in under a Back bar of 40: the first file's row.
const QPoint kFirstMember(620, 70 + 10 + 25);
const QPoint kFirstReceivedFile(620, 70 + 10 + 40 + 25);
// The open-in menu's one entry, under the row it points at.
const QPoint kOpenWithDefault(620, 70 + 10 + 40 + 50 + 40);
// The left of Back's title once its panel is at rest, 10 in from the menu column.
constexpr int kBackAtRest = 216 + 10 + 10;
// The edge of an open-in menu.
const QRgb kMenuEdge = qRgb(153, 153, 153);

// A stand-in for the desktop's opening program, first on the PATH the demo and its console
// are started with: it records the file it is handed, or fails as when no handler exists.
class OpeningProgram {
public:
    explicit OpeningProgram(const std::filesystem::path& folder)
        : m_bin(folder / "bin"), m_took(folder / "handed.txt") {
        std::filesystem::create_directories(m_bin);
        const char* path = std::getenv("PATH");
        m_path = path ? path : "";
        ::setenv("PATH", (m_bin.string() + ":" + m_path).c_str(), 1);
    }
    ~OpeningProgram() { ::setenv("PATH", m_path.c_str(), 1); }
    OpeningProgram(const OpeningProgram&) = delete;
    OpeningProgram& operator=(const OpeningProgram&) = delete;

    void records() { write("printf '%s' \"$1\" > '" + m_took.string() + "'"); }
    void fails() { write("exit 3"); }
    // What the program was handed; empty until it ran.
    std::string handed() const {
        std::ifstream in(m_took);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    void write(const std::string& body) {
        const std::filesystem::path script = m_bin / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\n" << body << "\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }
    std::filesystem::path m_bin, m_took;
    std::string m_path;
};

// File collection on the demo: every request accepted, the first member's received file opens
// through the desktop's opening program (a stand-in records what it is handed); when that
// program finds no handler, an alert tells the teacher, and Escape closes it.
TEST_F(ConsoleXvfbMenu, AReceivedFileOpensWithTheDesktopsHandlerOrTheTeacherIsTold) {
    OpeningProgram opener(m_data);
    opener.records();
    const std::unique_ptr<Child> demo = startDemo({"--journal"});
    ASSERT_TRUE(demo);
    startCollection(*demo);
    ASSERT_FALSE(driver()
                     .waitUntil(
                         [&](const QImage& shot) {
                             return RowsWithoutText(shot, kRequestRows, static_cast<int>(kStudents),
                                                    50)
                                 .empty();
                         },
                         kPatienceMs)
                     .isNull())
        << "the requests never showed";
    // The panel slides in: Accept all once its bar is at rest; a press the slide took is
    // pressed again (a press after the panel went falls on Allow, which changes nothing).
    driver().waitForStill(kPatienceMs, QRect(216, kHeight - 70, kWidth - 216, 70));
    bool accepted = false;
    for (int press = 0; press < 3 && !accepted; ++press) {
        ASSERT_TRUE(driver().click(kAcceptAll));
        accepted = demo->output.waitFor("submission accepted", kStudents, kPatienceMs / 3);
    }
    ASSERT_TRUE(accepted) << demo->output.log();
    // Each student hands in two files, one of a name every student shares.
    ASSERT_TRUE(demo->output.waitFor("uploaded ", 2 * kStudents, kPatienceMs))
        << demo->output.log();
    driver().waitForStill(kPatienceMs, QRect(216, 70, kWidth - 216, kHeight - 70));
    ASSERT_TRUE(driver().click(kFirstMember));
    // The panel's Back in its tint where the slide ends (a slide held up by the load looks
    // still for a while a pixel short), the files loaded: no waiting panel over the list.
    QImage lastSeen;
    const auto filesShown = [&](const QImage& shot) {
        lastSeen = shot;
        return shot.pixel(kWidth / 2, kHeight / 2) == kWhite &&
               WindowDriver::boundsOfColour(shot, qRgb(0, 122, 255), QRect(226, 80, 120, 40), 40)
                       .left() == kBackAtRest;
    };
    // What showed instead is kept for a look.
    if (driver().waitUntil(filesShown, kPatienceMs).isNull()) {
        lastSeen.save(QString::fromStdString(SnapshotPath("console-xvfb-received-files-unshown")));
        FAIL() << "the member's received files never showed";
    }
    // The open-in menu under the row, told by its grey edge. The menu before is gone first: a
    // grab of it not yet taken down would match the one the press brings.
    // The student's second file's row lies there too: the menu is what changes its grey.
    const QRect belowRow(226, kFirstReceivedFile.y() + 30, kWidth - 236, 120);
    const QRect rowsGrey = WindowDriver::boundsOfColour(
        driver().waitForStill(kPatienceMs, belowRow), kMenuEdge, belowRow);
    const auto menuShown = [&](const QImage& shot) {
        return WindowDriver::boundsOfColour(shot, kMenuEdge, belowRow) != rowsGrey;
    };
    const auto openMenu = [&] {
        return !driver()
                    .waitUntil([&](const QImage& shot) { return !menuShown(shot); }, kPatienceMs)
                    .isNull() &&
               driver().click(kFirstReceivedFile) &&
               !driver().waitUntil(menuShown, kPatienceMs).isNull();
    };
    ASSERT_TRUE(openMenu()) << "no open-in menu under the file's row";
    // Compared inside the menu's box: the second row's path and time beside it change each run.
    const QRect menuInside(476, kFirstReceivedFile.y() + 47, 288, 36);
    expectSnapshotRegions(driver().waitForStill(kPatienceMs, belowRow),
                          "console-xvfb-received-file-menu", {kSteadyMenu, menuInside});
    ASSERT_TRUE(driver().click(kOpenWithDefault));
    const auto handed = [&] {
        return !driver()
                    .waitUntil([&](const QImage&) { return !opener.handed().empty(); }, kPatienceMs)
                    .isNull();
    };
    ASSERT_TRUE(handed()) << "the opening program was never run\n" << demo->output.log();
    // The student hands in its own file and the class's shared one within the same second, so
    // either may be the first row: the handler gets that row's file itself.
    const std::filesystem::path file = opener.handed();
    const bool sharedFirst = file.filename() == "homework.txt";
    EXPECT_TRUE(sharedFirst || file.filename().string().find(" homework.txt") != std::string::npos)
        << file;
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {})
                  .rfind(sharedFirst ? "Shared sheet of " : "Homework of ", 0),
              0u)
        << "the handler was handed the received file itself";

    opener.fails();
    ASSERT_TRUE(openMenu()) << "no open-in menu the second time";
    ASSERT_TRUE(driver().click(kOpenWithDefault));
    const QRect middle(kWidth / 4, kHeight / 4, kWidth / 2, kHeight / 2);
    ASSERT_FALSE(
        driver()
            .waitUntil([&](const QImage& shot) { return !AlertPanel(shot, middle).isEmpty(); },
                       kPatienceMs)
            .isNull())
        << "the teacher was not told that nothing opens the file\n"
        << demo->output.log();
    const QImage told = driver().waitForStill(kPatienceMs, middle);
    // The alert names the file: its picture is kept for the student's own file.
    if (!sharedFirst)
        expectSnapshotRegions(told, "console-xvfb-received-file-no-handler",
                              {kSteadyMenu, AlertPanel(told, middle)});
    ASSERT_TRUE(driver().keyPress(WindowDriver::kEscape));
    ASSERT_FALSE(
        driver()
            .waitUntil([&](const QImage& shot) { return AlertPanel(shot, middle).isEmpty(); },
                       kPatienceMs)
            .isNull())
        << "Escape left the alert open";
    demo->stop();
}

}  // namespace
