// The cloud-disk browser after a real login, against the box's smbd in the box's host: the
// teacher's disk, a student's folder and a student's own disk list and navigate; crumbs follow
// the repeated-name rule; names that need escaping open as themselves; sorting keeps the
// selection; the tool bar follows the selection; the local tab lists the account's download
// folder; the no-disk and access-limited states follow the box; leaving during a download is
// safe.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Library/LibCloud/CommonUtils.h"
#include "Library/LibCloud/DataCenter.h"
#include "Library/LibCloud/QZHttpRequest.h"
#include "Platform/UIKit/Controllers/UIAlertController.h"
#include "View/Cloud/AccessCtrlMgrViewController.h"
#include "View/Cloud/CommonUtilsUI.h"
#include "View/Cloud/SMBFileBrowseMainView.h"
#include "View/Cloud/SMBFileMgrCenter.h"
#include "tests/Cloud/CloudDiskFixture.h"

namespace cloud_ui {
namespace {

namespace fs = std::filesystem;

// The browser's own checks: the rows as the table shows them, the crumbs, the sort menu.
class CloudDiskBrowser : public CloudDiskTest {
protected:
    // The rows' names as the table shows them, in order.
    std::vector<std::string> rowNames() {
        std::vector<std::string> names;
        UITableView* table = browser()->fileItemTableView();
        for (NSInteger row = 0; row < table->numberOfRowsInSection(0); ++row) {
            auto* cell = dynamic_cast<FileItemTableViewCell*>(
                table->cellForRowAtIndexPath(NSIndexPath::indexPathForRowInSection(row, 0)));
            names.push_back(cell ? cell->itemName()->text() : "?");
        }
        return names;
    }
    void tapCrumb(size_t index) {
        const auto crumbs = browser()->crumbButtons();
        ASSERT_LT(index, crumbs.size());
        tap(crumbs[index]);
        runUntilIdle();
    }
    std::vector<std::string> crumbTitles() {
        std::vector<std::string> titles;
        for (UIButton* b : browser()->crumbButtons())
            titles.push_back(b->titleForState(UIControlStateNormal));
        return titles;
    }
    void chooseSort(const std::string& key) {
        tap(browser()->toolBar()->sortBtn());
        runUntilIdle();
        ASSERT_NO_FATAL_FAILURE(tapHubAlert(key));
    }
    void write(const std::string& path, size_t bytes) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << std::string(bytes, 'x');
        fs::permissions(fs::path(path).parent_path(), fs::perms::all);
    }
};

TEST_F(CloudDiskBrowser, TheTeachersDiskListsNavigatesAndFollowsTheCrumbs) {
    ASSERT_NO_FATAL_FAILURE(loginWithDisk(kTeacherAccount, kTeacherPassword));
    const std::string root = disk().diskFolder();
    write(root + "/with space.txt", 10);
    write(root + "/Ünïcødé Ελληνικά.doc", 20);
    write(root + "/100%.pdf", 30);
    write(root + "/%2e%2e/inside.txt", 1);
    write(root + "/a/x/a/y/deep.txt", 1);
    fixTimes(root);
    hub()->gotoStorageMgrView();
    ASSERT_TRUE(browser());
    EXPECT_EQ(browser()->getServerPath(), disk().shareURL("disk1"));
    ASSERT_TRUE(
        listed({"%2e%2e", "100%.pdf", "a", "s1", "s2", "with space.txt", "Ünïcødé Ελληνικά.doc"}));
    EXPECT_EQ(rowNames().front(), "%2e%2e") << "by name, ascending";
    expectSnapshot("cloud-disk-teacher", browser());

    // "%2e%2e" is a folder of that name, not the way up.
    openRow("%2e%2e");
    ASSERT_TRUE(listed({"inside.txt"}));
    EXPECT_EQ(crumbTitles(), (std::vector<std::string>{"%2e%2e"}));
    tap(browser()->rootDirBtn());
    runUntilIdle();
    ASSERT_TRUE(
        listed({"%2e%2e", "100%.pdf", "a", "s1", "s2", "with space.txt", "Ünïcødé Ελληνικά.doc"}));
    EXPECT_TRUE(crumbTitles().empty());

    // a/x/a/y: the crumb x leaves a/x; the crumb of the second a leaves only a.
    for (const char* step : {"a", "x", "a", "y"}) {
        openRow(step);
        ASSERT_TRUE(waitFor(std::string("opening ") + step, [&] {
            return settled() && browser()->directoryArr().back() == step &&
                   browser()->fileItemArr()->size() == 1;
        }));
    }
    EXPECT_EQ(crumbTitles(), (std::vector<std::string>{"a", "x", "a", "y"}));
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"deep.txt"}));
    tapCrumb(3);  // the folder shown: nothing happens
    EXPECT_EQ(browser()->directoryArr().size(), 4u);
    tapCrumb(1);
    EXPECT_EQ(browser()->directoryArr(), (std::vector<std::string>{"a", "x"}));
    ASSERT_TRUE(listed({"a"}));
    for (const char* step : {"a", "y"}) {
        openRow(step);
        ASSERT_TRUE(waitFor(std::string("opening ") + step,
                            [&] { return settled() && browser()->directoryArr().back() == step; }));
    }
    tapCrumb(2);  // the second "a": the outermost "a" wins
    EXPECT_EQ(browser()->directoryArr(), (std::vector<std::string>{"a"}));
    ASSERT_TRUE(listed({"x"}));
}

TEST_F(CloudDiskBrowser, SortingKeepsTheSelectionAndTheToolBarFollowsIt) {
    ASSERT_NO_FATAL_FAILURE(loginWithDisk(kTeacherAccount, kTeacherPassword));
    const std::string root = disk().diskFolder();
    write(root + "/b-small.txt", 1);
    write(root + "/c-big.txt", 5000);
    write(root + "/a-middle.txt", 300);
    hub()->gotoStorageMgrView();
    ASSERT_TRUE(listed({"a-middle.txt", "b-small.txt", "c-big.txt", "s1", "s2"}));
    ToolBar* bar = browser()->toolBar();
    EXPECT_FALSE(bar->delBtn()->isEnabled());
    EXPECT_FALSE(bar->downloadBtn()->isEnabled());
    EXPECT_TRUE(bar->sortBtn()->isEnabled());

    check("c-big.txt", true);
    EXPECT_TRUE(bar->delBtn()->isEnabled());
    EXPECT_TRUE(bar->downloadBtn()->isEnabled());
    check("s1", true);
    EXPECT_FALSE(bar->downloadBtn()->isEnabled()) << "a folder is selected";
    check("s1", false);
    EXPECT_TRUE(bar->downloadBtn()->isEnabled());

    // Size ascending, then descending: the same file stays selected.
    chooseSort("sortBySize");
    EXPECT_EQ(browser()->curSambaSortType(), CloudDiskBaseMainView::kSortBySize);
    EXPECT_TRUE(browser()->bSambaAscending());
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"c-big.txt"}));
    chooseSort("sortBySize");
    EXPECT_FALSE(browser()->bSambaAscending());
    EXPECT_EQ(rowNames().front(), "c-big.txt");
    EXPECT_EQ(browser()->selectedIndexs(), (std::vector<int64_t>{0}));
    chooseSort("sortByName");
    EXPECT_TRUE(browser()->bSambaAscending());
    EXPECT_EQ(rowNames().front(), "a-middle.txt");
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"c-big.txt"}));

    // Every row one by one turns select-all on; one less turns it off.
    for (const char* name : {"a-middle.txt", "b-small.txt", "s1", "s2"}) check(name, true);
    EXPECT_TRUE(browser()->selectAllBtn()->isSelected());
    check("s2", false);
    EXPECT_FALSE(browser()->selectAllBtn()->isSelected());

    // A crumb move empties the selection.
    openRow("s1");
    ASSERT_TRUE(listed({}));
    EXPECT_TRUE(browser()->selectedIndexs().empty());
    EXPECT_FALSE(bar->delBtn()->isEnabled());
    EXPECT_TRUE(browser()->currentListEmptyView()) << "an empty folder shows the notice";
}

TEST_F(CloudDiskBrowser, AStudentsFolderOpensForTheTeacherAndHostileAccountsOpenNothing) {
    ASSERT_NO_FATAL_FAILURE(loginWithDisk(kTeacherAccount, kTeacherPassword));
    write(disk().diskFolder() + "/s1/homework one.txt", 12);
    write(disk().diskFolder() + "/s1/%2e%2e/notes.txt", 3);
    fixTimes(disk().diskFolder());
    SMBAccountInfo student;
    student.name = kStudentAccount;
    student.nickName = "Anna Example";
    student.fileSizeStr = "12B";
    hub()->checkStudentSamba(student);
    ASSERT_TRUE(browser());
    EXPECT_EQ(browser()->getServerPath(), disk().shareURL("disk1") + "/s1");
    EXPECT_TRUE(browser()->localDownloadBtn()->isHidden());
    EXPECT_EQ(browser()->rootDirBtn()->titleForState(UIControlStateNormal), "Anna Example");
    ASSERT_TRUE(listed({"%2e%2e", "homework one.txt"}));
    expectSnapshot("cloud-disk-student-folder", browser());
    openRow("%2e%2e");
    ASSERT_TRUE(listed({"notes.txt"}));

    for (const char* hostile : {"x?y", "%2e%2e", "..", "s1/../s2", ""}) {
        SCOPED_TRACE(hostile);
        student.name = hostile;
        hub()->checkStudentSamba(student);
        ASSERT_TRUE(browser());
        EXPECT_FALSE(browser()->getServerPath());
        EXPECT_FALSE(browser()->smbMgr()) << "no connection is attempted";
    }
}

TEST_F(CloudDiskBrowser, AStudentsOwnDiskFollowsTheBoxAndTheLocalTabListsDownloads) {
    DataCenter::sharedInstance().setCloudDiskAccessStatus(1);
    ASSERT_NO_FATAL_FAILURE(startBoxes(1));
    ASSERT_NO_FATAL_FAILURE(startDisk(0));
    write(disk().studentShareFolder(kStudentAccount) + "/mine.txt", 4);
    startManager();
    ASSERT_TRUE(announce(0));
    typeLogin(kStudentAccount, kStudentPassword);
    ASSERT_TRUE(waitFor("the student's own disk", [&] { return browser() != nullptr; }));
    ASSERT_TRUE(listed({"mine.txt"}));
    EXPECT_EQ(browser()->getServerPath(), disk().shareURL(kStudentAccount));
    EXPECT_EQ(browser()->cloudDiskBtn()->titleForState(UIControlStateNormal),
              localized("myCloudDisk"));

    // The box switches access off, then the disk goes.
    DataCenter::sharedInstance().setCloudDiskAccessStatus(0);
    runUntilIdle();
    EXPECT_TRUE(browser()->currentAccessLimitedView());
    EXPECT_TRUE(browser()->fileItemListView()->isHidden());
    EXPECT_FALSE(browser()->toolBar()->sortBtn()->isEnabled());
    DataCenter::sharedInstance().setCloudDiskAccessStatus(-1);
    runUntilIdle();
    EXPECT_TRUE(browser()->currentNoDiskView());
    EXPECT_FALSE(browser()->currentAccessLimitedView());
    DataCenter::sharedInstance().setCloudDiskAccessStatus(1);
    runUntilIdle();
    EXPECT_FALSE(browser()->currentNoDiskView());
    EXPECT_FALSE(browser()->fileItemListView()->isHidden());
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"mine.txt"}));

    // The local tab: Documents/download/s1, newest first; box news change nothing there.
    const std::string downloads = SMBFileMgrCenter::downloadFolder() + "/" + kStudentAccount;
    write(downloads + "/older.txt", 2);
    write(downloads + "/newer.txt", 3);
    fixTimes(downloads, "older.txt", 3600);
    write(SMBFileMgrCenter::downloadFolder() + "/t1/others.txt", 1);
    tap(browser()->localDownloadBtn());
    runUntilIdle();
    ASSERT_TRUE(browser()->bLocalDownload());
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"newer.txt", "older.txt"}));
    EXPECT_EQ(crumbTitles(), (std::vector<std::string>{localized("localDownload")}));
    DataCenter::sharedInstance().setCloudDiskAccessStatus(0);
    browser()->setDiskAccessEnable(false);
    runUntilIdle();
    EXPECT_FALSE(browser()->currentAccessLimitedView());
    EXPECT_FALSE(browser()->fileItemListView()->isHidden());
    expectSnapshot("cloud-disk-local-tab", browser());

    // Back on the cloud tab the access rule applies again.
    tap(browser()->cloudDiskBtn());
    runUntilIdle();
    EXPECT_TRUE(browser()->currentAccessLimitedView());
}

TEST_F(CloudDiskBrowser, LeavingDuringADownloadIsSafe) {
    ASSERT_NO_FATAL_FAILURE(loginWithDisk(kTeacherAccount, kTeacherPassword));
    constexpr size_t kSize = 64u << 20;
    write(disk().diskFolder() + "/big.bin", kSize);
    hub()->gotoStorageMgrView();
    ASSERT_TRUE(listed({"big.bin", "s1", "s2"}));
    auto download = fnd::make<QZSMBDownloader>();
    download->setSmbManager(fnd::Ref<QZSMBManager>(browser()->smbMgr()));
    download->setDownloadItem(browser()->fileItemArr()->at(static_cast<size_t>(rowOf("big.bin"))));
    download->setPathWithNameUsr("big.bin", kTeacherAccount);
    const std::string target = download->savePath();
    ASSERT_EQ(target, SMBFileMgrCenter::downloadFolder() + "/t1/big.bin");
    ASSERT_TRUE(download->start());
    browser()->setDownloader(download);
    const fnd::Weak<UIView> left(browser());
    hub()->backAction(hub()->backBtn());
    EXPECT_FALSE(hub()->smbFileBrowseView());
    runUntilIdle();
    EXPECT_FALSE(left.lock()) << "the browser is gone";
    EXPECT_TRUE(download->isStopped()) << "leaving asks the transfer to stop";
    // Stopped in time, the part made is removed; else the whole file stays.
    ASSERT_TRUE(waitFor("the transfer's end", [&] {
        runUntilIdle();
        std::error_code ec;
        return !fs::exists(target) || fs::file_size(target, ec) == kSize;
    }));
}

}  // namespace
}  // namespace cloud_ui
