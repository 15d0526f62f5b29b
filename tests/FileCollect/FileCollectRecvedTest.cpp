// A member's received files over a live class: pages of 25 records newest first with pulls up
// and down, sorting, deleting one or all (record and file), opening a file through "open in",
// the permission buttons, and the guard that touches only regular files inside the
// received-files folder, whatever path a record names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>

#include "Library/LibComm/TextMarks.h"
#include "Library/LibOcCustom/EventMessageView.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/UIKit/App/ExternalOpener.h"
#include "tests/FileCollect/FileCollectTestSupport.h"
#include "tests/support/BarButtonsCheck.h"

namespace {

using namespace file_collect_test;

TEST(ReceivedFileGuardTest, OnlyRegularFilesInsideTheFolderPass) {
    const fs::path root = fs::temp_directory_path() / ("recv-guard-" + std::to_string(getpid()));
    fs::remove_all(root);
    const fs::path folder = root / "Received Files";
    writeFile(folder / "7A" / "essay.txt", "essay");
    writeFile(root / "Received Files2" / "x.txt", "x");
    writeFile(root / "secret.txt", "secret");
    fs::create_symlink(root / "secret.txt", folder / "link.txt");
    fs::create_symlink(folder / "7A" / "essay.txt", folder / "inner-link.txt");
    const struct {
        const char* name;
        fs::path path;
        bool passes;
    } cases[] = {
        {"file inside", folder / "7A" / "essay.txt", true},
        {"link to a file inside", folder / "inner-link.txt", true},
        {"the folder itself", folder, false},
        {"a folder inside", folder / "7A", false},
        {"climbing out", folder / "7A" / ".." / ".." / "secret.txt", false},
        {"link out", folder / "link.txt", false},
        {"a sibling sharing the prefix", root / "Received Files2" / "x.txt", false},
        {"missing", folder / "gone.txt", false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = receivedFileInside(folder.string(), c.path.string());
        EXPECT_EQ(file.has_value(), c.passes);
        if (file) EXPECT_EQ(*file, fs::canonical(c.path).string());
    }
    EXPECT_FALSE(receivedFileInside("", (folder / "7A" / "essay.txt").string()));
    fs::remove_all(root);
}

class FileCollectRecvedTest : public FileCollectUITest {
protected:
    // The class with `students` and `count` records of the first one's files in the received
    // folder, the k-th named "file<k>.txt" and dated 1000 + k.
    void withRecords(size_t count, size_t students = 1) {
        showCollection(students);
        folder = classroom().receivedFilesFolder();
        for (size_t k = 0; k < count; ++k) {
            const fs::path file = fs::path(folder) / "7A" / ("file" + std::to_string(k) + ".txt");
            writeFile(file, "content " + std::to_string(k));
            ASSERT_TRUE(history().write(student(0).key(), file.string(), student(0).key(),
                                        1000.0 + static_cast<double>(k)));
        }
    }
    // Taps the member's row; the panel slides in and loads its first page.
    void openPanel() {
        tap(rowOf(0));
        advance(FileCollectView::kSlideSeconds);
        panel = view->recvFilesView();
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(loaded());
    }
    bool loaded() {
        return waitUntil([&] { return !panel->isLoading(); });
    }
    std::set<std::string> names() const {
        std::set<std::string> out;
        for (const auto& item : panel->items()) out.insert(item->name);
        return out;
    }
    static std::set<std::string> files(size_t from, size_t to) {
        std::set<std::string> out;
        for (size_t k = from; k < to; ++k) out.insert("file" + std::to_string(k) + ".txt");
        return out;
    }
    // Pulls the panel's list down from its top, or up from its bottom.
    void pull(bool down) {
        UIScrollView* list = panel->scrollView();
        if (!down) {
            const CGFloat bottom = list->contentSize().height - list->bounds().size.height;
            list->setContentOffset({0, std::max<CGFloat>(0, bottom)});
            runUntilIdle();
        }
        const CGRect f = frameInWindow(list);
        const CGFloat x = f.origin.x + f.size.width / 2, mid = f.origin.y + f.size.height / 2;
        drag({x, mid}, {x, down ? mid + 100 : mid - 100});
        ASSERT_TRUE(loaded());
    }
    FileSendViewItem* itemNamed(const std::string& name) const {
        for (const auto& item : panel->items())
            if (item->name == name) return item.get();
        return nullptr;
    }
    FileSendViewCell* rowNamed(const std::string& name) {
        runUntilIdle();
        return find<FileSendViewCell>(
            [&](FileSendViewCell* c) { return c->item() && c->item()->name == name; }, panel);
    }
    size_t recordCount() {
        const auto tables = history().tableNames(student(0).key());
        return tables ? tables->size() : 0;
    }

    std::string folder;
    FileCollectRecvedView* panel = nullptr;
};

TEST_F(FileCollectRecvedTest, PagesOfTwentyFiveNewestFirstWithPullsUpAndDown) {
    withRecords(60);
    openPanel();
    EXPECT_EQ(view->recvFilesHolder()->frame().origin.x, 10);
    EXPECT_EQ(panel->member(), member(0));
    EXPECT_EQ(names(), files(35, 60));
    EXPECT_EQ(panel->tableCount(), 60u);
    EXPECT_FALSE(panel->footerHidden());
    // Shown by time, oldest first, each row as the record says.
    EXPECT_EQ(panel->items().front()->name, "file35.txt");
    EXPECT_EQ(panel->items().back()->name, "file59.txt");
    const FileSendViewItem& row = *panel->items().front();
    EXPECT_EQ(row.desc, folder + "/7A/file35.txt");
    EXPECT_EQ(row.status, oc::localizedText("frm_filereceive_jni_binder_state_recved"));
    EXPECT_EQ(row.customData[FileCollectRecvedView::kDataDate].toInt(), 1035);
    EXPECT_EQ(row.customData[FileCollectRecvedView::kDataMac].toString(), student(0).key());

    pull(false);
    EXPECT_EQ(names(), files(10, 60));
    pull(false);
    EXPECT_EQ(names(), files(0, 60));
    EXPECT_TRUE(panel->footerHidden());
    EXPECT_EQ(panel->tableLoaded(), 60u);

    // Deleting rows, then pulling down, reloads the newest page with the counts reset.
    panel->scrollView()->setContentOffset({0, 0});
    tap(rowNamed("file0.txt")->deleteButton());
    tapAlertButton(oc::localizedText("btn_ok"));
    ASSERT_TRUE(waitUntil([&] { return panel->items().size() == 59; }));
    EXPECT_FALSE(fs::exists(fs::path(folder) / "7A" / "file0.txt"));
    EXPECT_EQ(recordCount(), 59u);
    pull(true);
    EXPECT_EQ(names(), files(35, 60));
    EXPECT_EQ(panel->tableLoaded(), 25u);
    EXPECT_EQ(panel->tableCount(), 59u);
    EXPECT_FALSE(panel->footerHidden());

    // Clear all removes the 25 shown; the other 34 show again after a pull down.
    tap(panel->button(FileCollectRecvedView::kClear));
    tapAlertButton(oc::localizedText("btn_clearall"));
    ASSERT_TRUE(waitUntil([&] { return panel->items().empty(); }));
    EXPECT_EQ(recordCount(), 34u);
    EXPECT_FALSE(fs::exists(fs::path(folder) / "7A" / "file59.txt"));
    EXPECT_TRUE(fs::exists(fs::path(folder) / "7A" / "file34.txt"));
    EXPECT_TRUE(isVisible(panel->noRecvdFileLabel()));
    EXPECT_FALSE(panel->button(FileCollectRecvedView::kClear)->isEnabled());
    // The empty list can still be pulled down.
    pull(true);
    EXPECT_EQ(names(), files(10, 35));

    // A swipe to the right slides the panel out and drops it.
    swipe(view, UISwipeGestureRecognizerDirectionRight);
    advance(FileCollectView::kSlideSeconds);
    EXPECT_EQ(view->recvFilesView(), nullptr);
}

// A mouse user sees the way back: the Back on the panel's bar, Escape, or a drag to the right
// at a hand's pace each slide the panel out.
TEST_F(FileCollectRecvedTest, ThePanelClosesByItsBackEscapeOrAMouseDrag) {
    withRecords(2);
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"back", [&] { tap(view->recvFilesHolder()->backButton()); }},
        {"escape", [&] { pressEscape(); }},
        {"mouse drag",
         [&] {
             const CGRect bar = frameInWindow(view->recvFilesHolder()->backButton());
             mouseDrag({CGRectGetMaxX(bar) + 100, CGRectGetMidY(bar)},
                       {CGRectGetMaxX(bar) + 200, CGRectGetMidY(bar)});
         }},
    };
    for (const auto& [name, close] : ways) {
        SCOPED_TRACE(name);
        openPanel();
        ASSERT_NE(view->recvFilesHolder(), nullptr);
        EXPECT_TRUE(isVisible(view->recvFilesHolder()->backButton()));
        EXPECT_EQ(buttonTitled("\u2039 " + oc::localizedText("btn_back")),
                  view->recvFilesHolder()->backButton());
        close();
        advance(FileCollectView::kSlideSeconds);
        runUntilIdle();
        EXPECT_EQ(view->recvFilesView(), nullptr);
    }
}

// Anna has records, Ben none; tapping Ben's row while Anna's panel shows rebinds that panel.
TEST_F(FileCollectRecvedTest, AnotherRowRebindsTheShownPanelAndNoDatabaseShowsTheEmptyLabel) {
    withRecords(2, 2);
    openPanel();
    EXPECT_EQ(panel->items().size(), 2u);
    // The panel covers the rows: the list's selection of row 1, as a tap there gives it.
    view->extScrollViewDidSelectAtRowColumn(view->scrollView(), 1, 0);
    ASSERT_TRUE(loaded());
    EXPECT_EQ(view->recvFilesView(), panel);
    EXPECT_EQ(view->recvFilesHolder()->frame().origin.x, 10);
    EXPECT_EQ(panel->member(), member(1));
    EXPECT_TRUE(panel->items().empty());
    EXPECT_TRUE(isVisible(panel->noRecvdFileLabel()));
    EXPECT_FALSE(panel->button(FileCollectRecvedView::kClear)->isEnabled());
    EXPECT_TRUE(panel->footerHidden());
}

// Anna has records, Ben none; Ben's row is chosen while Anna's first page is still loading (two
// quick presses, the second on a row the sliding panel has not covered yet): Ben's panel shows
// Ben's files, never the page loaded for Anna.
TEST_F(FileCollectRecvedTest, ARowChosenWhileAnotherMembersFilesLoadShowsItsOwnFiles) {
    withRecords(2, 2);
    view->extScrollViewDidSelectAtRowColumn(view->scrollView(), 0, 0);
    panel = view->recvFilesView();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isLoading());
    view->extScrollViewDidSelectAtRowColumn(view->scrollView(), 1, 0);
    ASSERT_TRUE(loaded());
    runUntilIdle();
    EXPECT_EQ(view->recvFilesView(), panel);
    EXPECT_EQ(panel->member(), member(1));
    EXPECT_TRUE(panel->items().empty()) << "Anna's files under Ben's row";
    EXPECT_TRUE(isVisible(panel->noRecvdFileLabel()));
    // And back to Anna the same way: her two files, once.
    view->extScrollViewDidSelectAtRowColumn(view->scrollView(), 0, 0);
    ASSERT_TRUE(loaded());
    runUntilIdle();
    EXPECT_EQ(panel->member(), member(0));
    EXPECT_EQ(names(), files(0, 2));
    EXPECT_EQ(panel->items().size(), 2u);
}

// d.txt is written after c.txt in the same second: of the two, the older c.txt shows first,
// however often the rows are sorted.
TEST_F(FileCollectRecvedTest, SortsByNameOrTimeWithBlanksLastAndTiesOldestFirst) {
    withRecords(0);
    const std::string key = student(0).key();
    const struct {
        std::string path;
        double date;
    } records[] = {{folder + "/b.txt", 3000},
                   {"", 1000},
                   {folder + "/a.txt", 0},
                   {folder + "/c.txt", 2000.25},
                   {folder + "/d.txt", 2000.75}};
    for (const auto& r : records) ASSERT_TRUE(history().write(key, r.path, key, r.date));
    openPanel();
    auto order = [&] {
        std::vector<std::string> out;
        for (const auto& item : panel->items()) out.push_back(item->name);
        return out;
    };
    EXPECT_EQ(panel->currentSort(), FileCollectRecvedView::kSortByTime);
    const std::vector<std::string> byTime{"", "c.txt", "d.txt", "b.txt", "a.txt"};
    EXPECT_EQ(order(), byTime);
    const auto choose = [&](FileCollectRecvedView::ButtonTag sort) {
        tap(panel->button(sort));  // the one sort button, whichever mode it shows
        ASSERT_NE(panel->sortPopup(), nullptr);
        panel->singleChoicePopupViewClickedItemAtIndex(panel->sortPopup(), sort);
        EXPECT_EQ(panel->currentSort(), sort);
        EXPECT_EQ(panel->button(sort)->tag(), sort);
    };
    choose(FileCollectRecvedView::kSortByName);
    EXPECT_EQ(order(), (std::vector<std::string>{"a.txt", "b.txt", "c.txt", "d.txt", ""}));
    choose(FileCollectRecvedView::kSortByTime);
    EXPECT_EQ(order(), byTime);
    choose(FileCollectRecvedView::kSortByTime);
    EXPECT_EQ(order(), byTime);
}

// At the console's smallest, a laptop's and its largest window, with either sort chosen, the
// bar's buttons sit side by side inside the panel and every title shows whole on one line,
// clear of its icon and level with the others.
TEST_F(FileCollectRecvedTest, TheBarsTitlesShowWholeOnOneLineAtEveryConsoleSize) {
    withRecords(0);
    openPanel();
    const std::pair<FileCollectRecvedView::ButtonTag, const char*> sorts[] = {
        {FileCollectRecvedView::kSortByTime, "by-time"},
        {FileCollectRecvedView::kSortByName, "by-name"}};
    for (const CGSize window : {CGSize{1024, 640}, CGSize{1366, 705}, CGSize{1920, 1017}}) {
        resizeWindow(window);
        m_listArea->setFrame(
            {kContentFrame.origin,
             {window.width - kContentFrame.origin.x, window.height - kContentFrame.origin.y}});
        runUntilIdle();
        for (const auto& [sort, sortName] : sorts) {
            const std::string name =
                "file-collect-received-bar-" + std::to_string(int(window.width)) + "-" + sortName;
            SCOPED_TRACE(name);
            tap(panel->button(sort));
            ASSERT_NE(panel->sortPopup(), nullptr);
            panel->singleChoicePopupViewClickedItemAtIndex(panel->sortPopup(), sort);
            runUntilIdle();
            ASSERT_EQ(panel->currentSort(), sort);
            bar_test::expectButtonsShowWhole(
                {panel->button(sort), panel->button(FileCollectRecvedView::kEnable),
                 panel->button(FileCollectRecvedView::kDisable),
                 panel->button(FileCollectRecvedView::kClear)},
                frameInWindow(panel));
            snapshot(name, panel->button(sort)->superview());
        }
    }
}

// Students name their files freely: the link that opens one carries the name encoded, so
// "#", "?", "%41" and an encoded "../" open that very file and nothing outside the folder.
TEST_F(FileCollectRecvedTest, FileNamesWithUrlCharactersOpenThatVeryFile) {
    withRecords(0);
    const std::string key = student(0).key();
    writeFile(documents() / "secret.txt", "the teacher's");
    const std::vector<std::string> names = {"Lab #3.docx", "what?.txt", "%41.txt",
                                            "..%2F..%2F..%2Fsecret.txt"};
    for (size_t k = 0; k < names.size(); ++k) {
        const fs::path file = fs::path(folder) / "7A" / names[k];
        writeFile(file, "submitted");
        ASSERT_TRUE(history().write(key, file.string(), key, 1000.0 + static_cast<double>(k)));
    }
    openPanel();
    ASSERT_EQ(panel->items().size(), names.size());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string real = fs::canonical(fs::path(folder) / "7A" / name).string();
        const size_t opened = openedURLs().size();
        tap(rowNamed(name));
        ASSERT_NE(panel->docInteractionController(), nullptr);
        EXPECT_EQ(panel->docInteractionController()->name(), name) << "the opener sees the file";
        tap(buttonTitled("Open with default application"));
        ASSERT_EQ(openedURLs().size(), opened + 1) << "opened";
        const auto link = NSURL::URLWithString(openedURLs().back());
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->path(), real) << "the link leads to that file";
    }
}

TEST_F(FileCollectRecvedTest, OpensAndDeletesOnlyReceivedFiles) {
    withRecords(2);
    const std::string key = student(0).key();
    const fs::path outside = documents() / "outside.txt";
    writeFile(outside, "not a submission");
    ASSERT_TRUE(history().write(key, outside.string(), key, 2000));
    openPanel();
    ASSERT_EQ(panel->items().size(), 3u);

    // A received file opens through "open in", recorded instead of opened; the next one goes
    // through the same controller.
    const auto inside = [&](const char* name) {
        return NSURL::fileURLWithPath(fs::canonical(fs::path(folder) / "7A" / name).string())
            ->absoluteString();
    };
    tap(rowNamed("file0.txt"));
    fnd::Ref<UIDocumentInteractionController> opener(panel->docInteractionController());
    ASSERT_NE(opener, nullptr);
    tap(buttonTitled("Open with default application"));
    tap(rowNamed("file1.txt"));
    EXPECT_EQ(panel->docInteractionController(), opener.get());
    EXPECT_EQ(opener->URL(), inside("file1.txt"));
    tap(buttonTitled("Open with default application"));
    EXPECT_EQ(openedURLs(), (std::vector<std::string>{inside("file0.txt"), inside("file1.txt")}));

    // A record naming a file elsewhere is neither opened nor deleted; its record goes.
    panel->onItemClickedWithSender(itemNamed("outside.txt"), nullptr);
    EXPECT_EQ(openedURLs().size(), 2u);
    tap(rowNamed("outside.txt")->deleteButton());
    tapAlertButton(oc::localizedText("btn_ok"));
    ASSERT_TRUE(waitUntil([&] { return panel->items().size() == 2; }));
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_EQ(recordCount(), 2u);
    // Cancelling the confirmation keeps the row.
    tap(rowNamed("file0.txt")->deleteButton());
    tapAlertButton(oc::localizedText("btn_cancel"));
    runUntilIdle();
    EXPECT_EQ(panel->items().size(), 2u);
}

// The desktop's handler for a file's type opens it: a script named as the desktop's opening
// program stands in for it. An opener that finds no handler, or none at all, is said so. The
// menu points at the row touched, inside the panel, its text whole.
TEST_F(FileCollectRecvedTest, AFileOpensWithTheDesktopsHandlerOrTheTeacherIsToldThereIsNone) {
    withRecords(1);
    openPanel();
    const std::string real = fs::canonical(fs::path(folder) / "7A" / "file0.txt").string();
    FileSendViewCell* row = rowNamed("file0.txt");
    ASSERT_NE(row, nullptr);
    tap(row);
    UIButton* open = buttonTitled("Open with default application");
    ASSERT_NE(open, nullptr);
    const CGRect menu = frameInWindow(open), rowFrame = frameInWindow(row),
                 area = frameInWindow(panel);
    EXPECT_TRUE(CGRectContainsRect(area, menu)) << "over the panel, not the menu column";
    EXPECT_LT(std::min(std::abs(CGRectGetMinY(menu) - CGRectGetMaxY(rowFrame)),
                       std::abs(CGRectGetMaxY(menu) - CGRectGetMinY(rowFrame))),
              40)
        << "beside the row";
    const CGSize text = open->titleLabel()->sizeThatFits({1000, 1000});
    EXPECT_LE(text.width, open->titleLabel()->bounds().size.width) << "the title is whole";
    tap(buttonTitled("Open with default application"));

    const fs::path bin = documents() / "bin";
    fs::create_directories(bin);
    const fs::path took = documents() / "handed.txt";
    const auto opener = [&](const std::string& body) {
        const fs::path script = bin / uik::ExternalOpener::kOpeningProgram;
        std::ofstream(script) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(script, fs::perms::owner_all);
    };
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", bin.c_str(), 1);
    uik::ExternalOpener::shared().setRecording(false);
    expectDiag("uikit", "no xdg-open to open");
    struct Case {
        const char* name;
        std::string script;  // empty: no opening program at all
        bool opens;
    };
    for (const Case& c : {Case{"a handler", "printf '%s' \"$1\" > '" + took.string() + "'", true},
                          Case{"no handler for the type", "exit 3", false},
                          Case{"no opening program", "", false}}) {
        SCOPED_TRACE(c.name);
        fs::remove(bin / uik::ExternalOpener::kOpeningProgram);
        if (!c.script.empty()) opener(c.script);
        EventMessageView::shareInstance()->dismissWithAnimation(false);
        tap(rowNamed("file0.txt"));
        tap(buttonTitled("Open with default application"));
        const auto alert = [] { return EventMessageView::shareInstance()->alertView(); };
        if (c.opens) {
            ASSERT_TRUE(waitUntil([&] { return fs::exists(took) && fs::file_size(took) > 0; }));
            std::ifstream in(took);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), real)
                << "the handler got that very file";
        } else {
            ASSERT_TRUE(waitUntil([&] { return alert() != nullptr; }));
            EXPECT_NE(alert()->message().find("No application on this computer opens " +
                                              textmarks::Isolated("file0.txt")),
                      std::string::npos)
                << alert()->message();
        }
        // The opener's own verdict, as the views hear it.
        std::optional<uik::ExternalOpener::FileOutcome> outcome;
        uik::ExternalOpener::shared().openFile(
            real, [&](uik::ExternalOpener::FileOutcome o) { outcome = o; });
        ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
        EXPECT_EQ(*outcome, c.opens ? uik::ExternalOpener::FileOutcome::kOpened
                                    : uik::ExternalOpener::FileOutcome::kNoHandler);
    }
    EventMessageView::shareInstance()->dismissWithAnimation(false);
    uik::ExternalOpener::shared().setRecording(true);
    setenv("PATH", path.c_str(), 1);
}

TEST_F(FileCollectRecvedTest, PermissionButtonsTellTheListAndShowTheChoice) {
    withRecords(0);
    openPanel();
    UIButton* enable = panel->button(FileCollectRecvedView::kEnable);
    UIButton* disable = panel->button(FileCollectRecvedView::kDisable);
    EXPECT_TRUE(enable->isSelected());
    tap(disable);
    EXPECT_TRUE(disable->isSelected());
    EXPECT_FALSE(enable->isSelected());
    EXPECT_FALSE(view->itemOf(student(0).key())->bEnable);
    EXPECT_EQ(rowOf(0)->policyTypeLabel()->text(), oc::localizedText("frm_filereceive_disabled"));
    tap(enable);
    EXPECT_TRUE(view->itemOf(student(0).key())->bEnable);
}

// Records of a December morning; the paths stay the same from run to run.
TEST_F(FileCollectRecvedTest, PageLooksFinished) {
    withRecords(0);
    const std::string key = student(0).key();
    const char* names[] = {"essay.docx", "chart.png", "lab-report.pdf", "notes.txt", "poem.odt"};
    for (size_t k = 0; k < std::size(names); ++k)
        ASSERT_TRUE(history().write(key, std::string("/home/teacher/Received Files/7A/") + names[k],
                                    key, 1765700000.0 + 600.0 * static_cast<double>(k)));
    openPanel();
    expectSnapshot("file-collect-received", m_listArea.get());
}

}  // namespace
