// Fixture of the cloud-disk tests: the box's smbd in box 0's host, a login on that box, and
// helpers that act as the teacher does on the hub's disk browser: rows opened and checked, the
// more menu and its entries, the name dialog filled and confirmed, alerts answered. Files are
// put on the share through its local folders, every folder on the way writable by the share's
// users. Main thread only.
#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "Library/LibCloud/CommonUtils.h"
#include "Library/LibCloud/DataCenter.h"
#include "Library/LibCloud/QZHttpRequest.h"
#include "Platform/UIKit/Controllers/UIAlertController.h"
#include "Platform/UIKit/Core/UIWindow.h"
#include "View/Cloud/AccessCtrlMgrViewController.h"
#include "View/Cloud/CommonUtilsUI.h"
#include "View/Cloud/SMBFileBrowseMainView.h"
#include "View/Cloud/SMBFileMgrCenter.h"
#include "tests/Cloud/CloudScreensFixture.h"

namespace cloud_ui {

inline std::string localized(const std::string& key) { return CommonUtils::cirraneText(key); }

class CloudDiskTest : public CloudScreensTest {
protected:
    // Box 0 with its disk; the account logs in and the hub has its first answers.
    void loginWithDisk(const char* account, const char* password) {
        // The box announced its disk open, whatever ran before.
        DataCenter::sharedInstance().setCloudDiskAccessStatus(1);
        startBoxes(1);
        ASSERT_NO_FATAL_FAILURE(startDisk(0));
        startManager();
        ASSERT_TRUE(announce(0));
        typeLogin(account, password);
        ASSERT_TRUE(waitFor("the hub", [&] { return hub() != nullptr; }));
        ASSERT_TRUE(waitFor("the hub's first answers", [&] { return settled(); }));
    }
    // The teacher's disk open in the hub, listing its root.
    void openTeachersDisk() {
        ASSERT_NO_FATAL_FAILURE(loginWithDisk(kTeacherAccount, kTeacherPassword));
        hub()->gotoStorageMgrView();
        ASSERT_TRUE(browser());
        ASSERT_TRUE(
            waitFor("the first listing", [&] { return settled() && browser()->fileItemArr(); }));
    }
    AccessCtrlMgrViewController* hub() {
        return dynamic_cast<AccessCtrlMgrViewController*>(
            manager().rootNaviController()->topViewController());
    }
    SMBFileBrowseMainView* browser() {
        return hub() ? dynamic_cast<SMBFileBrowseMainView*>(hub()->smbFileBrowseView()) : nullptr;
    }
    bool settled() {
        return QZHttpRequest::sharedInstance().requestsInFlight() == 0 &&
               CommonUtilsUI::activityIndicatorCount(UIWindow::keyWindow()) == 0 &&
               (!browser() || CommonUtilsUI::activityIndicatorCount(browser()) == 0);
    }
    // The names of the current tab's list, sorted (any order: the names of the listing).
    std::vector<std::string> shownNames() {
        std::vector<std::string> names;
        if (browser()->bLocalDownload()) {
            for (const auto& item : browser()->localFileItemArr())
                names.push_back(item->name.value_or(""));
        } else if (browser()->fileItemArr()) {
            for (const auto& item : *browser()->fileItemArr()) names.push_back(item->name());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    testing::AssertionResult listed(std::vector<std::string> names) {
        std::sort(names.begin(), names.end());
        return waitFor("the listing", [&] { return settled() && shownNames() == names; });
    }
    int64_t rowOf(const std::string& name) {
        if (browser()->bLocalDownload()) {
            const auto& items = browser()->localFileItemArr();
            for (size_t i = 0; i < items.size(); ++i)
                if (items[i]->name == name) return static_cast<int64_t>(i);
            return -1;
        }
        const auto& items = *browser()->fileItemArr();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i]->name() == name) return static_cast<int64_t>(i);
        return -1;
    }
    void check(const std::string& name, bool on) {
        browser()->itemIndexDidSelected(rowOf(name), on);
    }
    std::vector<std::string> selectedNames() {
        std::vector<std::string> names;
        for (int64_t row : browser()->selectedIndexs())
            names.push_back(browser()->fileItemArr()->at(static_cast<size_t>(row))->name());
        std::sort(names.begin(), names.end());
        return names;
    }
    void openRow(const std::string& name) {
        const int64_t row = rowOf(name);
        ASSERT_GE(row, 0) << name;
        browser()->tableViewDidSelectRowAtIndexPath(browser()->fileItemTableView(),
                                                    NSIndexPath::indexPathForRowInSection(row, 0));
    }
    // Opens the folder's row and waits for its listing.
    void openFolder(const std::string& name) {
        ASSERT_NO_FATAL_FAILURE(openRow(name));
        ASSERT_TRUE(waitFor("opening " + name, [&] {
            return settled() && !browser()->directoryArr().empty() &&
                   browser()->directoryArr().back() == name;
        }));
    }

    // A file of `bytes` bytes below `folder`, every folder from `folder` down open to all.
    static void put(const std::string& folder, const std::string& relative, size_t bytes) {
        namespace fs = std::filesystem;
        const fs::path file = fs::path(folder) / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file) << std::string(bytes, 'x');
        for (fs::path dir = file.parent_path();; dir = dir.parent_path()) {
            fs::permissions(dir, fs::perms::all);
            if (dir == fs::path(folder) || dir == dir.parent_path()) break;
        }
    }

    // Every entry under the folder, and the folder, dated at one fixed time (with an offset in
    // seconds for one name), so pictures and time orders never depend on the clock.
    static void fixTimes(const std::string& folder, const std::string& earlier = "",
                         int offset = 0) {
        namespace fs = std::filesystem;
        const fs::file_time_type fixed =
            fs::file_time_type::clock::from_sys(std::chrono::sys_seconds(
                std::chrono::sys_days{std::chrono::year{2024} / 3 / 1} + std::chrono::hours(10)));
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(folder, ec))
            fs::last_write_time(
                entry.path(),
                entry.path().filename() == earlier ? fixed - std::chrono::seconds(offset) : fixed,
                ec);
        fs::last_write_time(folder, fixed, ec);
    }

    // The more menu opened from the tool bar.
    UIAlertController* openMoreMenu() {
        tap(browser()->toolBar()->moreBtn());
        runUntilIdle();
        return dynamic_cast<UIAlertController*>(hub()->presentedViewController());
    }
    // Taps the entry of the more menu or of the confirmation presented on the hub.
    void tapHubAlert(const std::string& key) {
        auto* shown = dynamic_cast<UIAlertController*>(hub()->presentedViewController());
        ASSERT_TRUE(shown) << "nothing presented on the hub";
        UIButton* button = shown->buttonForAction(localized(key));
        ASSERT_TRUE(button) << key;
        tap(button);
        runUntilIdle();
    }
    // The more menu's entry chosen.
    void chooseMore(const std::string& key) {
        ASSERT_TRUE(openMoreMenu());
        ASSERT_NO_FATAL_FAILURE(tapHubAlert(key));
    }
    // The open dialog's field set to `text` and confirmed; waits for the share's answer.
    void confirmName(const std::string& text) {
        QZInputView* dialog = browser()->popView();
        ASSERT_TRUE(dialog) << "no name dialog";
        dialog->tfArr().front()->setText(text);
        tap(dialog->okBtn());
        runUntilIdle();
        ASSERT_TRUE(waitFor("the share's answer", [&] { return settled(); }));
    }
    // Whether a tip with that text is on screen.
    bool tipShown(const std::string& key) { return findByText(localized(key)) != nullptr; }
    // Lets any tip fade out, so the next one is seen afresh.
    void letTipsFade() {
        advance(CommonUtilsUI::kToastShowSeconds + CommonUtilsUI::kToastFadeSeconds + 0.5);
        runUntilIdle();
    }
};

}  // namespace cloud_ui
