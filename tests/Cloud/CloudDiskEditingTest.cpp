// The cloud disk's more menu and name dialogs against the box's smbd: which entries are on,
// new folders with trimmed, checked names, renames on the share (never over another item,
// even one that differs only in case) and in the download folder, and the new or renamed
// item scrolled to and selected.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Platform/UIKit/Core/UIViewAnimation.h"
#include "View/Cloud/CloudDiskNameRules.h"
#include "tests/Cloud/CloudDiskFixture.h"

namespace cloud_ui {
namespace {

namespace fs = std::filesystem;

std::string contentOf(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class CloudDiskEditing : public CloudDiskTest {};

TEST(CloudDiskNameRules, TrimsBlanksAndRefusesWhatNoItemMayBeNamed) {
    struct Case {
        const char* typed;
        const char* name;
        const char* refusalKey;  // nullptr: accepted
    };
    const Case cases[] = {
        {"  report \t", "report", nullptr},
        {"\tnew folder", "new folder", nullptr},
        {" a\nb ", "a\nb", nullptr},  // line breaks stay
        {".hidden", ".hidden", nullptr},
        {"...", "...", nullptr},
        {"%2e%2e", "%2e%2e", nullptr},
        {" \t ", "", "nameIsEmpty"},
        {"a/b", "a/b", "fileNameNotSupportChars"},
        {"a\tb", "a\tb", "fileNameNotSupportChars"},
        {"what?", "what?", "fileNameNotSupportChars"},
        {" . ", ".", "dotNameNotSupported"},
        {"..", "..", "dotNameNotSupported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::string name = cloud_disk::trimmedName(c.typed);
        EXPECT_EQ(name, c.name);
        const std::optional<std::string> refused = cloud_disk::nameRefusal(name);
        if (c.refusalKey)
            EXPECT_EQ(refused, localized(c.refusalKey));
        else
            EXPECT_FALSE(refused);
    }
    EXPECT_FALSE(cloud_disk::typedNameRefusal(".")) << "a name may start with a dot";
}

TEST_F(CloudDiskEditing, TheMoreMenuOffersWhatFitsTheSelectionAndTheTab) {
    ASSERT_NO_FATAL_FAILURE(openTeachersDisk());
    struct Entry {
        const char* key;
        UIAlertActionStyle style;
        bool enabled;
    };
    auto expectMenu = [&](const std::vector<Entry>& expected) {
        UIAlertController* menu = openMoreMenu();
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->preferredStyle(), UIAlertControllerStyleActionSheet);
        ASSERT_EQ(menu->actions().size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(expected[i].key);
            EXPECT_EQ(menu->actions()[i]->title(), localized(expected[i].key));
            EXPECT_EQ(menu->actions()[i]->style(), expected[i].style);
            EXPECT_EQ(menu->actions()[i]->isEnabled(), expected[i].enabled);
        }
        // A disabled entry does nothing when tapped.
        if (!expected[1].enabled) tap(menu->buttonForAction(localized("reName")));
        runUntilIdle();
        EXPECT_FALSE(browser()->popView());
        if (hub()->presentedViewController()) tapOutsidePopover();
        runUntilIdle();
    };
    const auto kDefault = UIAlertActionStyleDefault;
    const auto kDestructive = UIAlertActionStyleDestructive;
    expectMenu({{"newFolder", kDefault, true},
                {"reName", kDefault, false},
                {"clearAllFiles", kDestructive, true}});
    check("s1", true);
    expectMenu({{"newFolder", kDefault, true},
                {"reName", kDefault, true},
                {"clearAllFiles", kDestructive, true}});
    check("s2", true);
    expectMenu({{"newFolder", kDefault, true},
                {"reName", kDefault, false},
                {"clearAllFiles", kDestructive, true}});
    tap(browser()->localDownloadBtn());
    runUntilIdle();
    expectMenu({{"newFolder", kDefault, false},
                {"reName", kDefault, false},
                {"clearAllFiles", kDestructive, true}});
}

TEST_F(CloudDiskEditing, ANewFolderIsCheckedMadeAndScrolledToButNotTicked) {
    const auto root = [&] { return disk().diskFolder(); };
    ASSERT_NO_FATAL_FAILURE(openTeachersDisk());
    std::vector<std::string> names = {"s1", "s2"};
    for (int i = 0; i < 18; ++i) {
        const std::string name = "file " + std::string(i < 10 ? "0" : "") + std::to_string(i);
        put(root(), name, 1);
        names.push_back(name);
    }
    tap(browser()->rootDirBtn());
    runUntilIdle();
    ASSERT_TRUE(listed(names));

    // The tips stay for their seconds on the clock.
    uik::setAnimationMode(uik::AnimationMode::Timed);
    ASSERT_NO_FATAL_FAILURE(chooseMore("newFolder"));
    const fnd::Ref<QZInputView> dialog(browser()->popView());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->titleLbl()->text(), localized("newFolder"));
    EXPECT_EQ(dialog->hintLblArr().front()->text(), localized("designation"));
    EXPECT_EQ(dialog->tfArr().front()->placeholder(), localized("plsInputName"));
    EXPECT_EQ(dialog->superview(), hub()->view()) << "over the whole of the owner's view";

    // Typing a slash is refused at that keystroke.
    typeInto(dialog->tfArr().front().get(), "a/b");
    EXPECT_EQ(dialog->tfArr().front()->text(), "ab");
    EXPECT_TRUE(tipShown("fileNameNotSupportChars"));

    // Refused names keep the dialog open and touch nothing.
    struct Refusal {
        const char* typed;
        const char* tipKey;
    };
    for (const Refusal& r : {Refusal{"   ", "nameIsEmpty"}, Refusal{" file 03 ", "hasSameName"},
                             Refusal{"..", "dotNameNotSupported"}}) {
        SCOPED_TRACE(r.typed);
        letTipsFade();
        ASSERT_NO_FATAL_FAILURE(confirmName(r.typed));
        EXPECT_TRUE(tipShown(r.tipKey));
        EXPECT_EQ(browser()->popView(), dialog.get());
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(root()), fs::directory_iterator()), 20);

    // The case differs: the list check passes, the share (case-insensitive) refuses.
    letTipsFade();
    ASSERT_NO_FATAL_FAILURE(confirmName("FILE 03"));
    EXPECT_TRUE(tipShown("newFolderFailed"));
    EXPECT_EQ(browser()->popView(), dialog.get());

    ASSERT_NO_FATAL_FAILURE(confirmName("  zz new folder \t"));
    EXPECT_FALSE(browser()->popView());
    EXPECT_FALSE(dialog->superview());
    EXPECT_TRUE(fs::is_directory(root() + "/zz new folder"));
    names.push_back("zz new folder");
    ASSERT_TRUE(listed(names));
    // Not ticked: the teacher did not choose it, and a later delete must not take it along.
    EXPECT_TRUE(selectedNames().empty());
    EXPECT_GT(browser()->fileItemTableView()->contentOffset().y, 0) << "scrolled to it";
    EXPECT_FALSE(browser()->toolBar()->delBtn()->isEnabled());

    // A folder named like an escape is made as itself inside the current folder.
    ASSERT_NO_FATAL_FAILURE(chooseMore("newFolder"));
    ASSERT_NO_FATAL_FAILURE(confirmName("%2e%2e"));
    EXPECT_TRUE(fs::is_directory(root() + "/%2e%2e"));
}

TEST_F(CloudDiskEditing, RenamingOnTheShareNeverReplacesAnotherItem) {
    ASSERT_NO_FATAL_FAILURE(openTeachersDisk());
    const std::string folder = disk().diskFolder() + "/names";
    put(folder, "a.txt", 3);
    put(folder, "b.txt", 5);
    tap(browser()->rootDirBtn());
    runUntilIdle();
    ASSERT_TRUE(listed({"names", "s1", "s2"}));
    ASSERT_NO_FATAL_FAILURE(openFolder("names"));
    ASSERT_TRUE(listed({"a.txt", "b.txt"}));

    uik::setAnimationMode(uik::AnimationMode::Timed);
    check("a.txt", true);
    ASSERT_NO_FATAL_FAILURE(chooseMore("reName"));
    QZInputView* dialog = browser()->popView();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->titleLbl()->text(), localized("reName"));
    EXPECT_EQ(dialog->tfArr().front()->text(), "a.txt");

    // The same name closes the dialog; nothing changes.
    ASSERT_NO_FATAL_FAILURE(confirmName(" a.txt "));
    EXPECT_FALSE(browser()->popView());
    EXPECT_TRUE(browser()->selectedIndexs().empty());

    // Only the case differs from b.txt: the share has it, so the rename is refused.
    check("a.txt", true);
    ASSERT_NO_FATAL_FAILURE(chooseMore("reName"));
    ASSERT_NO_FATAL_FAILURE(confirmName("B.TXT"));
    EXPECT_TRUE(tipShown("reNameFolderFailed"));
    ASSERT_TRUE(browser()->popView());
    EXPECT_EQ(contentOf(folder + "/a.txt"), "xxx");
    EXPECT_EQ(contentOf(folder + "/b.txt"), "xxxxx");
    ASSERT_NO_FATAL_FAILURE(confirmName("b.txt"));
    EXPECT_TRUE(tipShown("hasSameName"));

    // Its own name in another case, then a new one: each time listed again and selected.
    ASSERT_NO_FATAL_FAILURE(confirmName("A.txt"));
    EXPECT_FALSE(browser()->popView());
    ASSERT_TRUE(listed({"A.txt", "b.txt"}));
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"A.txt"}));
    ASSERT_NO_FATAL_FAILURE(chooseMore("reName"));
    ASSERT_NO_FATAL_FAILURE(confirmName("\t%2e%2e "));
    ASSERT_TRUE(listed({"%2e%2e", "b.txt"}));
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"%2e%2e"}));
    EXPECT_EQ(contentOf(folder + "/%2e%2e"), "xxx");
    EXPECT_TRUE(fs::exists(disk().diskFolder() + "/s1")) << "nothing above the folder moved";
}

TEST_F(CloudDiskEditing, RenamingInTheDownloadFolder) {
    ASSERT_NO_FATAL_FAILURE(openTeachersDisk());
    const std::string downloads = SMBFileMgrCenter::downloadFolder() + "/" + kTeacherAccount;
    put(downloads, "one.txt", 1);
    put(downloads, "two.txt", 2);
    tap(browser()->localDownloadBtn());
    runUntilIdle();
    ASSERT_TRUE(listed({"one.txt", "two.txt"}));

    uik::setAnimationMode(uik::AnimationMode::Timed);
    browser()->itemIndexDidSelected(rowOf("one.txt"), true);
    ASSERT_NO_FATAL_FAILURE(chooseMore("reName"));
    const fnd::Ref<QZInputView> dialog(browser()->popView());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->tfArr().front()->text(), "one.txt");
    ASSERT_NO_FATAL_FAILURE(confirmName("two.txt"));
    EXPECT_TRUE(tipShown("hasSameName"));
    EXPECT_EQ(browser()->popView(), dialog.get());
    ASSERT_NO_FATAL_FAILURE(confirmName(" three.txt"));
    EXPECT_FALSE(browser()->popView());
    EXPECT_TRUE(browser()->selectedIndexs().empty());
    ASSERT_TRUE(listed({"three.txt", "two.txt"}));
    EXPECT_EQ(contentOf(downloads + "/three.txt"), "x");
    EXPECT_EQ(contentOf(downloads + "/two.txt"), "xx");
}

}  // namespace
}  // namespace cloud_ui
