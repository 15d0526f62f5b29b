// The file-distribution page without a running cast: the cast's events moving entries through
// their states (written on the page's queue, the row changed after), the buttons each list allows,
// the history across a restart, adding through the browser (measuring shown, cancelled, names
// refused), sorting, deleting and clearing, and the cast's toasts on the virtual clock.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <future>

#include "Library/LibOcCustom/EventMessageView.h"
#include "Library/LibOcUtils/Utilities.h"
#include "Platform/Foundation/Device.h"
#include "tests/FileSend/FileSendTestSupport.h"
#include "tests/support/BarButtonsCheck.h"

namespace {

using namespace file_send_test;

class FileSendViewTest : public FileSendUITest {
protected:
    // Holds the page's queue until the returned promise is kept.
    std::shared_ptr<std::promise<void>> holdQueue() {
        auto gate = std::make_shared<std::promise<void>>();
        auto opened = gate->get_future().share();
        page->serialQueue()->async([opened] { opened.wait(); });
        return gate;
    }
    std::string stateInDb(const std::string& uuid) {
        auto r = records().read(uuid);
        return r ? std::to_string(r->state) : "gone";
    }
};

enum class Event { kProgress, kOpenFailed, kOtherEntry };
struct Step {
    Event event;
    int64_t percent;
};
struct ProgressCase {
    const char* name;
    std::vector<Step> steps;
    int64_t state;
    const char* status;
    bool bar;
    const char* percentText;
    bool showsSize;
};

TEST_F(FileSendViewTest, CastEventsMoveAnEntryThroughItsStates) {
    const ProgressCase cases[] = {
        {"sending begins", {{Event::kProgress, 0}}, 10, "Sending", true, "0%", true},
        {"halfway",
         {{Event::kProgress, 0}, {Event::kProgress, 57}},
         10,
         "Sending",
         true,
         "57%",
         true},
        {"every member has it",
         {{Event::kProgress, 0}, {Event::kProgress, 100}, {Event::kProgress, 200}},
         20,
         "Sent",
         false,
         nullptr,
         false},
        {"stopped",
         {{Event::kProgress, 0}, {Event::kProgress, 30}, {Event::kProgress, -1}},
         0,
         "Ready",
         false,
         nullptr,
         true},
        {"cannot be opened",
         {{Event::kOpenFailed, -1}},
         101,
         "Not sent: unreadable",
         false,
         nullptr,
         true},
        {"cannot be opened, then the stop's -1",
         {{Event::kProgress, 0}, {Event::kOpenFailed, -1}, {Event::kProgress, -1}},
         101,
         "Not sent: unreadable",
         false,
         nullptr,
         true},
        {"cannot be opened, a late finish",
         {{Event::kOpenFailed, -1}, {Event::kProgress, 200}},
         101,
         "Not sent: unreadable",
         false,
         nullptr,
         true},
        {"another entry's event", {{Event::kOtherEntry, 0}}, 0, "Ready", false, nullptr, true},
    };
    // One entry per case, named after it, all on one page.
    std::vector<std::string> uuids;
    for (const auto& c : cases) uuids.push_back(addRecord(c.name, 1536 * 1024));
    openPage(idleClassroom());
    for (size_t i = 0; i < std::size(cases); ++i) {
        for (const auto& step : cases[i].steps) {
            if (step.event == Event::kOpenFailed)
                postProgress(uuids[i], -1, "fileCastOpenFailed");
            else
                postProgress(
                    step.event == Event::kOtherEntry ? NSUUID::UUID()->UUIDString() : uuids[i],
                    step.percent);
        }
    }
    settle();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stateInDb(uuids[i]), std::to_string(c.state));
        FileSendViewCell* cell = cellOf(c.name);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(FileSendView::stateOf(*cell->item()), c.state);
        EXPECT_EQ(cell->fileStatusLabel()->text(), c.status);
        EXPECT_EQ(isVisible(cell->fileSendProgress()), c.bar);
        if (c.percentText) EXPECT_EQ(cell->fileSendProgressLabel()->text(), c.percentText);
        // The size until the entry is sent once (hidden under the bar while sending).
        EXPECT_EQ(cell->fileDateLabel()->text() == "1.50 M", c.showsSize);
        if (c.state == 20) EXPECT_GT(records().read(uuids[i])->date, 0) << "finish time recorded";
    }
    const std::string toast = EventMessageView::shareInstance()->messageView()->text();
    EXPECT_NE(toast.find("cannot be opened, a late finish could not be opened and was not sent."),
              std::string::npos)
        << "the teacher is told: " << toast;
}

TEST_F(FileSendViewTest, ASentEntryNamesWhoMissedItAndOffersToSendItAgain) {
    struct Case {
        const char* name;
        int64_t recipients;
        std::vector<std::string> missed;
        const char* text;
    };
    const Case cases[] = {
        {"everyone has it", 4, {}, ""},
        {"one missed it", 4, {"Ben"}, "Sent to 3 of 4 \u2014 \u2068Ben\u2069 missed it"},
        {"two missed it",
         3,
         {"Ben", "Cleo"},
         "Sent to 1 of 3 \u2014 \u2068Ben\u2069, \u2068Cleo\u2069 missed it"},
        {"many missed it",
         6,
         {"Al", "Bo", "Cy", "Di", "Ed"},
         "Sent to 1 of 6 \u2014 \u2068Al\u2069, \u2068Bo\u2069, \u2068Cy\u2069 and 2 more missed "
         "it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileCastRecord record;
        record.uuid = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
        record.name = "lesson.bin";
        record.state = kFileCastSubmitted;
        record.recipients = c.recipients;
        for (const std::string& name : c.missed) record.missed.push_back({"0a0000000001", name});
        EXPECT_EQ(FileSendView::outcomeText(record), c.text);
        const auto row = FileSendView::updateFileItemDate(record, false);
        EXPECT_EQ(row->desc, c.text);
        EXPECT_EQ(row->status, c.missed.empty() ? "Sent" : "Partly sent");
        EXPECT_EQ(row->resend, !c.missed.empty());
        EXPECT_FALSE(FileSendView::updateFileItemDate(record, true)->resend)
            << "not while a cast runs";
    }
}

TEST_F(FileSendViewTest, AnEventIsWrittenOnThePageQueueAndOnlyThenChangesTheRow) {
    const std::string uuid = addRecord("held.txt");
    openPage(idleClassroom());
    auto gate = holdQueue();
    postProgress(uuid, 0);
    postProgress(uuid, 37);
    runUntilIdle();
    EXPECT_EQ(stateInDb(uuid), "0") << "nothing written while the queue is held";
    EXPECT_EQ(FileSendView::stateOf(*entry("held.txt")), 0);
    gate->set_value();
    settle();
    EXPECT_EQ(stateInDb(uuid), "10");
    EXPECT_EQ(records().read(uuid)->progress, 37);
    EXPECT_EQ(FileSendView::stateOf(*entry("held.txt")), 10);
    EXPECT_EQ(cellOf("held.txt")->fileSendProgressLabel()->text(), "37%");
}

struct ButtonCase {
    const char* name;
    std::vector<int> states;  // of the listed entries
    bool clear, cast;
};

TEST_F(FileSendViewTest, ButtonsFollowTheEntriesWhileNoCastRuns) {
    const ButtonCase cases[] = {
        {"empty list", {}, false, false},        {"one ready", {0}, false, true},
        {"one sent", {20}, true, false},         {"one that cannot be opened", {101}, false, false},
        {"all kinds", {0, 20, 101}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(documents() / "teacher");
        for (size_t i = 0; i < c.states.size(); ++i) {
            const std::string uuid = addRecord("file" + std::to_string(i));
            if (c.states[i] == 20) records().applyProgress(uuid, 200, 1000);
            if (c.states[i] == 101) records().markOpenFailed(uuid);
        }
        openPage(idleClassroom());
        ASSERT_EQ(page->items().size(), c.states.size());
        EXPECT_TRUE(page->button(FileSendView::kAddTag)->isEnabled());
        EXPECT_FALSE(page->button(FileSendView::kStopTag)->isEnabled());
        EXPECT_EQ(page->button(FileSendView::kClearTag)->isEnabled(), c.clear);
        EXPECT_EQ(page->button(FileSendView::kCastTag)->isEnabled(), c.cast);
        for (const auto& item : page->items()) EXPECT_TRUE(item->showDb) << item->name;
    }
}

TEST_F(FileSendViewTest, ARestartListsTheHistoryWithAnInterruptedEntryReady) {
    const std::string interrupted = addRecord("interrupted.pdf");
    records().applyProgress(interrupted, 0, 0);
    records().applyProgress(interrupted, 40, 0);
    const std::string sent = addRecord("sent.pdf");
    records().applyProgress(sent, 200, 1000);
    const std::string broken = addRecord("broken.pdf");
    records().markOpenFailed(broken);

    openPage(idleClassroom());
    EXPECT_EQ(stateInDb(interrupted), "0");
    EXPECT_EQ(records().read(interrupted)->progress, -1);
    EXPECT_EQ(FileSendView::stateOf(*entry("interrupted.pdf")), 0);
    EXPECT_FALSE(entry("interrupted.pdf")->showPg);
    EXPECT_EQ(FileSendView::stateOf(*entry("sent.pdf")), 20);
    EXPECT_EQ(FileSendView::stateOf(*entry("broken.pdf")), 101);
    EXPECT_EQ(entry("sent.pdf")->date,
              Utilities::dateWhitLocaleIdentifier(NSDate::dateWithTimeIntervalSince1970(1000), {}));
}

TEST_F(FileSendViewTest, ReadyEntriesGoToTheCastWithTheirFullSize) {
    addRecord("big.iso", int64_t{3} << 30);
    const std::string sent = addRecord("old.pdf");
    records().applyProgress(sent, 200, 1000);
    openPage(idleClassroom());
    EXPECT_EQ(entry("big.iso")->date, "3.00 G");
    const auto submit = page->readyItems();
    ASSERT_EQ(submit.size(), 1u);
    EXPECT_EQ(submit[0].name, "big.iso");
    EXPECT_EQ(submit[0].size, uint64_t{3} << 30);
    EXPECT_EQ(submit[0].count, 1);
    EXPECT_EQ(submit[0].path, (documents() / "big.iso").string());
    EXPECT_EQ(NSUUID::initWithUUIDString(FileSendView::uuidOf(*entry("big.iso")))->bytes(),
              submit[0].uuid);
}

TEST_F(FileSendViewTest, AddingMeasuresFoldersWhileTheWaitingBoxShows) {
    makeFile(documents() / "notes.txt", 1536 * 1024);
    for (int i = 0; i < 25; ++i)
        makeFile(documents() / "Unit" / (i % 2 ? "Part" : "") / ("f" + std::to_string(i)), 100);
    fs::create_directory_symlink("..", documents() / "Unit" / "loop");  // never followed
    openPage(idleClassroom());
    auto gate = holdQueue();
    addThroughBrowser({"notes.txt", "Unit"});
    EXPECT_EQ(page->fileBrowser()->superview(), nullptr) << "the list is back";
    ASSERT_NE(page->waitingView(), nullptr);
    EXPECT_TRUE(isVisible(page->waitingView()));
    EXPECT_EQ(page->waitingView()->messageLabel()->text(), "Measuring the chosen files...");
    gate->set_value();
    settle();

    EXPECT_FALSE(isVisible(page->waitingView()));
    EXPECT_NE(page->waitingView()->messageLabel()->text().find("\"Unit\":"), std::string::npos)
        << "refreshed every tenth file";
    EXPECT_EQ(names(), (std::vector<std::string>{"Unit", "notes.txt"})) << "sorted by name";
    EXPECT_EQ(entry("notes.txt")->date, "1.50 M");
    const auto submit = page->readyItems();
    const auto unit = std::find_if(submit.begin(), submit.end(),
                                   [](const SubmitItem& s) { return s.name == "Unit"; });
    ASSERT_NE(unit, submit.end());
    EXPECT_EQ(unit->count, 26) << "25 files and the link, counted, not followed";
    struct stat own {};
    ASSERT_EQ(stat((documents() / "Unit").c_str(), &own), 0);
    EXPECT_GE(unit->size, static_cast<uint64_t>(own.st_size) + 2500);
    EXPECT_TRUE(page->button(FileSendView::kCastTag)->isEnabled());
}

TEST_F(FileSendViewTest, CancellingTheMeasuringAddsNothingMore) {
    makeFile(documents() / "a.txt", 10);
    makeFile(documents() / "B" / "b.txt", 10);
    openPage(idleClassroom());
    auto gate = holdQueue();
    addThroughBrowser({"a.txt", "B"});
    ASSERT_TRUE(isVisible(page->waitingView()));
    tap(page->waitingView()->cancelButton());
    EXPECT_FALSE(isVisible(page->waitingView()));
    gate->set_value();
    settle();
    EXPECT_TRUE(page->items().empty());
}

// The chooser opened on a small page and the page then enlarged (the window grew): its rows
// span the new width, the tick at their right end; and back.
TEST_F(FileSendViewTest, TheChoosersRowsFollowThePagesWidth) {
    makeFile(documents() / "lesson.pdf", 10);
    openPage(idleClassroom());
    page->setFrame({{0, 0}, {808, 570}});
    settle();
    tap(page->button(FileSendView::kAddTag));
    ASSERT_NE(page->fileBrowser(), nullptr);
    for (const CGFloat width : {1704.0, 808.0}) {
        SCOPED_TRACE(width);
        page->setFrame({{0, 0}, {width, 947}});
        settle();
        auto* row = find<FileBrowserViewCell>(
            [](FileBrowserViewCell* c) {
                return c->fileBrowserItem() && c->fileBrowserItem()->name == "lesson.pdf";
            },
            page->fileBrowser());
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->frame().size.width, width);
        EXPECT_EQ(CGRectGetMaxX(row->rightView()->frame()), width);
    }
}

TEST_F(FileSendViewTest, NamesWaitingToBeSentAreRefusedInOneToast) {
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) makeFile(documents() / name, 10);
    addRecord("a.txt");
    addRecord("b.txt");
    records().applyProgress(addRecord("c.txt"), 200, 1000);
    openPage(idleClassroom());
    addThroughBrowser({"a.txt", "b.txt", "c.txt"});
    settle();
    std::vector<std::string> refused;  // in the browser's order
    for (const auto& item : page->fileBrowser()->items())
        if (item->name == "a.txt" || item->name == "b.txt")
            refused.push_back("\"" + item->name + "\"");
    EventMessageView* toast = EventMessageView::shareInstance();
    ASSERT_TRUE(toast->isShown());
    EXPECT_EQ(toast->messageView()->text(),
              "Classroom\nAlready waiting to be sent: " + refused[0] + ", " + refused[1]);
    const auto listed = names();
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "c.txt"), 2)
        << "a sent entry does not block its name";
    EXPECT_EQ(listed.size(), 4u);
    advance(EventMessageView::kShownSeconds + 1);
    EXPECT_FALSE(toast->isShown());
}

TEST_F(FileSendViewTest, TheCastsToastsComeAndGoOnTheClock) {
    openPage(idleClassroom());
    EventMessageView* toast = EventMessageView::shareInstance();
    postToast(false, "Anna");
    EXPECT_TRUE(toast->isShown());
    EXPECT_EQ(toast->type(), EventMessageCornerToast);
    EXPECT_EQ(toast->messageView()->text(),
              "Classroom\n\u2068Anna\u2069 went offline during the file distribution.");
    postToast(true, "Ben");
    EXPECT_EQ(toast->messageView()->text(),
              "Classroom\nAll students went offline; the file distribution stopped.");
    advance(EventMessageView::kShownSeconds - 1);
    EXPECT_TRUE(toast->isShown());
    advance(2);
    EXPECT_FALSE(toast->isShown());
}

TEST_F(FileSendViewTest, SortsByNameOrByTimeSent) {
    records().applyProgress(addRecord("b.txt"), 200, 1000);
    addRecord("");
    records().applyProgress(addRecord("a.txt"), 200, 2000);
    addRecord("c.txt");
    openPage(idleClassroom());
    page->sortItem();
    settle();
    EXPECT_EQ(names(), (std::vector<std::string>{"a.txt", "b.txt", "c.txt", ""}));

    tap(page->button(FileSendView::kSortTag));
    ASSERT_NE(page->sortPopup(), nullptr);
    UIView* byTime = findByText("Sort by\ntime sent");
    ASSERT_NE(byTime, nullptr);
    tap(byTime);
    settle();
    EXPECT_EQ(page->currentSort(), FileSendView::kSortByTime);
    EXPECT_EQ(page->button(FileSendView::kSortTag)->tag(), 1);
    EXPECT_EQ(page->button(FileSendView::kSortTag)->titleForState(UIControlStateNormal),
              "Sort by time sent");
    const auto sorted = names();
    ASSERT_EQ(sorted.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(sorted.begin(), sorted.begin() + 2),
              (std::vector<std::string>{"b.txt", "a.txt"}))
        << "never-sent entries after every sent one";
}

TEST_F(FileSendViewTest, TheSortButtonIsInsetFromTheLeadingEdgePerDevice) {
    struct InsetCase {
        UIUserInterfaceIdiom idiom;
        CGFloat inset;
    };
    for (const InsetCase c :
         {InsetCase{UIUserInterfaceIdiomPhone, 10}, InsetCase{UIUserInterfaceIdiomPad, 20}}) {
        SCOPED_TRACE(c.idiom);
        UIDevice::currentDevice().setUserInterfaceIdiom(c.idiom);
        openPage(idleClassroom());
        EXPECT_EQ(page->button(FileSendView::kSortTag)->frame().origin.x, c.inset);
    }
}

// At the console's smallest, a laptop's and its largest window, with either sort chosen, the
// bar's buttons sit side by side inside the page and every title shows whole on one line,
// clear of its icon and level with the others.
TEST_F(FileSendViewTest, TheBottomBarsTitlesShowWholeOnOneLineAtEveryConsoleSize) {
    struct Choice {
        const char* entry;  // in the sort popup
        uint64_t sort;
        const char* name;
    };
    const Choice choices[] = {{"Sort by\ntime sent", FileSendView::kSortByTime, "by-time"},
                              {"Sort by\nname", FileSendView::kSortByName, "by-name"}};
    const FileSendView::ButtonTag order[] = {FileSendView::kSortTag, FileSendView::kAddTag,
                                             FileSendView::kClearTag, FileSendView::kCastTag,
                                             FileSendView::kStopTag};
    UIDevice::currentDevice().setUserInterfaceIdiom(UIUserInterfaceIdiomPad);
    openPage(idleClassroom());
    for (const CGSize window : {CGSize{1024, 640}, CGSize{1366, 705}, CGSize{1920, 1017}}) {
        resizeWindow(window);
        // Where the console shows the page: beside its 216-point menu, below its header.
        const CGRect area = CGRectMake(216, 70, window.width - 216, window.height - 70);
        page->setFrame(area);
        settle();
        for (const Choice& choice : choices) {
            const std::string name =
                "file-send-bar-" + std::to_string(int(window.width)) + "-" + choice.name;
            SCOPED_TRACE(name);
            tap(page->button(FileSendView::kSortTag));
            ASSERT_NE(page->sortPopup(), nullptr);
            UILabel* entry = find<UILabel>([&](UILabel* l) { return l->text() == choice.entry; },
                                           page->sortPopup());
            ASSERT_NE(entry, nullptr);
            tap(entry);
            settle();
            ASSERT_EQ(page->currentSort(), choice.sort);
            std::vector<UIButton*> buttons;
            for (FileSendView::ButtonTag tag : order) buttons.push_back(page->button(tag));
            bar_test::expectButtonsShowWhole(buttons, area);
            snapshot(name, page->button(FileSendView::kSortTag)->superview());
        }
    }
}

TEST_F(FileSendViewTest, DeleteAsksFirstThenDropsTheEntryAndItsRecord) {
    const std::string uuid = addRecord("gone.txt");
    addRecord("kept.txt");
    openPage(idleClassroom());
    tap(cellOf("gone.txt")->deleteButton());
    ASSERT_NE(currentAlertView(), nullptr);
    EXPECT_EQ(currentAlertView()->title(), "Delete");
    tapAlertButton("Cancel");
    EXPECT_EQ(page->items().size(), 2u);

    tap(cellOf("gone.txt")->deleteButton());
    tapAlertButton("OK");
    settle();
    EXPECT_EQ(names(), std::vector<std::string>{"kept.txt"});
    EXPECT_EQ(stateInDb(uuid), "gone");
}

TEST_F(FileSendViewTest, ClearRemovesOnlySentEntriesForGood) {
    records().applyProgress(addRecord("sent1.txt"), 200, 1000);
    records().applyProgress(addRecord("sent2.txt"), 200, 1000);
    addRecord("ready.txt");
    records().markOpenFailed(addRecord("broken.txt"));
    openPage(idleClassroom());
    tap(page->button(FileSendView::kClearTag));
    ASSERT_NE(currentAlertView(), nullptr);
    EXPECT_EQ(currentAlertView()->title(), "Clear history");
    tapAlertButton("Clear all");
    settle();
    auto left = names();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"broken.txt", "ready.txt"}));
    EXPECT_FALSE(page->button(FileSendView::kClearTag)->isEnabled());

    openPage(idleClassroom());  // the next start
    EXPECT_EQ(page->items().size(), 2u);
}

}  // namespace
