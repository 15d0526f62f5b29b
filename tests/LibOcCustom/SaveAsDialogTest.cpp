// The save-as dialogs on a temporary documents tree: listing, walking the folders, new
// folders, the type list, what the delegate is handed, and the names that would leave the
// documents folder.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "KitTestCase.h"
#include "Library/LibOcCustom/RegisterExportView.h"
#include "Library/LibOcCustom/UIFileDialog.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/UIKit/Controllers/UITableViewController.h"
#include "Platform/UIKit/Core/UIScreen.h"
#include "Platform/UIKit/Text/KeyboardManager.h"

namespace {

namespace fs = std::filesystem;
using kit::test::KitTestCase;

class ExportRecorder : public NSObject, public CPopupViewDelegate, public SaveAsDialogDelegate {
public:
    std::vector<std::pair<std::string, std::string>> exports;
    void exportFileFileExtSender(const std::string& path, const std::string& type,
                                 RegisterExportView*) override {
        exports.emplace_back(path, type);
    }
};

class SaveAsDialogTest : public KitTestCase {
protected:
    fnd::Ref<ExportRecorder> recorder = fnd::make<ExportRecorder>();
    std::string docs;

    void SetUp() override {
        KitTestCase::SetUp();
        docs = fnd::AppPaths::documents();
        fs::create_directories(docs + "/a/b");
        for (const char* name : {"x.txt", "y.csv", "z.doc", "a/inner.csv"}) {
            std::ofstream(docs + "/" + name) << "data";
        }
    }
    template <class D>
    void open(D* dialog) {
        dialog->setDelegate(recorder.get());
        dialog->updateUI();
        dialog->show();
        runUntilIdle();
    }
    fnd::Ref<RegisterExportView> rollCallDialog() {
        auto dialog = makePopup<RegisterExportView>({600, 400});
        open(dialog.get());
        return dialog;
    }
    FolderEntryCell* row(RegisterExportView* d, const std::string& name) {
        runUntilIdle();
        for (uint64_t r = 0; r < d->contents().size(); ++r) {
            auto* cell = dynamic_cast<FolderEntryCell*>(d->flodersScroll()->viewAtIndex(r));
            if (cell && cell->fileName() == name) return cell;
        }
        ADD_FAILURE() << "no row " << name;
        return nullptr;
    }
    void tapRow(RegisterExportView* d, const std::string& name) {
        if (auto* cell = row(d, name)) tap(cell);
        runUntilIdle();
    }
    void press(RegisterExportView* d, RegisterExportView::MenuButton b) {
        tap(d->menuButton(b));
        runUntilIdle();
    }
    void newFolder(RegisterExportView* d, const std::string& name, NSInteger button = 1) {
        press(d, RegisterExportView::kNewFolder);
        ASSERT_TRUE(d->newFolderPopup());
        d->newFolderPopup()->directoryInputView()->setText(name);
        tap(d->newFolderPopup()->items()[button].get());
        runUntilIdle();
    }
    static std::vector<std::string> sorted(std::vector<std::string> v, size_t from) {
        std::sort(v.begin() + static_cast<long>(from), v.end());
        return v;
    }
};

TEST_F(SaveAsDialogTest, RollCallDialogListsWalksAndHandsPathAndType) {
    auto d = rollCallDialog();
    EXPECT_EQ(d->saveTypes(), (std::vector<std::string>{".txt", ".csv"}));
    EXPECT_EQ(sorted(d->contents(), 1), (std::vector<std::string>{"a", "x.txt", "y.csv"}));
    EXPECT_EQ(d->savePathLabel()->text(), "Documents")
        << "the documents folder, not the disk's root";
    EXPECT_EQ(d->saveNameInputField()->text(), "Untitled") << "a text, never its key";
    EXPECT_TRUE(row(d.get(), "a")->bDirectoty());
    EXPECT_EQ(row(d.get(), "a")->iconName(), "directoryIcon.png");
    EXPECT_EQ(row(d.get(), "x.txt")->iconName(), "fileIcon.png");

    tapRow(d.get(), "a");
    tapRow(d.get(), "b");
    EXPECT_EQ(d->savePathLabel()->text(), "Documents/a/b");
    EXPECT_EQ(d->currentDirPath(), docs + "/a/b");
    press(d.get(), RegisterExportView::kBack);
    EXPECT_EQ(d->savePathLabel()->text(), "Documents/a");
    EXPECT_EQ(d->contents(), (std::vector<std::string>{"b", "inner.csv"}));
    press(d.get(), RegisterExportView::kBack);
    press(d.get(), RegisterExportView::kBack);  // at the root: nothing
    EXPECT_EQ(d->savePathLabel()->text(), "Documents");

    tapRow(d.get(), "x.txt");
    EXPECT_EQ(d->saveNameInputField()->text(), "x.txt");
    press(d.get(), RegisterExportView::kSave);
    ASSERT_EQ(recorder->exports.size(), 1u);
    EXPECT_EQ(recorder->exports[0], std::make_pair(docs + "/x.txt", std::string(".txt")))
        << "the core then writes x.txt.txt";
    EXPECT_FALSE(d->isHidden()) << "the delegate closes it";

    // The type list: a popover on the tablet; the button's title is the type handed over.
    tap(d->saveFileTypeButton());
    runUntilIdle();
    ASSERT_TRUE(d->typePopover() && d->typePopover()->isPopoverVisible());
    auto* table =
        static_cast<UITableViewController*>(d->typePopover()->contentViewController())->tableView();
    EXPECT_EQ(checkmarkedRows(table, 2), std::vector<NSInteger>{0});
    tap(cell(table, 1));
    runUntilIdle();
    EXPECT_FALSE(d->typePopover()->isPopoverVisible());
    EXPECT_EQ(d->saveFileTypeButton()->titleForState(UIControlStateNormal), ".csv");
    d->saveNameInputField()->setText("answers");
    press(d.get(), RegisterExportView::kSave);
    EXPECT_EQ(recorder->exports.back(), std::make_pair(docs + "/answers", std::string(".csv")));
    tapRow(d.get(), "a");  // one folder and one file: a listing order that cannot vary
    expectSnapshot("kit-save-dialog", d.get());
}

// The type's name is read whole and the arrow sits beside it, inside the button, for either
// dialog, whichever type is chosen, and without the arrow once the type is fixed.
TEST_F(SaveAsDialogTest, TypeButtonShowsItsWholeTitleWithTheArrowBesideIt) {
    auto rollCall = rollCallDialog();
    auto common = fnd::make<UIFileDialog>();
    common->initWithParamAndParam(CGRectMake(0, 0, 600, 400), {0, 2});
    open(common.get());
    auto expectReadable = [this](RegisterExportView* d, bool arrow) {
        runUntilIdle();
        UIButton* button = d->saveFileTypeButton();
        const CGRect bounds = button->bounds();
        const CGRect title = button->titleLabel()->frame();
        const std::string name = button->titleForState(UIControlStateNormal);
        EXPECT_GE(title.origin.x, 0) << name;
        EXPECT_GE(title.size.width, button->titleLabel()->sizeThatFits({0, 0}).width) << name;
        EXPECT_LE(CGRectGetMaxX(title), bounds.size.width) << name;
        UIImageView* image = button->imageView();
        if (!arrow) {
            EXPECT_FALSE(image && image->image()) << name;
            return;
        }
        ASSERT_TRUE(image && image->image()) << name;
        const CGRect at = image->frame();
        EXPECT_GE(at.origin.x, CGRectGetMaxX(title)) << name << ": the arrow overlaps the title";
        EXPECT_LE(CGRectGetMaxX(at), bounds.size.width) << name << ": the arrow is cut off";
        EXPECT_EQ(CGRectGetMidY(at), CGRectGetMidY(bounds)) << name;
    };
    for (RegisterExportView* d : {rollCall.get(), static_cast<RegisterExportView*>(common.get())}) {
        for (const std::string& type : d->saveTypes()) {
            d->saveFileTypeButton()->setTitleForState(type, UIControlStateNormal);
            d->saveFileTypeButton()->setNeedsLayout();
            expectReadable(d, true);
        }
    }
    rollCall->setFileExt(".cls");
    rollCall->saveFileTypeButton()->setNeedsLayout();
    expectReadable(rollCall.get(), false);
}

// The dialog moves only as far as an on-screen keyboard would cover the name field; with a
// desktop's keys, or room enough above the keyboard, a click aimed at Save still lands on it.
TEST_F(SaveAsDialogTest, NameFieldMovesTheDialogOnlyForAKeyboardThatWouldCoverItAndReturnEnds) {
    struct Case {
        const char* name;
        bool keyboard;
        bool phone;  // a short landscape screen, the dialog as tall as it
        bool rises;
    };
    const CGSize screen = UIScreen::mainScreen()->bounds().size;
    const CGSize phone{568, 320};
    for (const Case& c : {Case{"tablet, room above the keys", true, false, false},
                          Case{"desktop keys on a short window", false, true, false},
                          Case{"keys over the field", true, true, true}}) {
        SCOPED_TRACE(c.name);
        uik::setSimulatedKeyboard(c.keyboard);
        UIDevice::currentDevice().setUserInterfaceIdiom(c.phone ? UIUserInterfaceIdiomPhone
                                                                : UIUserInterfaceIdiomPad);
        UIScreen::mainScreen()->setSize(c.phone ? phone : screen);
        uik::KeyboardManager::sharedManager().reset();
        auto d = makePopup<RegisterExportView>(c.phone ? CGSize{phone.width - 60, phone.height}
                                                       : CGSize{600, 400});
        open(d.get());
        const CGFloat rest = d->center().y;
        tap(d->saveNameInputField());
        advance(0.5);
        runUntilIdle();
        ASSERT_TRUE(d->saveNameInputField()->isFirstResponder());
        const CGRect field = d->saveNameInputField()->convertRectToView(
            d->saveNameInputField()->bounds(), d->window());
        if (c.rises) {
            EXPECT_LT(d->center().y, rest);
            EXPECT_LE(CGRectGetMaxY(field),
                      CGRectGetMinY(uik::KeyboardManager::sharedManager().keyboardFrame()))
                << "clear of the keyboard";
        } else {
            EXPECT_EQ(d->center().y, rest) << "stays under the pointer";
        }
        d->changeSaveType();
        runUntilIdle();
        if (d->typePopover()) EXPECT_TRUE(d->typePopover()->isPopoverVisible());

        EXPECT_EQ(d->textFieldShouldReturn(d->saveNameInputField()), true);
        advance(0.5);
        runUntilIdle();
        EXPECT_FALSE(d->saveNameInputField()->isFirstResponder()) << "the return key ends editing";
        EXPECT_EQ(d->center().y, rest);
        if (d->typePopover()) EXPECT_FALSE(d->typePopover()->isPopoverVisible());
        d->dismiss();
        runUntilIdle();
    }
    uik::setSimulatedKeyboard(true);
    UIDevice::currentDevice().setUserInterfaceIdiom(UIUserInterfaceIdiomPad);
    UIScreen::mainScreen()->setSize(screen);
}

// New Folder's popup moves only as far as an on-screen keyboard would cover its name field:
// with a desktop's keys it stays put, so a click where OK showed lands on OK and the folder
// gets the typed name.
TEST_F(SaveAsDialogTest, NewFolderMovesOnlyForAKeyboardThatWouldCoverItsField) {
    const CGSize screen = UIScreen::mainScreen()->bounds().size;
    const CGSize phone{568, 320};
    for (const bool keyboard : {false, true}) {
        SCOPED_TRACE(keyboard ? "keys over the field" : "desktop keys");
        uik::setSimulatedKeyboard(keyboard);
        UIScreen::mainScreen()->setSize(keyboard ? phone : screen);
        uik::KeyboardManager::sharedManager().reset();
        auto d = rollCallDialog();
        press(d.get(), RegisterExportView::kNewFolder);
        FolderNamePopup* popup = d->newFolderPopup();
        ASSERT_TRUE(popup && isVisible(popup));
        const CGRect okShown = frameInWindow(popup->items()[1].get());
        const CGFloat rest = popup->center().y;
        typeInto(popup->directoryInputView(), "Week 12");
        advance(0.5);
        runUntilIdle();
        UIView* field = popup->directoryInputView();
        if (keyboard) {
            EXPECT_LT(popup->center().y, rest);
            EXPECT_LE(CGRectGetMaxY(field->convertRectToView(field->bounds(), nullptr)),
                      CGRectGetMinY(uik::KeyboardManager::sharedManager().keyboardFrame()))
                << "clear of the keyboard";
            popup->dismiss();
        } else {
            EXPECT_EQ(popup->center().y, rest) << "stays under the pointer";
            tapAt(CGPointMake(CGRectGetMidX(okShown), CGRectGetMidY(okShown)));
            runUntilIdle();
            EXPECT_TRUE(fs::is_directory(docs + "/Week 12"));
            EXPECT_FALSE(isVisible(popup));
        }
        d->dismiss();
        runUntilIdle();
    }
    uik::setSimulatedKeyboard(true);
    UIScreen::mainScreen()->setSize(screen);
}

TEST_F(SaveAsDialogTest, PhoneTypeListIsAChoicePopupAndAFixedTypeCannotChange) {
    UIDevice::currentDevice().setUserInterfaceIdiom(UIUserInterfaceIdiomPhone);
    auto d = rollCallDialog();
    tap(d->saveFileTypeButton());
    runUntilIdle();
    auto* choice = find<SingleChoicePopupView>();
    ASSERT_TRUE(choice);
    tap(cell(choice->dataListView(), 1));
    runUntilIdle();
    EXPECT_EQ(d->saveFileTypeButton()->titleForState(UIControlStateNormal), ".csv");
    EXPECT_TRUE(choice->isHidden() || !choice->window());

    std::ofstream(docs + "/m.cls") << "model";
    d->setFileExt(".cls");
    d->updateUI();
    runUntilIdle();
    EXPECT_EQ(d->contents(), (std::vector<std::string>{"a", "m.cls"}));
    EXPECT_FALSE(d->saveFileTypeButton()->isEnabled());
    EXPECT_EQ(d->saveFileTypeButton()->titleForState(UIControlStateNormal), ".cls");
}

TEST_F(SaveAsDialogTest, NewFoldersStayInsideTheDocumentsFolder) {
    auto d = rollCallDialog();
    newFolder(d.get(), "x/y");
    EXPECT_TRUE(fs::is_directory(docs + "/x/y")) << "a slash nests folders inside the tree";
    EXPECT_EQ(sorted(d->contents(), 0).front(), "a");
    newFolder(d.get(), "fresh", 0);
    EXPECT_FALSE(fs::exists(docs + "/fresh")) << "cancel";
    newFolder(d.get(), "");
    EXPECT_FALSE(d->newFolderPopup()->superview() && !d->newFolderPopup()->isHidden());

    const std::string outside = tempRoot() + "/outside";
    fs::create_directories(outside);
    fs::create_directory_symlink(outside, docs + "/link");
    for (const std::string& bad :
         std::vector<std::string>{"..", "../escaped", "a/../../escaped", ".", "./dot", "link/inner",
                                  std::string("nul\0name", 8)}) {
        newFolder(d.get(), bad);
        d->saveNameInputField()->setText(bad);
        press(d.get(), RegisterExportView::kSave);
    }
    EXPECT_TRUE(recorder->exports.empty()) << "no refused name reaches the writer";
    EXPECT_FALSE(fs::exists(tempRoot() + "/escaped"));
    EXPECT_FALSE(fs::exists(outside + "/inner"));
    EXPECT_FALSE(fs::exists(docs + "/nul"));
    EXPECT_FALSE(fs::exists(docs + "/dot"));
    const auto listed = d->contents();
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "link"), 0) << "a link is never entered";
}

TEST_F(SaveAsDialogTest, CommonDialogTakesTypeNumbersAndItsOwnPictures) {
    fs::create_directories(docs + "/report.txt");
    auto d = fnd::make<UIFileDialog>();
    d->initWithParamAndParam(CGRectMake(0, 0, 600, 400), {0, 2, 7});
    open(d.get());
    EXPECT_EQ(d->saveTypes(), (std::vector<std::string>{".txt", ".astp"}));
    const auto listed = d->contents();
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "report.txt"), 1);
    EXPECT_TRUE(row(d.get(), "report.txt")->bDirectoty());
    EXPECT_EQ(row(d.get(), "x.txt")->iconName(), "filedialog_file.png");
    EXPECT_EQ(row(d.get(), "a")->iconName(), "filedialog_folder.png");
    d->saveNameInputField()->setText("");
    press(d.get(), RegisterExportView::kSave);
    ASSERT_EQ(recorder->exports.size(), 1u);
    EXPECT_EQ(recorder->exports[0], std::make_pair(docs + "/", std::string(".txt")));
    d->dismiss();

    auto bare = makePopup<UIFileDialog>({600, 400});
    open(bare.get());
    EXPECT_TRUE(bare->saveTypes().empty());
    EXPECT_EQ(sorted(bare->contents(), 0), (std::vector<std::string>{"a", "report.txt"}));
    bare->saveNameInputField()->setText("plain");
    press(bare.get(), RegisterExportView::kSave);
    EXPECT_EQ(recorder->exports.back(), std::make_pair(docs + "/plain", std::string()));
    newFolder(bare.get(), "made");
    EXPECT_TRUE(fs::is_directory(docs + "/made"));
}

// Each dialog's New Folder popup goes by its own name.
TEST_F(SaveAsDialogTest, EachDialogsNewFolderPopupHasItsOwnName) {
    auto rollCall = rollCallDialog();
    press(rollCall.get(), RegisterExportView::kNewFolder);
    EXPECT_NE(dynamic_cast<NewDirectotyView*>(rollCall->newFolderPopup()), nullptr);
    rollCall->newFolderPopup()->dismiss();
    rollCall->dismiss();
    auto common = makePopup<UIFileDialog>({600, 400});
    open(common.get());
    press(common.get(), RegisterExportView::kNewFolder);
    EXPECT_NE(dynamic_cast<NewFolderView*>(common->newFolderPopup()), nullptr);
    common->newFolderPopup()->dismiss();
    common->dismiss();
    runUntilIdle();
}

}  // namespace
