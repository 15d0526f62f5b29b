// A file cast's repeat in the real console under Xvfb on the demo class: while the repeat for a
// student whose program restarted runs, the students who took the file keep it byte for byte,
// and a console killed during the repeat starts again on its documents folder showing exactly
// who has the file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QImage>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/MainView/ConsoleViewTree.h"
#include "tests/MainView/ConsoleXvfbFixture.h"

// Named: the unity build puts the other real-window tests' own constants beside these.
namespace console_cast_repeat {
namespace {

using namespace console_xvfb;
namespace fs = std::filesystem;

// At the console's cast rate (2 Mbit/s) about 13 s a round: room for a restart midway and for
// the kill well inside the repeat.
constexpr size_t kLessonBytes = 3u << 20;
const char* const kLesson = "Lesson 7.bin";
const char* const kPartial = ".Lesson 7.bin.cast-partial";
// The demo's first student, whom its SIGUSR1 restarts, and the three who keep their copies.
const char* const kReturner = "Anna";
const char* const kBystanders[] = {"Ben", "Carla", "David"};
constexpr size_t kClass = 4;
constexpr int kSampleMs = 500;
// The right half of the page's first row, where its progress bar shows while it is sent: the
// part sent in blue over a gray track.
const QRect kRowBar(216 + (kWidth - 216) / 2, 70, (kWidth - 216) / 2, 50);
const QRgb kSentBlue = qRgb(26, 115, 230);
const QRgb kTrackGray = qRgb(204, 204, 204);

// The parent of a process and the start of its program's name; none once it is gone.
struct ProcessStat {
    pid_t parent = 0;
    std::string name;
};
std::optional<ProcessStat> StatOf(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(file, line)) return std::nullopt;
    const size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return std::nullopt;
    std::istringstream rest(line.substr(close + 1));
    char state = 0;
    ProcessStat stat;
    if (!(rest >> state >> stat.parent)) return std::nullopt;
    stat.name = line.substr(open + 1, close - open - 1);
    return stat;
}

// The console the demo (this process's child) started; 0 when there is none.
pid_t DemoConsole() {
    const std::string program = fs::path(CLASSROOM_CONSOLE_PATH).filename().string().substr(0, 15);
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = std::stoi(name);
        const auto stat = StatOf(pid);
        if (!stat || stat->name != program) continue;
        const auto parent = StatOf(stat->parent);
        if (parent && parent->parent == getpid()) return pid;
    }
    return 0;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string Line(const std::string& log, const std::string& start) {
    const size_t at = log.find(start);
    if (at == std::string::npos) return {};
    const size_t end = log.find('\n', at);
    return log.substr(at + start.size(), end == std::string::npos ? end : end - at - start.size());
}

class ConsoleXvfbCastRepeat : public ConsoleXvfbReported {
protected:
    bool pressBarButton(const char* icon) {
        const auto at = waitForItem(BundleImage(icon), kListBar);
        return at && driver().click(*at);
    }
    // Opens File distribution from the menu.
    void openFilePage(const Child& demo) {
        const auto at = entry(kMenuFunctions[2]);
        ASSERT_TRUE(at) << "no File distribution in the menu\n" << demo.output.log();
        ASSERT_TRUE(driver().click(*at));
        ASSERT_TRUE(waitForItem(MenuIcon(kMenuFunctions[2], true), rowOf(*at)));
    }
    // The console's report, once settled, when `ready` holds for it; none after the patience.
    std::optional<ViewTree> treeWhen(Child& demo,
                                     const std::function<bool(const ViewTree&)>& ready) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
        while (std::chrono::steady_clock::now() < end) {
            AskViewTree(m_tree);
            if (!driver().waitForSettled(kPatienceMs)) return std::nullopt;
            auto shown = AwaitViewTree(
                m_tree, [&demo](int ms) { demo.output.readFor(ms); }, kPatienceMs);
            if (!shown) return std::nullopt;
            if (ready(*shown)) return shown;
            demo.output.readFor(200);
        }
        return std::nullopt;
    }
};

// The lesson is cast to a class of four; midway Anna's program is killed and starts again, so
// a repeat to her follows the round. Ben, Carla and David took the file in the round: all
// through the repeat each keeps the same file, whole and byte-exact. The console is killed
// during the repeat and started again on the same documents folder: its page says the lesson
// went to three of four and names Anna alone as missing it, as the students' folders show.
TEST_F(ConsoleXvfbCastRepeat, AConsoleKilledDuringARepeatStartsAgainNamingExactlyWhoHasTheFile) {
    std::string lesson(kLessonBytes, '\0');
    for (size_t i = 0; i < lesson.size(); ++i) lesson[i] = static_cast<char>(i * 37 + i / 4093);
    std::ofstream(m_data / kLesson, std::ios::binary) << lesson;

    std::unique_ptr<Child> demo = startDemo({"--journal", "--boxes", "0"}, kClass);
    ASSERT_TRUE(demo);
    const fs::path landing = Line(demo->output.log(), "distributed files land in ");
    ASSERT_FALSE(landing.empty()) << demo->output.log();
    const fs::path returner = landing / kReturner;
    ASSERT_NO_FATAL_FAILURE(openFilePage(*demo));
    ASSERT_TRUE(pressBarButton("button_addfile_normal.png")) << "no Add on the page's bar";
    const auto tick = waitForItem(BundleImage("btn_multiselect_checkbox_off.png"), {});
    ASSERT_TRUE(tick) << "the browser listed nothing";
    ASSERT_TRUE(driver().click(*tick));
    ASSERT_TRUE(pressBarButton("file_collect_accept_all.png")) << "no Done on the browser";
    ASSERT_TRUE(pressBarButton("button_submit_normal.png")) << "no Send on the page's bar";

    // Bounded waits on the students' folders, the demo's output read meanwhile.
    const auto waitFor = [&](const std::function<bool()>& done, int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            demo->output.readFor(50);
        }
        return true;
    };
    const auto sizeOf = [](const fs::path& path) -> int64_t {
        struct stat st {};
        return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
    };
    // What Anna's program wrote of the lesson, under either name; whether she has it whole.
    const auto taken = [&] {
        return std::max(sizeOf(returner / kPartial), sizeOf(returner / kLesson));
    };
    const auto whole = [&] { return sizeOf(returner / kLesson) == int64_t(kLessonBytes); };
    // Some way into the round at Anna: her program is killed and starts again.
    ASSERT_TRUE(waitFor([&] { return taken() > int64_t(kLessonBytes / 8); }, kPatienceMs))
        << "the cast never reached " << kReturner << "\n"
        << demo->output.log();
    ASSERT_TRUE(demo->signal(SIGUSR1));
    ASSERT_TRUE(demo->output.waitFor("program restarted", 1, kPatienceMs)) << demo->output.log();
    EXPECT_FALSE(fs::exists(returner / kPartial)) << "the killed program left its part";

    // The round ends with the three holding the whole file.
    const auto copyOf = [&](size_t k) { return landing / kBystanders[k] / kLesson; };
    ASSERT_TRUE(waitFor(
        [&] {
            for (size_t k = 0; k < std::size(kBystanders); ++k)
                if (sizeOf(copyOf(k)) != int64_t(kLessonBytes)) return false;
            return true;
        },
        2 * kPatienceMs))
        << "the round never reached the three\n"
        << demo->output.log();
    ino_t placed[std::size(kBystanders)] = {};
    for (size_t k = 0; k < std::size(kBystanders); ++k) {
        struct stat st {};
        ASSERT_EQ(stat(copyOf(k).c_str(), &st), 0);
        placed[k] = st.st_ino;
        ASSERT_TRUE(ReadAll(copyOf(k)) == lesson) << kBystanders[k] << "'s copy differs";
    }

    // The repeat: Anna alone takes the lesson; the three copies are looked at every half
    // second, the same file whole and byte-exact at each look.
    std::string touched;  // the first look that found a copy amiss
    size_t looks = 0;
    std::string seen;  // Anna's bytes and the repeat's share sent, at each look
    // The share of the repeat the console's row shows sent (it counts what Anna acknowledged,
    // which her program writes a while later); -1 while no bar shows.
    const auto repeatShare = [&] {
        const QImage shot = driver().grab();
        const QRect sent = WindowDriver::boundsOfColour(shot, kSentBlue, kRowBar, 12);
        const QRect track = sent.united(WindowDriver::boundsOfColour(shot, kTrackGray, kRowBar, 6));
        return track.width() > 0 ? double(sent.width()) / track.width() : -1.0;
    };
    const auto look = [&] {
        for (size_t k = 0; k < std::size(kBystanders); ++k) {
            struct stat st {};
            const bool kept = stat(copyOf(k).c_str(), &st) == 0 && st.st_ino == placed[k] &&
                              st.st_size == int64_t(kLessonBytes) &&
                              !fs::exists(landing / kBystanders[k] / kPartial) &&
                              ReadAll(copyOf(k)) == lesson;
            if (!kept && touched.empty())
                touched = std::string(kBystanders[k]) + " at look " + std::to_string(looks) + ": " +
                          std::to_string(stat(copyOf(k).c_str(), &st) == 0 ? st.st_size : -1) +
                          " bytes";
        }
        ++looks;
        seen += std::to_string(looks) + ": " + std::to_string(taken()) + " bytes, " +
                std::to_string(int(100 * repeatShare())) + " % sent\n";
    };
    auto nextLook = std::chrono::steady_clock::now();
    const auto lookingUntil = [&](const std::function<bool()>& done, int ms) {
        return waitFor(
            [&] {
                if (std::chrono::steady_clock::now() >= nextLook) {
                    look();
                    nextLook += std::chrono::milliseconds(kSampleMs);
                }
                return done();
            },
            ms);
    };
    // Killed once the repeat is under way at Anna (a few looks taken, or it is well on), well
    // before the console can count her as having the lesson: its row's bar, which follows what she
    // acknowledged (her program writes it a while later), is still short of its end.
    double share = -1;
    ASSERT_TRUE(lookingUntil(
        [&] {
            if (whole() || taken() <= 0) return whole();
            share = repeatShare();
            // On a loaded machine the first look may come late in the repeat: then at once.
            return share >= 0 && (looks >= 4 || share >= 0.4);
        },
        2 * kPatienceMs))
        << "no repeat reached " << kReturner << "\n"
        << demo->output.log();
    const pid_t console = DemoConsole();
    ASSERT_GT(console, 0) << "no console under the demo";
    look();
    ASSERT_EQ(kill(console, SIGKILL), 0);
    ASSERT_FALSE(whole()) << "Anna had the whole lesson before the console was killed\n"
                          << seen << demo->output.log();
    ASSERT_LT(share, 0.9) << "the console had sent the repeat before it was killed\n" << seen;
    EXPECT_TRUE(touched.empty()) << touched;
    EXPECT_GE(looks, 2u);
    // The demo ends with its console, and its students with it.
    EXPECT_TRUE(waitFor([&] { return demo->output.ended(); }, kPatienceMs)) << demo->output.log();
    demo->stop();
    demo.reset();

    // Started again on the same documents folder: the lesson's row tells the truth.
    demo = startDemo({"--boxes", "0"}, 1);
    ASSERT_TRUE(demo);
    ASSERT_NO_FATAL_FAILURE(openFilePage(*demo));
    const auto shown = treeWhen(*demo, [](const ViewTree& t) {
        return t.find({"BaseLabel", "", kLesson}) && t.find({"BaseLabel", "", "missed it"});
    });
    ASSERT_TRUE(shown) << "the lesson's row never named who missed it\n"
                       << ReadAll(m_tree) << demo->output.log();
    EXPECT_TRUE(shown->find({"BaseLabel", "", "Partly sent"}));
    EXPECT_EQ(shown->find({"BaseLabel", "", "missed it"})->text,
              "Sent to 3 of 4 \u2014 \u2068Anna\u2069 missed it");
    if (HasFailure()) std::cerr << demo->output.log();
    demo->stop();
}

}  // namespace
}  // namespace console_cast_repeat
