// The cloud part of the real console under Xvfb on the demo class: the simulated boxes in the
// login's picker, the hub reached by a typed login, its lists and accounts, and the disk's
// upload, download and delete.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/MainView/ConsoleXvfbFixture.h"

namespace {

using namespace console_xvfb;

// The disk browser's first row's select box; the progress card's title and file name, and its
// Cancel, both steady while a transfer runs; the card's bar between them.
const QPoint kFirstRowBox(934, 238);
constexpr int kRowHeight = 80;
// The upload chooser's OK, at the right end of its tool bar.
const QPoint kChooserConfirm(944, 100);
const QRect kProgressCardTop(256, 192, 512, 130);
const QRect kProgressCardFoot(256, 505, 512, 71);
const QRect kProgressBar(256, 400, 512, 80);
const QRgb kLightGray = qRgb(170, 170, 170);  // the bar's track

// The progress card's bar, its track and its blue fill side by side across the card.
bool ProgressCardShown(const QImage& shot) {
    const QRect track = WindowDriver::boundsOfColour(shot, kLightGray, kProgressBar, 3);
    const QRect fill = WindowDriver::boundsOfColour(shot, qRgb(0x26, 0x89, 0xE4), kProgressBar, 8);
    return (track | fill).width() > 300;
}

// The disk's tool bar's Delete, the fifth of its buttons from the right, 70 points apart.
const QPoint kDeleteButton(kChooserConfirm.x() - 4 * 70, 105);

// The folder the demo's cloud disk serves, as the demo tells it with --journal.
std::filesystem::path DiskFolder(const std::string& log) {
    const std::string told = "the cloud disk's files are in ";
    const size_t at = log.find(told);
    if (at == std::string::npos) return {};
    const size_t from = at + told.size();
    return log.substr(from, log.find('\n', from) - from);
}

// The box of a tip, light gray at nearly full opacity.
const QRgb kTipGray = qRgb(0xAA, 0xAA, 0xAA);

// The disk no longer dimmed by a card.
bool DiskUncovered(const QImage& shot) { return shot.pixel(300, 650) == qRgb(255, 255, 255); }

// An alert's panel come to rest: the alert's width, in the window's middle both ways, its top
// margin one gray across. Under load a grab can look still while the panel is on its way, and
// text on a list not yet dimmed has edges of the panel's gray.
QRect RestingAlertPanel(const QImage& shot) {
    const QRect panel = AlertPanel(shot, QRect(kWidth / 4, kHeight / 4, kWidth / 2, kHeight / 2));
    if (std::abs(panel.width() - kAlertPanelWidth) > 2 ||
        std::abs(panel.center().x() - kWidth / 2) > 2 ||
        std::abs(panel.center().y() - kHeight / 2) > 2)
        return {};
    const auto panelGray = [](QRgb p) {
        return std::abs(qRed(p) - 247) <= 2 && std::abs(qGreen(p) - 247) <= 2 &&
               std::abs(qBlue(p) - 247) <= 2;
    };
    for (int y = panel.top() + 6; y < panel.top() + 14; y += 2)
        for (int x = panel.left() + 16; x < panel.right() - 16; ++x)
            if (!panelGray(shot.pixel(x, y))) return {};
    return panel;
}

// A WAV file whose header's length is the file's: nothing was cut off.
void ExpectWholeWave(const std::filesystem::path& path) {
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    ASSERT_FALSE(error) << path << " was not saved";
    unsigned char head[8] = {};
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    const size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    ASSERT_EQ(got, sizeof head);
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(head), 4), "RIFF");
    const uintmax_t riff = head[4] | head[5] << 8 | head[6] << 16 | uintmax_t(head[7]) << 24;
    EXPECT_EQ(riff + 8, size);
    EXPECT_GT(size, 10u * 1024 * 1024);
}

// White runs at least `least` rows long down the column x, from the top of `area`: a plate and
// a button on the cloud login's dark background.
std::vector<std::pair<int, int>> WhiteRuns(const QImage& shot, int x, int top, int bottom,
                                           int least) {
    std::vector<std::pair<int, int>> runs;
    int start = -1;
    for (int y = top; y <= bottom; ++y) {
        const bool white = y < bottom && shot.pixel(x, y) == kWhite;
        if (white && start < 0) start = y;
        if (!white && start >= 0) {
            if (y - start >= least) runs.emplace_back(start, y);
            start = -1;
        }
    }
    return runs;
}

// The cloud button of the header opens the cloud part: the demo's simulated boxes appear in
// the login's picker; a typed login reaches the hub, which opens the box's website lists and
// its samba accounts and comes back from them; its own back button returns to the console.
TEST_F(ConsoleXvfbMenu, TheCloudButtonFindsTheDemoBoxesAndATypedLoginReachesTheHub) {
    const std::unique_ptr<Child> demo = startDemo({"--journal"});
    ASSERT_TRUE(demo);
    driver().waitForStill(kPatienceMs, kMenuColumn);
    ASSERT_TRUE(driver().click(kCloudButton));

    const QImage box = BundleImage("Cirrane.bundle/cloudDevice_logo.png");
    ASSERT_FALSE(box.isNull());
    ASSERT_TRUE(waitForItem(box, QRect(0, 0, kWidth, kHeight))) << "no box in the picker\n"
                                                                << demo->output.log();
    const QImage login = driver().waitForStill(kPatienceMs);
    // The picker's order follows the boxes' arrival; the foot with the logo stays the same.
    expectSnapshotRegions(login, "console-xvfb-cloud-login",
                          {QRect(0, kHeight - 100, kWidth, 100)});

    // The input plate, then the login button, down a column clear of the texts.
    const auto runs = WhiteRuns(login, kWidth / 2 + 138, kHeight / 4, kHeight, 30);
    ASSERT_GE(runs.size(), 2u) << "no input plate and login button";
    const int plateMiddle = (runs[0].first + runs[0].second) / 2;
    ASSERT_NO_FATAL_FAILURE(
        typeCloudLogin(QPoint(kWidth / 2, plateMiddle - 25), QPoint(kWidth / 2, plateMiddle + 25)));
    ASSERT_TRUE(driver().keyPress(WindowDriver::kReturn));
    const QImage typed = driver().waitForStill(kPatienceMs);
    // "Remember the password" under the login button: its light grey track, a switch's size,
    // turns the on green with a click and back with the next (this login is not remembered).
    const QRect rememberRow(0, runs[1].second, kWidth / 2, 60);
    const QRect track = WindowDriver::boundsOfColour(typed, qRgb(230, 230, 230), rememberRow, 2);
    ASSERT_LE(std::abs(track.width() - 51), 3) << "no remember switch under the login button";
    ASSERT_LE(std::abs(track.height() - 31), 3) << "no remember switch under the login button";
    const auto switchedOn = [&](const QImage& shot) {
        return WindowDriver::boundsOfColour(shot, qRgb(76, 217, 100), track, 2).width() >
               track.width() / 2;
    };
    ASSERT_TRUE(driver().click(track.center()));
    ASSERT_FALSE(driver().waitUntil(switchedOn, kPatienceMs).isNull())
        << "the remember switch did not turn on";
    driver().waitForStill(kPatienceMs);
    // Clear of the first click's place, so the window takes no double click.
    ASSERT_TRUE(driver().click(track.center() + QPoint(track.width() / 4, 0)));
    ASSERT_FALSE(driver()
                     .waitUntil([&](const QImage& shot) { return !switchedOn(shot); }, kPatienceMs)
                     .isNull())
        << "the remember switch did not turn off";
    driver().waitForStill(kPatienceMs);
    ASSERT_TRUE(driver().click(QPoint(kWidth / 2, (runs[1].first + runs[1].second) / 2)));

    // The hub's two white cards, left and right of the middle, inside their side margins, once
    // the box's answers are in: the strategy it confirms marked in its pink, no progress box
    // left between the cards.
    const QRgb strategyPink = qRgb(0xC6, 0x15, 0xDB);
    const QImage hub = driver().waitUntil(
        [&](const QImage& shot) {
            return shot.pixel(90, kHeight / 2) == kWhite &&
                   shot.pixel(kWidth - 90, kHeight / 2) == kWhite &&
                   qGray(shot.pixel(kWidth / 2, kHeight / 2)) > 70 &&
                   !WindowDriver::boundsOfColour(shot, strategyPink,
                                                 QRect(0, 0, kWidth / 2, kHeight))
                        .isEmpty();
        },
        kPatienceMs);
    ASSERT_FALSE(hub.isNull()) << "the login never reached the hub\n" << demo->output.log();
    const QImage home = driver().waitForStill(kPatienceMs);
    expectSnapshotRegions(home, "console-xvfb-cloud-hub", {QRect(0, 100, kWidth, kHeight - 100)});
    // The hub's two white cards again, once a manager's way back was taken.
    // The hub's alone: the cards' row of blue buttons across both cards (a manager's white
    // screen, still closing, passes the cards' test too).
    const auto hubShown = [&](const QImage& shot) {
        return shot.pixel(90, kHeight / 2) == kWhite &&
               shot.pixel(kWidth - 90, kHeight / 2) == kWhite &&
               WindowDriver::boundsOfColour(shot, kCloudActionBlue, QRect(0, 560, kWidth, 80))
                       .width() > kWidth / 2;
    };
    const auto hubCardsShown = [&] { return !driver().waitUntil(hubShown, kPatienceMs).isNull(); };

    // The box card's "Accounts" opens the account manager with the demo disk's student as a
    // tile (the teacher's own account is not listed); its container's way back returns.
    ASSERT_TRUE(driver().click(kAccountsButton));
    ASSERT_TRUE(waitForItem(BundleImage("Cirrane.bundle/user_portrait.png"),
                            QRect(0, 150, kWidth, kHeight - 150)))
        << "no account tile\n"
        << demo->output.log();
    expectSnapshotRegions(driver().waitForStill(kPatienceMs), "console-xvfb-cloud-accounts",
                          {QRect(0, 100, kWidth, kHeight - 100)});
    ASSERT_TRUE(driver().click(QPoint(35, 39)));
    ASSERT_TRUE(hubCardsShown()) << "the hub never came back from the accounts";
    driver().waitForStill(kPatienceMs);

    // "My disk" lists the demo box's disk from its smbd: amber folder icons in the rows.
    ASSERT_TRUE(driver().click(kMyDiskButton));
    const auto hasFolders = [](const QImage& shot) {
        for (int y = 200; y < kHeight; y += 4)
            for (int x = 40; x < 200; x += 2) {
                const QRgb p = shot.pixel(x, y);
                if (qRed(p) > 230 && qGreen(p) > 150 && qGreen(p) < 200 && qBlue(p) < 60)
                    return true;
            }
        return false;
    };
    ASSERT_FALSE(driver().waitUntil(hasFolders, kPatienceMs).isNull())
        << "the teacher's disk was never listed\n"
        << demo->output.log();
    // The dates follow the demo's start: only the bars and the names are compared, below the
    // strip where the demo's notices pass.
    expectSnapshotRegions(driver().waitForStill(kPatienceMs), "console-xvfb-cloud-disk",
                          {QRect(0, 64, kWidth, 156), QRect(0, 220, 600, kHeight - 220)});
    // The tool bar's more menu: new folder and clear all (its title in red) on, rename off
    // while nothing is selected; a touch beside it closes it.
    ASSERT_TRUE(driver().clickOn(BundleImage("Cirrane.bundle/button_more_nomal.png"),
                                 QRect(kWidth / 2, 0, kWidth / 2, 220)))
        << "no more button on the disk's tool bar";
    const auto clearEntry = [](const QImage& shot) {
        return WindowDriver::boundsOfColour(shot, qRgb(0xFF, 0, 0), QRect(0, 0, kWidth, kHeight),
                                            40);
    };
    ASSERT_FALSE(
        driver()
            .waitUntil([&](const QImage& shot) { return !clearEntry(shot).isEmpty(); }, kPatienceMs)
            .isNull())
        << "the more menu never opened\n"
        << demo->output.log();
    const QImage menu = driver().waitForStill(kPatienceMs);
    const QRect clear = clearEntry(menu);
    // Below the strip where the demo's notices pass; the dates under the menu are hidden.
    expectSnapshotRegions(menu, "console-xvfb-cloud-disk-more-menu",
                          {QRect(0, 64, kWidth, 156), QRect(0, 220, 600, kHeight - 220),
                           QRect(clear.center().x() - 135, clear.top() - 100, 270, 130)});
    ASSERT_TRUE(driver().click(QPoint(kWidth / 2, 60)));
    ASSERT_FALSE(
        driver()
            .waitUntil([&](const QImage& shot) { return clearEntry(shot).isEmpty(); }, kPatienceMs)
            .isNull())
        << "the more menu never closed";
    // The tool bar's upload button covers the disk with the upload chooser; its own way back
    // (where the container's is) closes it and leaves the disk as it was.
    const QImage uploadIcon = BundleImage("Cirrane.bundle/button_upload_nomal.png");
    ASSERT_FALSE(uploadIcon.isNull());
    const QRect toolBar(kWidth / 2, 0, kWidth / 2, 220);
    const auto uploadShown = [&](const QImage& shot) {
        return WindowDriver::locate(uploadIcon, shot, toolBar).has_value();
    };
    driver().waitForStill(kPatienceMs);
    ASSERT_TRUE(driver().clickOn(uploadIcon, toolBar)) << "no upload button on the tool bar";
    // The pressed button changes its look at once: the chooser is up when the disk's folders
    // are covered too.
    ASSERT_FALSE(
        driver()
            .waitUntil([&](const QImage& shot) { return !uploadShown(shot) && !hasFolders(shot); },
                       kPatienceMs)
            .isNull())
        << "the upload chooser never opened\n"
        << demo->output.log();
    // Below the strip where the demo's notices pass, as for the disk.
    expectSnapshotRegions(driver().waitForStill(kPatienceMs), "console-xvfb-cloud-upload-chooser",
                          {QRect(0, 64, kWidth, 156), QRect(0, 220, 600, kHeight - 220)});
    ASSERT_TRUE(driver().click(QPoint(35, 39)));
    ASSERT_FALSE(driver().waitUntil(uploadShown, kPatienceMs).isNull())
        << "the upload chooser never closed";
    driver().waitForStill(kPatienceMs);

    // The class song's box (the first row, by name) chosen and fetched: the progress card
    // covers the disk while the song comes down, then goes, and the whole file is in the
    // teacher's downloads.
    const std::filesystem::path song = m_data / "download" / "teacher" / "Class song.wav";
    ASSERT_FALSE(std::filesystem::exists(song));
    ASSERT_TRUE(driver().click(kFirstRowBox));
    const QImage fetchIcon = BundleImage("Cirrane.bundle/button_download_nomal.png");
    ASSERT_FALSE(fetchIcon.isNull());
    ASSERT_TRUE(waitForItem(fetchIcon, toolBar)) << "the chosen row left Fetch off";
    ASSERT_TRUE(driver().clickOn(fetchIcon, toolBar)) << "Fetch took no press";
    const QImage downloading = driver().waitUntil(ProgressCardShown, kPatienceMs);
    ASSERT_FALSE(downloading.isNull()) << "no progress card while the song came down\n"
                                       << demo->output.log();
    // The bar and the bytes so far move on: the card's title, name and Cancel are compared,
    // with the dimmed tool bar and names around it.
    expectSnapshotRegions(downloading, "console-xvfb-cloud-disk-download",
                          {QRect(0, 64, kWidth, 128), QRect(0, 220, 256, kHeight - 220),
                           kProgressCardTop, kProgressCardFoot});
    ASSERT_FALSE(driver().waitUntil(DiskUncovered, kPatienceMs).isNull()) << "the card never went\n"
                                                                          << demo->output.log();
    // The tip that it was saved, over the middle of the disk for its while, then gone.
    const auto savedTip = [](const QImage& shot) {
        const QRect middle(kWidth / 2 - 200, kHeight / 2 - 60, 400, 120);
        return WindowDriver::boundsOfColour(shot, kTipGray, middle, 4).width() > 200;
    };
    ASSERT_FALSE(driver().waitUntil(savedTip, kPatienceMs).isNull())
        << "no tip that the song was saved\n"
        << demo->output.log();
    ASSERT_FALSE(driver()
                     .waitUntil([&](const QImage& shot) { return !savedTip(shot); }, kPatienceMs)
                     .isNull())
        << "the tip stayed";
    ASSERT_NO_FATAL_FAILURE(ExpectWholeWave(song));

    // The tick follows its file through the listing an upload brings: Welcome.txt (the last
    // row) ticked; a picture from a subfolder of the pictures folder, "Apple.png", uploaded and
    // listed first; the tick one row lower, still on Welcome.txt; delete takes exactly it, and
    // the folder s01 stays the last row.
    const QImage tickedBox = BundleImage("Cirrane.bundle/fileItem_sel.png");
    ASSERT_FALSE(tickedBox.isNull());
    const QRect boxes(kFirstRowBox.x() - 40, 200, 80, kHeight - 200);
    const auto tickedAt = [&](const QImage& shot, int row) {
        const auto at = WindowDriver::locate(tickedBox, shot, boxes);
        return at && std::abs(at->y() - (kFirstRowBox.y() + row * kRowHeight)) < kRowHeight / 4;
    };
    driver().waitForStill(kPatienceMs);
    ASSERT_TRUE(driver().click(kFirstRowBox + QPoint(0, 3 * kRowHeight)));
    ASSERT_FALSE(driver()
                     .waitUntil([&](const QImage& shot) { return tickedAt(shot, 3); }, kPatienceMs)
                     .isNull())
        << "Welcome.txt was never ticked";
    const QRgb pictureColour = qRgb(0xE0, 0x40, 0xA0);
    {
        QImage picture(160, 120, QImage::Format_RGB32);
        picture.fill(pictureColour);
        std::filesystem::create_directories(m_pictures / "Holidays");
        ASSERT_TRUE(picture.save(
            QString::fromStdString((m_pictures / "Holidays" / "Apple.png").string()), "PNG"));
    }
    ASSERT_TRUE(driver().clickOn(uploadIcon, toolBar)) << "no upload button on the tool bar";
    const QRect grid(0, 200, kWidth, kHeight - 200);
    const QImage photos = driver().waitUntil(
        [&](const QImage& shot) {
            return WindowDriver::boundsOfColour(shot, pictureColour, grid, 8).width() > 40;
        },
        kPatienceMs);
    ASSERT_FALSE(photos.isNull()) << "the pictures folder's picture never showed\n"
                                  << demo->output.log();
    ASSERT_TRUE(
        driver().click(WindowDriver::boundsOfColour(photos, pictureColour, grid, 8).center()));
    // Chosen: the count and OK on the chooser's tool bar change.
    ASSERT_FALSE(driver().waitForChange(photos, QRect(730, 70, 260, 70), kPatienceMs).isNull())
        << "the tile took no press";
    const QImage chosen = driver().waitForStill(kPatienceMs);
    expectSnapshotRegions(chosen, "console-xvfb-cloud-upload-picture",
                          {QRect(0, 64, kWidth, kHeight - 64)});
    ASSERT_TRUE(driver().click(kChooserConfirm));
    ASSERT_FALSE(driver()
                     .waitUntil([&](const QImage& shot) { return tickedAt(shot, 4); }, kPatienceMs)
                     .isNull())
        << "the tick did not follow Welcome.txt into the new listing\n"
        << demo->output.log();
    // The dates follow the demo's start and the upload's time: names, icons and boxes only.
    expectSnapshotRegions(driver().waitForStill(kPatienceMs), "console-xvfb-cloud-disk-tick-kept",
                          {QRect(0, 64, kWidth, 156), QRect(0, 220, 600, kHeight - 220), boxes});

    // Delete, where the tool bar lays it out (it is on while a row is ticked); its
    // confirmation slides up into the window's middle: its Delete, the right half of the
    // panel's button row, pressed once the panel has come to rest.
    ASSERT_TRUE(driver().click(kDeleteButton));
    QImage last;
    const QImage resting = driver().waitUntil(
        [&](const QImage& shot) {
            last = shot;
            return !RestingAlertPanel(shot).isEmpty();
        },
        kPatienceMs);
    // The last grab, kept for a look when the panel never came to rest.
    if (resting.isNull())
        last.save(QString::fromStdString(SnapshotPath("console-xvfb-cloud-delete-unsettled")));
    ASSERT_FALSE(resting.isNull()) << "the confirmation of the delete never came to rest\n"
                                   << demo->output.log();
    const QRect panel = RestingAlertPanel(resting);
    // A tap is refused while the panel still slides in, and its last pixels already look at
    // rest: pressed once the console has settled.
    ASSERT_TRUE(driver().waitForSettled(kPatienceMs));
    ASSERT_TRUE(driver().click(QPoint(panel.right() - kAlertPanelWidth / 4, panel.bottom() - 22)));
    // Four rows left, the last one the folder s01 (no fifth row's box); nothing ticked.
    const auto amberAt = [](const QImage& shot, int row) {
        const int y = kFirstRowBox.y() + row * kRowHeight;
        for (int x = 70; x < 120; x += 2) {
            const QRgb p = shot.pixel(x, y);
            if (qRed(p) > 230 && qGreen(p) > 150 && qGreen(p) < 200 && qBlue(p) < 60) return true;
        }
        return false;
    };
    // The deleting done: its spinner gone from the middle and Delete off again (gray).
    const auto deleteOff = [](const QImage& shot) {
        const QRect icon(kDeleteButton.x() - 25, kDeleteButton.y() - 30, 50, 55);
        for (int y = icon.top(); y <= icon.bottom(); ++y)
            for (int x = icon.left(); x <= icon.right(); ++x) {
                const QRgb p = shot.pixel(x, y);
                if (qBlue(p) > qRed(p) + 60) return false;
            }
        return true;
    };
    const QImage deleted = driver().waitUntil(
        [&](const QImage& shot) {
            return DiskUncovered(shot) && deleteOff(shot) &&
                   qGray(shot.pixel(kWidth / 2 - 40, kHeight / 2 - 10)) > 200 && amberAt(shot, 3) &&
                   !WindowDriver::locate(tickedBox, shot, boxes).has_value() &&
                   !WindowDriver::locate(
                        BundleImage("Cirrane.bundle/fileItem_nomal.png"), shot,
                        QRect(boxes.x(), kFirstRowBox.y() + 4 * kRowHeight - 40, boxes.width(), 80))
                        .has_value();
        },
        kPatienceMs);
    ASSERT_FALSE(deleted.isNull()) << "delete did not take exactly Welcome.txt\n"
                                   << demo->output.log();
    // On the share: Welcome.txt gone, everything else there, the upload too.
    const std::filesystem::path share = DiskFolder(demo->output.log());
    ASSERT_FALSE(share.empty()) << demo->output.log();
    EXPECT_FALSE(std::filesystem::exists(share / "Welcome.txt"));
    for (const char* kept : {"Apple.png", "Class song.wav", "Lesson plans", "s01"})
        EXPECT_TRUE(std::filesystem::exists(share / kept)) << kept;
    expectSnapshotRegions(driver().waitForStill(kPatienceMs), "console-xvfb-cloud-disk-deleted",
                          {QRect(0, 64, kWidth, 156), QRect(0, 220, 600, kHeight - 220), boxes});

    // The container's way back, 20 points in from its top left (the shot above shows it); a
    // notice passing over it lets the touch through.
    ASSERT_TRUE(driver().click(QPoint(35, 39)));
    ASSERT_TRUE(hubCardsShown()) << "the hub never came back";
    driver().waitForStill(kPatienceMs);

    // The policy card's pair of blue buttons: the left one opens the device manager, with the
    // demo box's tablets as cards and a way back.
    const QRect pair =
        WindowDriver::boundsOfColour(home, kCloudActionBlue, QRect(0, 0, kWidth / 2, kHeight));
    ASSERT_FALSE(pair.isEmpty()) << "no manager buttons on the policy card";
    ASSERT_TRUE(driver().click({pair.left() + pair.width() / 4, pair.center().y()}));
    const QImage card = BundleImage("Cirrane.bundle/device_online_icon.png");
    ASSERT_FALSE(card.isNull());
    // In the grid, under the legend that shows the same icon.
    ASSERT_TRUE(waitForItem(card, QRect(0, 220, kWidth, kHeight - 220))) << "no device card\n"
                                                                         << demo->output.log();
    expectSnapshotRegions(driver().waitForStill(kPatienceMs), "console-xvfb-device-manager",
                          {QRect(0, 100, kWidth, kHeight - 100)});
    // The manager's own way back, 20 points in from the corner over the hub's backdrop.
    ASSERT_TRUE(driver().click(QPoint(40, 39)));
    ASSERT_TRUE(hubCardsShown()) << "the hub never came back";
    driver().waitForStill(kPatienceMs);

    // The right one of the pair opens the website lists, whose selected white tab is
    // underlined in its blue.
    const QRgb tabBlue = qRgb(0x26, 0x89, 0xE4);
    ASSERT_TRUE(driver().click({pair.right() - pair.width() / 4, pair.center().y()}));
    // The hub's globe is drawn in the same blue.
    const auto tabShown = [&](const QImage& shot) {
        return !hubShown(shot) &&
               !WindowDriver::boundsOfColour(shot, tabBlue, QRect(0, 0, kWidth / 2, kHeight / 3))
                    .isEmpty();
    };
    ASSERT_FALSE(driver().waitUntil(tabShown, kPatienceMs).isNull())
        << "the website lists never opened\n"
        << demo->output.log();
    // The list in, its spinner gone from the middle.
    ASSERT_FALSE(
        driver()
            .waitUntil(
                [&](const QImage& shot) { return shot.pixel(kWidth / 2, kHeight / 2) == kWhite; },
                kPatienceMs)
            .isNull())
        << "the white list never came in";
    // Below the strip where the demo's notices pass.
    expectSnapshotRegions(driver().waitForStill(kPatienceMs), "console-xvfb-cloud-website-lists",
                          {QRect(0, 100, kWidth, kHeight - 100)});
    // The container's way back, 20 points in from its top left; a notice over it lets it through.
    ASSERT_TRUE(driver().click(QPoint(35, 39)));
    ASSERT_FALSE(driver()
                     .waitUntil([&](const QImage& shot) { return !tabShown(shot); }, kPatienceMs)
                     .isNull())
        << "the hub never came back";
    driver().waitForStill(kPatienceMs);

    // The user menu's logout, confirmed, leads to the login, whose password field holds no
    // password again (it was typed, not remembered): the field's half of the plate looks as it
    // did before anything was typed.
    const QImage userIcon = BundleImage("Cirrane.bundle/user.png");
    ASSERT_FALSE(userIcon.isNull());
    driver().waitForStill(kPatienceMs);
    // The demo's notices pass over the bar: the icon once it shows.
    const std::optional<QPoint> icon = waitForItem(userIcon, QRect(kWidth - 200, 0, 200, 100));
    ASSERT_TRUE(icon) << "no user icon on the hub";
    ASSERT_TRUE(driver().click(*icon));
    // The menu hangs below the icon: its two entries in the system blue, "Log out" below.
    const QRgb systemBlue = qRgb(0, 122, 255);
    const QRect under(icon->x() - 260, icon->y() + 25, 275, 110);
    const QImage sheet = driver().waitUntil(
        [&](const QImage& shot) {
            return WindowDriver::boundsOfColour(shot, systemBlue, under, 40).height() > 30;
        },
        kPatienceMs);
    ASSERT_FALSE(sheet.isNull()) << "no user menu";
    const QRect entries = WindowDriver::boundsOfColour(sheet, systemBlue, under, 40);
    ASSERT_TRUE(driver().click(QPoint(entries.center().x(), entries.bottom() - 6)));
    // The alert's "OK", in the system blue on the right of the panel's button row, once the
    // panel has come to rest.
    const QImage logoutAlert = driver().waitUntil(
        [](const QImage& shot) { return !RestingAlertPanel(shot).isEmpty(); }, kPatienceMs);
    ASSERT_FALSE(logoutAlert.isNull()) << "no logout alert came to rest";
    const QRect alert = RestingAlertPanel(logoutAlert);
    const QRect ok = WindowDriver::boundsOfColour(
        logoutAlert, systemBlue,
        QRect(alert.center().x(), alert.bottom() - 44, alert.width() / 2, 44), 12);
    ASSERT_FALSE(ok.isEmpty()) << "no OK on the logout alert";
    ASSERT_TRUE(driver().waitForSettled(kPatienceMs));  // as the delete's confirmation above
    ASSERT_TRUE(driver().click(ok.center()));
    ASSERT_TRUE(waitForItem(box, QRect(0, 0, kWidth, kHeight)))
        << "the logout never reached the login\n"
        << demo->output.log();
    // The login slides in: compared once it has come to rest where it first showed, which an
    // empty field allows and a kept password never does.
    const QRect passwordHalf(kWidth / 2 - 150, plateMiddle + 5, 300,
                             runs[0].second - plateMiddle - 10);
    const QImage again = driver().waitUntil(
        [&](const QImage& shot) {
            return WindowDriver::differingPixels(login, shot, passwordHalf, 16) == 0;
        },
        kPatienceMs);
    ASSERT_FALSE(again.isNull()) << "the password field is not empty after the logout";
    expectSnapshotRegions(again, "console-xvfb-cloud-after-logout",
                          {QRect(0, kHeight - 100, kWidth, 100), passwordHalf});

    // The login's way back returns to the console.
    // A notice may pass over it: the button once a grab shows it.
    const std::optional<QPoint> back =
        waitForItem(BundleImage("Cirrane.bundle/return.png"), QRect(0, 0, 300, 120));
    ASSERT_TRUE(back) << "no way back from the login";
    ASSERT_TRUE(driver().click(*back));
    ASSERT_FALSE(driver()
                     .waitUntil(
                         [&](const QImage& shot) {
                             const QRgb menu = shot.pixel(200, kHeight - 10);
                             return qRed(menu) == 241 && qBlue(menu) == 246;
                         },
                         kPatienceMs)
                     .isNull())
        << "the console never came back";
    demo->stop();
}

// The delete confirmation's panel over the disk as the grabs show it: the top bar's blue and the
// card's white under the dim, or the bar still bright while the layer slides up; a notice's
// white text crossing the middle of the bar, the strip where the demo's notices pass.
TEST(ConsoleXvfbAlertPanel, IsFoundUnderANoticeAndNotBeforeTheDimCoversTheTop) {
    const struct {
        const char* what;
        QRgb bar;
        bool found;
    } cases[] = {{"dimmed", qRgb(64, 74, 133), true}, {"sliding", qRgb(107, 123, 221), false}};
    const QRect middle(kWidth / 4, kHeight / 4, kWidth / 2, kHeight / 2);
    const QRect panel(kWidth / 2 - kAlertPanelWidth / 2, kHeight / 2 - 75, kAlertPanelWidth, 150);
    for (const auto& c : cases) {
        QImage shot(kWidth, kHeight, QImage::Format_RGB32);
        shot.fill(qRgb(153, 153, 153));
        const auto fill = [&](QRect area, QRgb colour) {
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x) shot.setPixel(x, y, colour);
        };
        fill(QRect(0, 0, kWidth, 64), c.bar);
        fill(panel, qRgb(247, 247, 247));
        fill(QRect(kWidth / 2 - 100, 0, 200, 10), qRgb(0, 0, 0));
        fill(QRect(kWidth / 2 - 90, 2, 180, 6), qRgb(255, 255, 255));
        EXPECT_EQ(AlertPanel(shot, middle), c.found ? panel : QRect()) << c.what;
    }
}

// The panel taken for at rest only where it rests, at its width and filled: not on its way up
// (a grab can look still then), nor the gray of text edges on a list not yet dimmed, under a
// dark notice over the top bar.
TEST(ConsoleXvfbAlertPanel, IsAtRestOnlyInTheMiddleAtItsWidthAndFilled) {
    const QRect rest(kWidth / 2 - kAlertPanelWidth / 2, kHeight / 2 - 75, kAlertPanelWidth, 150);
    const QRgb dimmed = qRgb(153, 153, 153);
    const struct {
        const char* what;
        QRgb behind;
        QRect gray;
        bool filled;
    } cases[] = {
        {"at rest", dimmed, rest, true},
        {"on its way up", dimmed, rest.translated(0, 40), true},
        {"wider", kWhite, QRect(262, 240, 500, 300), false},
        {"edges where it rests", kWhite, rest, false},
    };
    for (const auto& c : cases) {
        QImage shot(kWidth, kHeight, QImage::Format_RGB32);
        shot.fill(c.behind);
        const auto fill = [&](QRect area, QRgb colour) {
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x) shot.setPixel(x, y, colour);
        };
        fill(QRect(0, 0, kWidth, 64), qRgb(40, 40, 40));
        fill(QRect(0, kHeight - 64, kWidth, 64), qRgb(40, 40, 40));
        const QRgb gray = qRgb(247, 247, 247);
        fill(c.gray, gray);
        if (!c.filled) fill(c.gray.adjusted(1, 1, -1, -1), c.behind);
        const bool found = c.filled && c.gray == rest;
        EXPECT_EQ(RestingAlertPanel(shot), found ? rest : QRect()) << c.what;
    }
}

}  // namespace
