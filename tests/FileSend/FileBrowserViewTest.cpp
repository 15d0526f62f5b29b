// The documents-folder browser: walking down and back up, ticking entries of one folder and
// handing them over, what a file's tap shows, sizes beyond 32 bits, empty folders, links that
// lead out of the documents folder, and the new-folder popup's typed name.
#include <gtest/gtest.h>

#include "Library/LibOcCustom/FolderNamePopup.h"
#include "Library/LibOcCustom/TopView.h"
#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/FileSend/FileBrowserView.h"
#include "tests/FileSend/FileSendTestSupport.h"

namespace {

using file_send_test::documents;
using file_send_test::makeFile;
namespace fs = std::filesystem;

class Chooser : public NSObject, public FileBrowserViewDelegate {
public:
    void onFileBrowserDone(const std::vector<fnd::Ref<FileBrowserItemNew>>& items) override {
        done.push_back({});
        for (const auto& item : items) done.back().push_back(item->name);
    }
    void onFileBrowserCancel() override { ++cancelled; }
    std::vector<std::vector<std::string>> done;
    int cancelled = 0;
};

class FileBrowserViewTest : public uik::test::UITestCase {
protected:
    FileBrowserView& open() {
        browser = fnd::make<FileBrowserView>();
        browser->initWithFrame({{0, 0}, {800, 600}});
        browser->setDelegate(chooser.get());
        window()->addSubview(browser.get());
        browser->resetUI();
        runUntilIdle();
        return *browser;
    }
    FileBrowserViewCell* row(const std::string& name) {
        runUntilIdle();
        return find<FileBrowserViewCell>(
            [&](FileBrowserViewCell* c) {
                return c->fileBrowserItem() && c->fileBrowserItem()->name == name;
            },
            browser.get());
    }
    std::vector<std::string> listed() const {
        std::vector<std::string> out;
        for (const auto& item : browser->items()) out.push_back(item->name);
        std::sort(out.begin(), out.end());
        return out;
    }
    void enter(const std::string& folder) {
        auto* cell = row(folder);
        ASSERT_NE(cell, nullptr) << folder;
        tap(cell->leftView());
    }
    void tick(const std::string& name) {
        auto* cell = row(name);
        ASSERT_NE(cell, nullptr) << name;
        tap(cell->rightView());
    }

    fnd::Ref<Chooser> chooser = fnd::make<Chooser>();
    fnd::Ref<FileBrowserView> browser;
};

TEST_F(FileBrowserViewTest, WalksDownIntoFoldersAndBackUpToTheRoot) {
    fs::create_directories(documents() / "A" / "B");
    makeFile(documents() / "A" / "B" / "deep.txt", 10);
    auto& b = open();
    EXPECT_EQ(b.rootFolder(), documents().string());
    EXPECT_EQ(b.folderLabel()->text(), "/");
    EXPECT_FALSE(b.folderBackButton()->isEnabled());
    EXPECT_FALSE(b.doneButton()->isEnabled());

    enter("A");
    EXPECT_EQ(b.folderLabel()->text(), "/A");
    EXPECT_TRUE(b.folderBackButton()->isEnabled());
    enter("B");
    EXPECT_EQ(b.folderLabel()->text(), "/A/B");
    EXPECT_EQ(b.currentDirPath(), (documents() / "A" / "B").string());
    EXPECT_EQ(listed(), std::vector<std::string>{"deep.txt"});

    tap(b.folderBackButton());
    EXPECT_EQ(b.folderLabel()->text(), "/A");
    tap(b.folderBackButton());
    EXPECT_EQ(b.folderLabel()->text(), "/");
    EXPECT_FALSE(b.folderBackButton()->isEnabled());
}

TEST_F(FileBrowserViewTest, TicksEnableDoneAndHandOverTheTickedEntriesOfOneFolder) {
    makeFile(documents() / "a.txt", 5);
    makeFile(documents() / "b.txt", 5);
    makeFile(documents() / "Sub" / "c.txt", 5);
    auto& b = open();
    tick("a.txt");
    EXPECT_TRUE(b.doneButton()->isEnabled());
    EXPECT_TRUE(row("a.txt")->bSelected());
    tick("a.txt");
    EXPECT_FALSE(b.doneButton()->isEnabled()) << "the last tick taken back";

    tick("b.txt");
    enter("Sub");
    EXPECT_FALSE(b.doneButton()->isEnabled()) << "a new folder starts with nothing ticked";
    tap(b.folderBackButton());
    EXPECT_FALSE(row("b.txt")->bSelected());

    tick("Sub");
    tick("b.txt");
    tap(b.doneButton());
    ASSERT_EQ(chooser->done.size(), 1u);
    std::vector<std::string> expected;
    for (const auto& item : b.items())  // the listing's order
        if (item->name != "a.txt") expected.push_back(item->name);
    EXPECT_EQ(chooser->done[0], expected);
    EXPECT_EQ(browser->superview(), window()) << "the owner hides it, not the browser";

    tap(b.cancelButton());
    EXPECT_EQ(chooser->cancelled, 1);
}

TEST_F(FileBrowserViewTest, ListsFoldersAndFilesTogetherByName) {
    // Made out of order, so neither creation order nor its reverse is the sorted one.
    fs::create_directories(documents() / "b");
    makeFile(documents() / "d.txt", 1);
    makeFile(documents() / "a.txt", 1);
    fs::create_directories(documents() / "c" / "y");
    makeFile(documents() / "c" / "z.txt", 1);
    makeFile(documents() / "c" / "x.txt", 1);
    auto& b = open();
    const auto order = [&] {
        std::vector<std::string> out;
        for (const auto& item : b.items()) out.push_back(item->name);
        return out;
    };
    EXPECT_EQ(order(), (std::vector<std::string>{"a.txt", "b", "c", "d.txt"}));
    enter("c");
    EXPECT_EQ(order(), (std::vector<std::string>{"x.txt", "y", "z.txt"}));
}

// The accounts, the options, the console's records and its diagnostics log never reach the
// class; a teacher's file of the same name inside a folder of theirs does.
TEST_F(FileBrowserViewTest, TheConsolesOwnStoresAreNotOffered) {
    for (const char* name :
         {"loginAccount.xml", "config.xml", "ProcCheck.ini", "classroom-teacher.log"})
        makeFile(documents() / name, 1);
    fs::create_directories(documents() / "FileCollectionDB" / "00aa");
    fs::create_directories(documents() / "download");
    makeFile(documents() / "Lessons" / "config.xml", 1);
    makeFile(documents() / "lesson.pdf", 1);
    open();
    EXPECT_EQ(listed(), (std::vector<std::string>{"Lessons", "lesson.pdf"}));
    enter("Lessons");
    EXPECT_EQ(listed(), (std::vector<std::string>{"config.xml"}));
}

TEST_F(FileBrowserViewTest, AFileTapShowsItsPathAndAFolderHasNoSize) {
    makeFile(documents() / "notes.txt", 1536);
    fs::create_directories(documents() / "Photos");
    auto& b = open();
    tap(row("notes.txt")->leftView());
    EXPECT_EQ(b.folderLabel()->text(), "/notes.txt");
    EXPECT_EQ(b.currentShowDirPath(), "/") << "nothing else changes";
    EXPECT_FALSE(b.doneButton()->isEnabled());
    EXPECT_EQ(row("notes.txt")->fileDescLabel()->text(), "1.50 K");
    EXPECT_EQ(row("Photos")->fileDescLabel()->text(), "");
    EXPECT_TRUE(row("Photos")->fileBrowserItem()->directory);
    EXPECT_EQ(row("Photos")->fileBrowserItem()->folderCount, 1);
    EXPECT_EQ(row("notes.txt")->fileBrowserItem()->fileCount, 1);
}

TEST_F(FileBrowserViewTest, AThreeGibibyteFileListsWithItsFullSize) {
    makeFile(documents() / "video.mp4", 3ull << 30);
    open();
    auto* cell = row("video.mp4");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->fileBrowserItem()->size, int64_t{3} << 30);
    EXPECT_EQ(cell->fileDescLabel()->text(), "3.00 G");
}

TEST_F(FileBrowserViewTest, AnEmptyFolderListsNothingAndKeepsDoneDisabled) {
    fs::create_directories(documents() / "Empty");
    auto& b = open();
    enter("Empty");
    EXPECT_TRUE(b.items().empty());
    EXPECT_EQ(b.scrollView()->onScreenCount(), 0u);
    EXPECT_FALSE(b.doneButton()->isEnabled());
}

TEST_F(FileBrowserViewTest, LinksLeadingOutOfTheDocumentsFolderAreNotOffered) {
    const fs::path outside = fs::path(documents()).parent_path() / "outside";
    fs::create_directories(outside);
    makeFile(outside / "secret.txt", 3);
    fs::create_directories(documents() / "Inner");
    fs::create_directory_symlink(outside, documents() / "toOutside");
    fs::create_symlink(outside / "secret.txt", documents() / "secretLink");
    fs::create_directory_symlink(documents() / "Inner", documents() / "toInner");
    fs::create_symlink(documents() / "gone", documents() / "broken");
    fs::create_directory_symlink("../..", documents() / "Inner" / "up");
    makeFile(documents() / "kept.txt", 3);
    auto& b = open();
    EXPECT_EQ(listed(), (std::vector<std::string>{"Inner", "kept.txt", "toInner"}));
    enter("Inner");
    EXPECT_EQ(b.folderLabel()->text(), "/Inner");
    EXPECT_TRUE(b.items().empty()) << "a link up to the documents folder's parent is not offered";
}

TEST_F(FileBrowserViewTest, TheNewFolderPopupReturnsTheTypedText) {
    TopView::setSuperView(window());
    auto popup = fnd::make<FolderNamePopup>();
    popup->initWithFrame({{0, 0}, {400, 170}});
    popup->show();
    runUntilIdle();
    EXPECT_EQ(popup->newDirectory(), "");
    typeInto(popup->directoryInputView(), "Week 12");
    EXPECT_EQ(popup->newDirectory(), "Week 12");
    EXPECT_FALSE(fs::exists(documents() / "Week 12")) << "the popup makes no folder itself";
    popup->dismiss();
    TopView::setSuperView(nullptr);
}

}  // namespace
