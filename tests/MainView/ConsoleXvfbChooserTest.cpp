// The real console under Xvfb on the demo class, after what writes the console's own files: a
// cloud login with "Remember the password" (the sealed login and its key), a roll call and its
// export. File distribution's Add chooser then lists the teacher's documents only: her export,
// her worksheet and her folder, and in that folder her received and recorded files; never the
// console's files and records, nor a colleague's folder. The grabs are kept for review.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/MainView/ConsoleXvfbFixture.h"

namespace {

using namespace console_xvfb;
namespace fs = std::filesystem;

// The list area right of the menu column, above its bar.
const QRect kListArea(216, 70, kWidth - 216, kHeight - 70 - 60);

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A colleague the console knows, with a class of her own.
constexpr const char* kColleagueAccounts =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
    "<LoginAccounts Version=\"1.0\"><accounts><account><name>colleague</name>"
    "<password></password><lastClass>7b</lastClass><classNames><className>7b</className>"
    "</classNames></account></accounts><lastAccount><name>colleague</name></lastAccount>"
    "</LoginAccounts>\n";

// The chooser's row icons as drawn, 32 points square.
QImage RowIcon(const char* name) {
    return BundleImage(name).scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// A short temp folder of the test's own for the demo it starts (the demo's SMB server puts its
// sockets there, whose paths have a length limit); the user's is back once the demo started.
struct DemoTempFolder {
    DemoTempFolder() {
        std::string pattern = (fs::temp_directory_path() / "demo-tmp.XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return;
        path = pattern;
        if (const char* was = std::getenv("TMPDIR")) userTemp = was;
        ::setenv("TMPDIR", path.c_str(), 1);
    }
    ~DemoTempFolder() {
        std::error_code error;
        if (!path.empty()) fs::remove_all(path, error);
    }
    void restore() const {
        if (userTemp.empty())
            ::unsetenv("TMPDIR");
        else
            ::setenv("TMPDIR", userTemp.c_str(), 1);
    }
    fs::path path;
    std::string userTemp;
};

// The centres of every place `icon` shows in `area` of `shot`, top to bottom.
std::vector<QPoint> Rows(const QImage& shot, const QImage& icon, QRect area) {
    std::vector<QPoint> found;
    while (area.height() >= icon.height()) {
        const auto at = WindowDriver::locate(icon, shot, area);
        if (!at) break;
        found.push_back(*at);
        area.setTop(at->y() + icon.height() / 2 + 1);
    }
    return found;
}

class ConsoleXvfbChooser : public ConsoleXvfbMenu {
protected:
    void keep(const QImage& shot, const std::string& name) {
        ASSERT_FALSE(shot.isNull()) << name;
        EXPECT_TRUE(shot.save(QString::fromStdString(SnapshotPath(name))));
    }
    // Logs in to the demo's box as "teacher" with "Remember the password" on, then leaves the
    // cloud part by the hub's Back.
    void rememberedCloudLogin(Child& demo) {
        driver().waitForStill(kPatienceMs, kMenuColumn);
        ASSERT_TRUE(driver().click(kCloudButton));
        ASSERT_TRUE(waitForItem(BundleImage("Cirrane.bundle/cloudDevice_logo.png"),
                                QRect(0, 0, kWidth, kHeight)))
            << "no box in the picker\n"
            << demo.output.log();
        const QImage login = driver().waitForStill(kPatienceMs);
        // The input plate, then the login button, down a column clear of the texts.
        std::vector<std::pair<int, int>> runs;
        for (int y = kHeight / 4, start = -1; y <= kHeight; ++y) {
            const bool white = y < kHeight && login.pixel(kWidth / 2 + 138, y) == kWhite;
            if (white && start < 0) start = y;
            if (!white && start >= 0) {
                if (y - start >= 30) runs.emplace_back(start, y);
                start = -1;
            }
        }
        ASSERT_GE(runs.size(), 2u) << "no input plate and login button";
        const int plateMiddle = (runs[0].first + runs[0].second) / 2;
        ASSERT_NO_FATAL_FAILURE(typeCloudLogin(QPoint(kWidth / 2, plateMiddle - 25),
                                               QPoint(kWidth / 2, plateMiddle + 25)));
        const QImage typed = driver().waitForStill(kPatienceMs);
        const QRect rememberRow(0, runs[1].second, kWidth / 2, 60);
        const QRect track =
            WindowDriver::boundsOfColour(typed, qRgb(230, 230, 230), rememberRow, 2);
        ASSERT_FALSE(track.isEmpty()) << "no remember switch under the login button";
        ASSERT_TRUE(driver().click(track.center()));
        ASSERT_FALSE(driver()
                         .waitUntil(
                             [&](const QImage& shot) {
                                 return WindowDriver::boundsOfColour(shot, qRgb(76, 217, 100),
                                                                     track, 2)
                                            .width() > track.width() / 2;
                             },
                             kPatienceMs)
                         .isNull())
            << "the remember switch did not turn on";
        driver().waitForStill(kPatienceMs);
        ASSERT_TRUE(driver().click(QPoint(kWidth / 2, (runs[1].first + runs[1].second) / 2)));
        // The hub's cards with their blue action buttons.
        ASSERT_FALSE(driver()
                         .waitUntil(
                             [](const QImage& shot) {
                                 return shot.pixel(90, kHeight / 2) == kWhite &&
                                        WindowDriver::boundsOfColour(shot, kCloudActionBlue,
                                                                     QRect(0, 560, kWidth, 80))
                                                .width() > kWidth / 2;
                             },
                             kPatienceMs)
                         .isNull())
            << "the login never reached the hub\n"
            << demo.output.log();
        const std::optional<QPoint> back =
            waitForItem(BundleImage("Cirrane.bundle/return.png"), QRect(0, 0, 300, 120));
        ASSERT_TRUE(back) << "no way back from the hub";
        ASSERT_TRUE(driver().click(*back));
        ASSERT_TRUE(entry(kMenuFunctions[0])) << "the console never came back";
    }
    // A roll call the demo's students answer, exported under the proposed name; the page stays.
    void exportedRollCall() {
        const MenuFunction& rollCall = kMenuFunctions[4];
        const auto at = entry(rollCall);
        ASSERT_TRUE(at);
        ASSERT_TRUE(driver().click(*at));
        ASSERT_NO_FATAL_FAILURE(runRollCall());
        ASSERT_TRUE(driver().clickOn(BundleImage("export.png"), kListBar));
        const QImage saveIcon = BundleImage("save.png");
        const auto save = waitForItem(saveIcon, {});
        ASSERT_TRUE(save) << "the export dialog never showed";
        ASSERT_TRUE(driver().click(*save));
        ASSERT_FALSE(
            driver()
                .waitUntil([&](const QImage& s) { return !WindowDriver::locate(saveIcon, s); },
                           kPatienceMs)
                .isNull())
            << "the dialog stayed open after Save";
        // The confirmation goes at its OK or by itself.
        ASSERT_TRUE(dismissConfirmation()) << "the confirmation stayed";
    }

    std::optional<DemoTempFolder> m_demoTemp;  // goes after the demo
    std::unique_ptr<Child> m_demo;
};

TEST_F(ConsoleXvfbChooser, AfterARememberedLoginAndAnExportTheAddChooserOffersTheTeachersOnly) {
    const fs::path documents = m_data / "documents";
    fs::create_directories(documents / "colleague");
    WriteText(documents / "loginAccount.xml", kColleagueAccounts);
    WriteText(documents / "colleague" / "Colleague's plan.txt", "Week 1: fractions\n");
    WriteText(documents / "Worksheet.txt", "1. 1/2 + 1/4 = ?\n");
    // The demo's temp folder is this test's own: other demos may run beside it.
    const fs::path& temp = m_demoTemp.emplace().path;
    ASSERT_FALSE(temp.empty());
    m_demo = startDemo({"--data-dir", documents.string()});
    m_demoTemp->restore();
    ASSERT_TRUE(m_demo);
    ASSERT_NO_FATAL_FAILURE(rememberedCloudLogin(*m_demo));
    ASSERT_NO_FATAL_FAILURE(exportedRollCall());

    // What the console wrote meanwhile: the sealed login and the accounts beside the documents,
    // the key in the demo console's own configuration folder (in the temp folder, never the
    // user's), the teacher's records, and the export at the top.
    const fs::path teacher = documents / "teacher";
    const char* config = std::getenv("XDG_CONFIG_HOME");
    ASSERT_TRUE(config);
    EXPECT_FALSE(fs::exists(fs::path(config) / "classroom-teacher"))
        << "the demo's console wrote into the user's configuration";
    std::vector<fs::path> keys;
    for (const auto& entry : fs::directory_iterator(temp))
        if (entry.path().filename().string().rfind("classroom-demo-config.", 0) == 0)
            keys.push_back(entry.path() / "classroom-teacher" / "account.key");
    ASSERT_EQ(keys.size(), 1u) << "one configuration folder of the demo's console";
    for (const fs::path& made : {documents / "account.txt", documents / "loginAccount.xml",
                                 teacher / "Class Data", teacher / "Received Files", keys[0]})
        EXPECT_TRUE(fs::exists(made)) << made;
    EXPECT_GT(fs::file_size(documents / "account.txt"), 0u) << "the login was not remembered";
    std::vector<fs::path> exports;
    for (const auto& file : fs::recursive_directory_iterator(documents))
        if (file.path().filename().string().rfind("Roll call", 0) == 0)
            exports.push_back(file.path());
    ASSERT_EQ(exports.size(), 1u) << "one export";
    EXPECT_EQ(exports[0].parent_path(), documents);

    // File distribution's Add: the chooser over the list area.
    const MenuFunction& fileSend = kMenuFunctions[2];
    const auto send = entry(fileSend);
    ASSERT_TRUE(send);
    ASSERT_TRUE(driver().click(*send));
    ASSERT_TRUE(waitForItem(MenuIcon(fileSend, true), rowOf(*send)));
    ASSERT_TRUE(waitForItem(BundleImage("button_addfile_normal.png"), kListBar))
        << "no Add below the distribution list";
    ASSERT_TRUE(driver().clickOn(BundleImage("button_addfile_normal.png"), kListBar));
    const QImage file = RowIcon("fileIcon.png");
    const QImage folder = RowIcon("directoryIcon.png");
    ASSERT_TRUE(waitForItem(folder, kListArea)) << "the chooser never listed a folder";
    const QImage top = driver().waitForStill(kPatienceMs, kListArea);
    keep(top, "console-xvfb-chooser-documents");
    // At the top: the export, the worksheet and the teacher's folder; nothing else of the
    // folder's entries (the accounts, the sealed logins, the log, the colleague's folder).
    EXPECT_EQ(Rows(top, file, kListArea).size(), 2u) << "files offered at the top";
    const std::vector<QPoint> folders = Rows(top, folder, kListArea);
    ASSERT_EQ(folders.size(), 1u) << "folders offered at the top";

    // Her folder: her received and recorded files, none of her records.
    ASSERT_TRUE(driver().click(folders[0]));
    const QImage inside = driver().waitUntil(
        [&](const QImage& shot) {
            return Rows(shot, folder, kListArea).size() == 2 && Rows(shot, file, kListArea).empty();
        },
        kPatienceMs);
    keep(driver().waitForStill(kPatienceMs, kListArea), "console-xvfb-chooser-teacher");
    EXPECT_FALSE(inside.isNull()) << "the teacher's folder lists more or less than her files";

    m_demo->stop();
}

}  // namespace
