// Deleting a folder tree on the real smbd: depth-first in listing order, an entry named like
// an escape removed as itself, the first failure's error handed back from deep inside, and an
// entry that is no child of its folder never followed.
#include <filesystem>
#include <string>
#include <vector>

#include "Library/LibSmb/SmbError.h"
#include "Library/LibSmb/SmbTreeDeletion.h"
#include "Library/LibSmb/SmbUrl.h"
#include "tests/LibSmb/SmbTestSupport.h"

namespace smbtest {
namespace {

namespace fs = std::filesystem;

class SmbTreeDeletion : public SmbNetTest {
protected:
    // Files below the test's folder, every folder on the way writable by the share's user.
    void make(const std::vector<std::string>& files) {
        for (const std::string& file : files) {
            const fs::path path = fs::path(testFolderLocal()) / file;
            fs::create_directories(path.parent_path());
            writeFile(path.string(), patternBytes(3));
        }
        for (const auto& entry : fs::recursive_directory_iterator(testFolderLocal()))
            if (entry.is_directory()) fs::permissions(entry.path(), fs::perms::all);
    }
    fnd::Ref<QZSMBItem> folderItem(const std::string& name) {
        return QZSMBDirectory::directoryWithTypePathStat(
            QZSMBItem::kDir, smb::childURL(testFolderURL(), name), std::nullopt);
    }
    // The manager's calls, each deletion noted by the name it deleted.
    smb::TreeDeletionCalls recording(std::vector<std::string>* deleted) {
        smb::TreeDeletionCalls calls = smb::managerCalls(*manager);
        auto remove = calls.remove;
        calls.remove = [remove, deleted](const QZSMBItem& item, fnd::Ref<NSError>* error) {
            const bool done = remove(item, error);
            if (done) deleted->push_back(item.name());
            return done;
        };
        return calls;
    }
    std::vector<std::string> listedNames(const std::string& url) {
        std::vector<std::string> names;
        const auto items = manager->openSMBDirectoryError(url, nullptr);
        for (const auto& item : items.value()) names.push_back(item->name());
        return names;
    }
};

TEST_F(SmbTreeDeletion, GoesDepthFirstInListingOrder) {
    make({"a/b/c.txt", "a/d.txt", "other.txt"});
    // Each sub-folder's content before it, in the order the share lists the entries.
    std::vector<std::string> expected;
    for (const std::string& name : listedNames(smb::childURL(testFolderURL(), "a"))) {
        if (name == "b") expected.push_back("c.txt");
        expected.push_back(name);
    }
    expected.push_back("a");
    ASSERT_EQ(expected.size(), 4u);

    std::vector<std::string> deleted;
    fnd::Ref<NSError> error;
    EXPECT_TRUE(smb::deleteSmbDir(*folderItem("a"), recording(&deleted), &error));
    EXPECT_EQ(deleted, expected);
    EXPECT_EQ(folderNames(testFolderLocal()), (std::vector<std::string>{"other.txt"}));
}

TEST_F(SmbTreeDeletion, AnEscapeLikeNameIsDeletedAsItself) {
    make({"x/%2e%2e/inside.txt", "x/%2e%2e/%2e%2e/deeper.txt", "x/keep.txt", "sibling.txt"});
    // The folder item as a listing gives it: built from the raw name.
    std::vector<std::string> deleted;
    auto inner = QZSMBDirectory::directoryWithTypePathStat(
        QZSMBItem::kDir, smb::childURL(smb::childURL(testFolderURL(), "x"), "%2e%2e"),
        std::nullopt);
    EXPECT_TRUE(smb::deleteSmbDir(*inner, recording(&deleted), nullptr));
    EXPECT_EQ(deleted.back(), "%2e%2e");
    EXPECT_EQ(folderNames(testFolderLocal() + "/x"), (std::vector<std::string>{"keep.txt"}));
    EXPECT_EQ(folderNames(testFolderLocal()), (std::vector<std::string>{"sibling.txt", "x"}));
}

TEST_F(SmbTreeDeletion, TheFirstFailureStopsAndItsErrorComesBack) {
    make({"t/1.txt", "t/locked/inner.txt", "t/z.txt"});
    fs::permissions(testFolderLocal() + "/t/locked",
                    fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    std::vector<std::string> deleted;
    fnd::Ref<NSError> error;
    EXPECT_FALSE(smb::deleteSmbDir(*folderItem("t"), recording(&deleted), &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), QZSMBErrorPermissionDenied);
    const auto reason = error->userInfo().find(NSLocalizedFailureReasonErrorKey);
    ASSERT_NE(reason, error->userInfo().end());
    EXPECT_NE(reason->second.toString().find("/t/locked/inner.txt"), std::string::npos);
    EXPECT_TRUE(fs::exists(testFolderLocal() + "/t/locked/inner.txt"));
    EXPECT_TRUE(fs::exists(testFolderLocal() + "/t"));
    for (const std::string& gone : deleted)
        EXPECT_NE(gone, "locked") << "nothing after the failure";
}

TEST_F(SmbTreeDeletion, AnEntryOutsideItsFolderIsNeverFollowed) {
    make({"f/inside.txt", "elsewhere/precious.txt"});
    smb::TreeDeletionCalls calls = smb::managerCalls(*manager);
    const std::string elsewhere = smb::childURL(testFolderURL(), "elsewhere");
    auto list = calls.list;
    // A listing that names a folder outside the one listed.
    calls.list = [list, elsewhere](const std::string& url) {
        auto items = list(url);
        if (items)
            items->push_back(QZSMBDirectory::directoryWithTypePathStat(QZSMBItem::kDir, elsewhere,
                                                                       std::nullopt));
        return items;
    };
    fnd::Ref<NSError> error;
    EXPECT_FALSE(smb::deleteSmbDir(*folderItem("f"), calls, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), QZSMBErrorInvalidPath);
    EXPECT_TRUE(fs::exists(testFolderLocal() + "/elsewhere/precious.txt"));
    EXPECT_TRUE(fs::exists(testFolderLocal() + "/f"));
}

}  // namespace
}  // namespace smbtest
