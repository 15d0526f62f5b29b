// Deleting in the cloud disk against the box's smbd: clearing a folder removes whole trees,
// an entry named like an escape as itself and nothing above the folder; a tree that cannot
// go names its deepest failure in the alert; stop and skip on the read-only share; a local
// item that cannot be deleted is shown and the queue goes on or ends as answered; the ticks
// follow their files through a new listing.
#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "Platform/Foundation/String.h"
#include "tests/Cloud/CloudDiskFixture.h"

namespace cloud_ui {
namespace {

namespace fs = std::filesystem;

class CloudDiskDeleting : public CloudDiskTest {
protected:
    // Every row selected, the delete button tapped and the confirmation answered.
    void deleteAll() {
        tap(browser()->selectAllBtn());
        runUntilIdle();
        tap(browser()->toolBar()->delBtn());
        runUntilIdle();
        auto* confirm = dynamic_cast<UIAlertController*>(hub()->presentedViewController());
        ASSERT_TRUE(confirm);
        EXPECT_EQ(confirm->title(), localized("deleteHint"));
        ASSERT_NO_FATAL_FAILURE(tapHubAlert("delete"));
    }
    // The message of the delete confirmation on screen.
    std::string confirmation() {
        auto* confirm = dynamic_cast<UIAlertController*>(hub()->presentedViewController());
        return confirm && confirm->title() == localized("deleteHint") ? confirm->message()
                                                                      : "(no confirmation)";
    }
    // Waits for the failure alert; its title and message.
    testing::AssertionResult failureShown(const std::string& name) {
        return waitFor("the failure alert for " + name, [&] {
            UIAlertController* alert = currentAlertController();
            return alert && alert->title() ==
                                fnd::stringWithFormat(localized("class_cloud_delete_failed"), name);
        });
    }
    std::string failureMessage() {
        UIAlertController* alert = currentAlertController();
        return alert ? alert->message() : std::string();
    }
    void answer(const std::string& key) {
        tapAlertButton(localized(key));
        runUntilIdle();
    }
    // The queue's end as the teacher sees it.
    void expectEnded(bool itemsLeft) {
        ASSERT_TRUE(waitFor("the queue's end", [&] { return settled(); }));
        EXPECT_TRUE(browser()->selectedIndexs().empty());
        EXPECT_TRUE(browser()->waitingForDeleteItemArr().empty());
        EXPECT_FALSE(browser()->selectAllBtn()->isSelected());
        EXPECT_FALSE(browser()->toolBar()->delBtn()->isEnabled());
        EXPECT_FALSE(browser()->toolBar()->downloadBtn()->isEnabled());
        EXPECT_EQ(browser()->toolBar()->sortBtn()->isEnabled(), itemsLeft);
        EXPECT_EQ(browser()->fileItemTableView()->numberOfRowsInSection(0),
                  static_cast<NSInteger>(shownNames().size()));
    }
};

TEST_F(CloudDiskDeleting, ClearingAFolderRemovesWholeTreesAndNothingAboveIt) {
    ASSERT_NO_FATAL_FAILURE(openTeachersDisk());
    const std::string root = disk().diskFolder();
    for (const char* file : {"work/a/b/c.txt", "work/a/d.txt", "work/%2e%2e/inside.txt",
                             "work/%2e%2e/deeper/x.txt", "work/top.txt", "keep.txt"})
        put(root, file, 4);
    put(root, "s1/homework.txt", 4);
    tap(browser()->rootDirBtn());
    runUntilIdle();
    ASSERT_TRUE(listed({"keep.txt", "s1", "s2", "work"}));
    // The confirmation names what goes: the count and the first names in the list's order.
    tap(browser()->selectAllBtn());
    runUntilIdle();
    tap(browser()->toolBar()->delBtn());
    runUntilIdle();
    // A folder among them: the confirmation says it goes with everything in it.
    EXPECT_EQ(confirmation(), fnd::stringWithFormat(localized("deleteItemsAndMore"), 4,
                                                    "\"keep.txt\", \"s1\", \"s2\"", 1) +
                                  " " + localized("deleteFolderContents"));
    pressEscape();  // as Cancel
    EXPECT_FALSE(hub()->presentedViewController());
    tap(browser()->selectAllBtn());
    runUntilIdle();
    ASSERT_NO_FATAL_FAILURE(openFolder("work"));
    ASSERT_TRUE(listed({"%2e%2e", "a", "top.txt"}));

    // The entry named like an escape goes as itself, with its content only.
    check("%2e%2e", true);
    tap(browser()->toolBar()->delBtn());
    runUntilIdle();
    EXPECT_EQ(confirmation(), fnd::stringWithFormat(localized("deleteOneItem"), "\"%2e%2e\"") +
                                  " " + localized("deleteFolderContents"));
    ASSERT_NO_FATAL_FAILURE(tapHubAlert("delete"));
    ASSERT_NO_FATAL_FAILURE(expectEnded(true));
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"a", "top.txt"}));
    EXPECT_FALSE(fs::exists(root + "/work/%2e%2e"));
    EXPECT_TRUE(fs::exists(root + "/work/a/b/c.txt"));

    // Cancel leaves everything.
    ASSERT_NO_FATAL_FAILURE(chooseMore("clearAllFiles"));
    auto* confirm = dynamic_cast<UIAlertController*>(hub()->presentedViewController());
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->title(), "");
    EXPECT_EQ(confirm->message(), localized("clearAllHint"));
    ASSERT_NO_FATAL_FAILURE(tapHubAlert("cancel"));
    EXPECT_EQ(shownNames().size(), 2u);

    ASSERT_NO_FATAL_FAILURE(chooseMore("clearAllFiles"));
    ASSERT_NO_FATAL_FAILURE(tapHubAlert("clear"));
    ASSERT_NO_FATAL_FAILURE(expectEnded(false));
    EXPECT_TRUE(shownNames().empty());
    EXPECT_TRUE(browser()->currentListEmptyView());
    EXPECT_TRUE(fs::is_empty(root + "/work"));
    for (const char* kept : {"keep.txt", "s1/homework.txt", "s2", "work"})
        EXPECT_TRUE(fs::exists(root + "/" + kept)) << kept;
}

// A listing after an upload reorders the rows: the tick follows its file by path, delete takes
// exactly that file, and a ticked file that is gone from the share is unticked.
TEST_F(CloudDiskDeleting, TheTickFollowsItsFileThroughAnUploadAndDeleteTakesExactlyIt) {
    ASSERT_NO_FATAL_FAILURE(openTeachersDisk());
    const std::string root = disk().diskFolder() + "/class";
    for (const char* file : {"b.txt", "c.txt", "d.txt"}) put(root, file, 4);
    tap(browser()->rootDirBtn());
    runUntilIdle();
    ASSERT_TRUE(listed({"class", "s1", "s2"}));
    ASSERT_NO_FATAL_FAILURE(openFolder("class"));
    ASSERT_TRUE(listed({"b.txt", "c.txt", "d.txt"}));
    const auto upload = [&](const std::string& name) {
        const std::string folder = SMBFileMgrCenter::downloadFolder() + "/" + kTeacherAccount;
        put(folder, name, 3);
        auto item = fnd::make<FileBrowserItem>();
        item->name = name;
        item->path = folder + "/" + name;
        item->size = 3;
        browser()->uploadItem({item});
    };

    check("c.txt", true);
    upload("a.txt");
    ASSERT_TRUE(listed({"a.txt", "b.txt", "c.txt", "d.txt"}));
    EXPECT_EQ(selectedNames(), std::vector<std::string>{"c.txt"});
    tap(browser()->toolBar()->delBtn());
    runUntilIdle();
    EXPECT_EQ(confirmation(), fnd::stringWithFormat(localized("deleteOneItem"), "\"c.txt\""))
        << "a file alone: nothing said of folders";
    ASSERT_NO_FATAL_FAILURE(tapHubAlert("delete"));
    ASSERT_NO_FATAL_FAILURE(expectEnded(true));
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"a.txt", "b.txt", "d.txt"}));
    EXPECT_FALSE(fs::exists(root + "/c.txt"));
    EXPECT_TRUE(fs::exists(root + "/b.txt"));

    check("a.txt", true);
    check("d.txt", true);
    fs::remove(root + "/a.txt");  // someone else deletes it meanwhile
    upload("0.txt");
    ASSERT_TRUE(listed({"0.txt", "b.txt", "d.txt"}));
    EXPECT_EQ(selectedNames(), std::vector<std::string>{"d.txt"});
    EXPECT_TRUE(browser()->toolBar()->delBtn()->isEnabled());
    EXPECT_FALSE(browser()->selectAllBtn()->isSelected());
}

TEST_F(CloudDiskDeleting, ATreeThatCannotGoNamesItsDeepestFailureAndSkipGoesOn) {
    ASSERT_NO_FATAL_FAILURE(openTeachersDisk());
    const std::string batch = disk().diskFolder() + "/batch";
    for (const char* file : {"1.txt", "2-locked/inside.txt", "3.txt"}) put(batch, file, 2);
    // Only the owner (not the share's user) may remove what the folder holds.
    fs::permissions(batch + "/2-locked", fs::perms::owner_all | fs::perms::group_read |
                                             fs::perms::group_exec | fs::perms::others_read |
                                             fs::perms::others_exec);
    fixTimes(batch);
    tap(browser()->rootDirBtn());
    runUntilIdle();
    ASSERT_TRUE(listed({"batch", "s1", "s2"}));
    ASSERT_NO_FATAL_FAILURE(openFolder("batch"));
    ASSERT_TRUE(listed({"1.txt", "2-locked", "3.txt"}));

    tap(browser()->selectAllBtn());
    runUntilIdle();
    tap(browser()->toolBar()->delBtn());
    runUntilIdle();
    EXPECT_EQ(confirmation(), fnd::stringWithFormat(localized("deleteItems"), 3,
                                                    "\"1.txt\", \"2-locked\", \"3.txt\"") +
                                  " " + localized("deleteFolderContents"));
    ASSERT_NO_FATAL_FAILURE(tapHubAlert("delete"));
    ASSERT_TRUE(failureShown("2-locked"));
    EXPECT_NE(failureMessage().find("2-locked/inside.txt"), std::string::npos) << failureMessage();
    EXPECT_FALSE(fs::exists(batch + "/1.txt"));
    EXPECT_TRUE(fs::exists(batch + "/3.txt")) << "paused at the failure";
    expectSnapshot("cloud-disk-delete-failed");

    answer("class_cloud_delete_step");
    ASSERT_NO_FATAL_FAILURE(expectEnded(true));
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"2-locked"}));
    EXPECT_FALSE(fs::exists(batch + "/3.txt"));
    EXPECT_TRUE(fs::exists(batch + "/2-locked/inside.txt"));
}

TEST_F(CloudDiskDeleting, StopAndSkipOnTheReadOnlyShare) {
    ASSERT_NO_FATAL_FAILURE(loginWithDisk(kTeacherAccount, kTeacherPassword));
    for (const char* file : {"r1.txt", "r2.txt", "r3.txt"}) put(disk().readOnlyFolder(), file, 1);
    // The box names the read-only share as its disk: the browser opens that one.
    DataCenter::sharedInstance().setCloudDiskPath(std::string("ro"));
    hub()->gotoStorageMgrView();
    ASSERT_TRUE(browser());
    EXPECT_EQ(browser()->getServerPath(), disk().shareURL("ro"));
    ASSERT_TRUE(listed({"r1.txt", "r2.txt", "r3.txt"}));

    ASSERT_NO_FATAL_FAILURE(deleteAll());
    ASSERT_TRUE(failureShown("r1.txt"));
    EXPECT_NE(failureMessage().find("r1.txt"), std::string::npos) << failureMessage();
    answer("class_cloud_delete_step");
    ASSERT_TRUE(failureShown("r2.txt"));
    EXPECT_EQ(browser()->waitingForDeleteItemArr().size(), 2u);
    answer("class_cloud_delete_stop");
    ASSERT_NO_FATAL_FAILURE(expectEnded(true));
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"r1.txt", "r2.txt", "r3.txt"}));
    EXPECT_EQ(
        std::distance(fs::directory_iterator(disk().readOnlyFolder()), fs::directory_iterator()),
        3);
}

TEST_F(CloudDiskDeleting, ALocalItemThatCannotBeDeletedIsShownAndTheQueueGoesOnOrEnds) {
    ASSERT_NO_FATAL_FAILURE(openTeachersDisk());
    const std::string downloads = SMBFileMgrCenter::downloadFolder() + "/" + kTeacherAccount;
    for (const char* file : {"x.txt", "y.txt", "z.txt", "w/inner.txt"}) put(downloads, file, 1);
    tap(browser()->localDownloadBtn());
    runUntilIdle();
    ASSERT_TRUE(listed({"w", "x.txt", "y.txt", "z.txt"}));
    browser()->chooseSortType(CloudDiskBaseMainView::kSortByName);
    // Gone behind the browser's back: its deletion fails.
    fs::remove(downloads + "/y.txt");

    ASSERT_NO_FATAL_FAILURE(deleteAll());
    ASSERT_TRUE(failureShown("y.txt"));
    EXPECT_EQ(failureMessage(),
              fnd::stringWithFormat(
                  localized("class_cloud_delete_failed_msg"),
                  std::make_error_code(std::errc::no_such_file_or_directory).message()));
    EXPECT_FALSE(fs::exists(downloads + "/w")) << "a folder goes with its content";
    EXPECT_TRUE(fs::exists(downloads + "/z.txt"));
    answer("class_cloud_delete_step");
    ASSERT_NO_FATAL_FAILURE(expectEnded(true));
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"y.txt"}));
    EXPECT_FALSE(fs::exists(downloads + "/z.txt"));

    // Stop ends the queue with the rest left.
    put(downloads, "a.txt", 1);
    put(downloads, "b.txt", 1);
    tap(browser()->localDownloadBtn());
    runUntilIdle();
    ASSERT_TRUE(listed({"a.txt", "b.txt"}));
    fs::remove(downloads + "/a.txt");
    ASSERT_NO_FATAL_FAILURE(deleteAll());
    ASSERT_TRUE(failureShown("a.txt"));
    answer("class_cloud_delete_stop");
    ASSERT_NO_FATAL_FAILURE(expectEnded(true));
    EXPECT_TRUE(fs::exists(downloads + "/b.txt"));
}

}  // namespace
}  // namespace cloud_ui
