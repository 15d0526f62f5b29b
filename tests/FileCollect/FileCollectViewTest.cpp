// The file-collection list over a live class, fed the core's collection events: each member's
// submit state and row, the pending-request count with its badge and notification, the done
// count (one file per current file, however its upload ends), one history record per received
// file, the 5-second refresh on the virtual clock, logins resetting a row, each collection
// starting with every row empty, a collection the core refused showing stopped, and the list's
// looks with members in every state.
#include <gtest/gtest.h>

#include <functional>

#include "Library/LibFrameServices/FunctionRecords.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "tests/FileCollect/FileCollectTestSupport.h"
#include "tools/student-sim/GroupSessionStudent.h"

namespace {

using namespace file_collect_test;

class FileCollectViewTest : public FileCollectUITest {
protected:
    void SetUp() override {
        FileCollectUITest::SetUp();
        token = NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
            FileCollectView::kNewRequestHitNotification, nullptr, nullptr,
            [this](NSNotification* n) {
                auto* count = dynamic_cast<IntObject*>(n->object());
                hits.push_back(count ? count->value() : -1);
            });
    }
    FileCollectStatusItem& item(size_t k) { return *view->itemOf(student(k).key()); }
    std::string submitting(const std::string& percent, int done, int files) {
        return oc::localizedFormat("frm_filereceive_status_submitting", percent, done, files);
    }
    // The core's collection and the page's, as the console starts and stops them.
    void startCollecting() {
        classroom().setMembersFilecollect(classroom().members(), true);
        m_listArea->startFileCollect(true);
        advance(FileCollectView::kSlideSeconds);
    }
    void stopCollecting() {
        classroom().setMembersFilecollect({}, false);
        m_listArea->startFileCollect(false);
    }
    void logInAgain(size_t k) {
        live().group(k).LogOut();
        ASSERT_TRUE(waitUntil([&] { return !member(k)->bLoggedIn(); }));
        live().group(k).LogIn();
        ASSERT_TRUE(waitUntil([&] { return member(k)->bLoggedIn(); }));
    }

    fnd::ObserverToken token;
    std::vector<int64_t> hits;
};

TEST_F(FileCollectViewTest, EventsMoveAMemberThroughItsStatesAndCountEachFileOnce) {
    showCollection(2);
    const Student anna = student(0);
    EXPECT_EQ(item(0).nStatus, FileCollectStatusItem::kIdle);
    EXPECT_TRUE(item(0).bEnable);

    postRequest(anna, 0x11, 3, 5000, "Anna", "a.txt\nb.txt\nc.txt");
    EXPECT_EQ(item(0).nStatus, FileCollectStatusItem::kRequesting);
    EXPECT_EQ(item(0).nJobFileCount, 3);
    EXPECT_FALSE(view->isFileCollectRunning());

    postSubmitting(anna);
    EXPECT_EQ(item(0).nStatus, FileCollectStatusItem::kSubmitting);
    EXPECT_TRUE(view->isFileCollectRunning());
    ASSERT_NE(rowOf(0), nullptr);
    EXPECT_EQ(rowOf(0)->fileCollectStatusLabel()->text(), submitting("", 0, 3));

    const std::string folder = classroom().receivedFilesFolder();
    // The first file ends on its flagged block (one 100), the second on an extra empty block
    // (two), the third reports 100 three times: each counts once and has one record.
    const struct {
        const char* file;
        std::vector<uint32_t> percents;
        int done;
    } files[] = {
        {"a.txt", {30, 100}, 1},
        {"b.txt", {60, 100, 100}, 2},
        {"c.txt", {100, 100, 100}, 3},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.file);
        postCurrentFile(anna, folder + "/" + f.file);
        EXPECT_EQ(item(0).strCurrentFile, folder + "/" + f.file);
        for (uint32_t p : f.percents) postProgress(anna, p);
        EXPECT_EQ(item(0).nPercent, 100);
        EXPECT_EQ(item(0).nJobFinishedCount, f.done);
        EXPECT_EQ(item(0).strColletStatus, submitting("100%", f.done, 3));
    }
    ASSERT_TRUE(waitForRecords(anna, 3));
    const auto names = history().tableNames(anna.key());
    std::set<std::string> recorded;
    for (const auto& name : *names) {
        const auto record = history().read(anna.key(), name);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->path, folder + "/" + record->name);
        EXPECT_EQ(record->studentMac, anna.key());
        EXPECT_GT(std::stod(record->date), 1.0e9);
        recorded.insert(record->name);
    }
    EXPECT_EQ(recorded, (std::set<std::string>{"a.txt", "b.txt", "c.txt"}));

    // More files reported done than asked for show the asked number.
    postFinished(anna, 5);
    EXPECT_EQ(item(0).nStatus, FileCollectStatusItem::kFinished);
    EXPECT_EQ(item(0).nJobFinishedCount, 3);
    EXPECT_EQ(rowOf(0)->fileCollectStatusLabel()->text(),
              oc::localizedFormat("frm_filereceive_status_finished", 3, 3));
    EXPECT_FALSE(view->isFileCollectRunning());

    // A new request starts afresh; a cancel leaves the request cancelled.
    postRequest(anna, 0x12, 1, 10, "Anna", "d.txt");
    EXPECT_EQ(item(0).nStatus, FileCollectStatusItem::kRequesting);
    EXPECT_EQ(item(0).nJobFinishedCount, 0);
    postCancel(anna, 0x12);
    EXPECT_EQ(item(0).nStatus, FileCollectStatusItem::kCanceled);
    EXPECT_EQ(rowOf(0)->fileCollectStatusLabel()->text(),
              oc::localizedText("frm_filereceive_status_canceled"));
    // The other member was never touched; a progress without a current file writes nothing.
    EXPECT_EQ(item(1).nStatus, FileCollectStatusItem::kIdle);
    postProgress(student(1), 100);
    runUntilIdle();
    EXPECT_FALSE(history().tableNames(student(1).key()));
}

TEST_F(FileCollectViewTest, PendingCountDrivesTheBadgeAndNeverFallsBelowZero) {
    showCollection(2);
    const Student anna = student(0), ben = student(1);
    UIImageView* badge = view->badgeView();
    EXPECT_EQ(badge->tag(), FileCollectView::kBadgeTag);
    EXPECT_EQ(badge->superview(), view->button(FileCollectView::kRequestList));
    EXPECT_EQ(badge->image(), nullptr);

    for (uint8_t i = 1; i <= 9; ++i) postRequest(anna, i, 1, 1, "Anna", "x");
    EXPECT_EQ(view->getShowNewRequestHit(), 9);
    EXPECT_EQ(badge->image(), UIImage::imageNamed("new_message_9.png").get());
    postRequest(ben, 10, 1, 1, "Ben", "y");
    EXPECT_EQ(badge->image(), UIImage::imageNamed("new_message_m.png").get());
    EXPECT_EQ(hits, (std::vector<int64_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

    // Ben submits: his later cancel leaves the count. Anna's cancel before submitting lowers it.
    postSubmitting(ben);
    postCancel(ben, 10);
    EXPECT_EQ(view->getShowNewRequestHit(), 10);
    postCancel(anna, 9);
    EXPECT_EQ(view->getShowNewRequestHit(), 9);

    view->setShowNewRequestHit(0);
    EXPECT_EQ(badge->image(), nullptr);
    postCancel(anna, 8);
    EXPECT_EQ(view->getShowNewRequestHit(), 0);
    EXPECT_EQ(hits.back(), 0);
}

TEST_F(FileCollectViewTest, SubmittingStartsTheFiveSecondRefreshOfTheRows) {
    showCollection(1);
    const Student anna = student(0);
    postRequest(anna, 0x21, 2, 100, "Anna", "a\nb");
    EXPECT_EQ(view->repeatingTimer(), nullptr);
    postSubmitting(anna);
    ASSERT_NE(view->repeatingTimer(), nullptr);
    EXPECT_TRUE(view->repeatingTimer()->isValid());
    const std::string shown = rowOf(0)->fileCollectStatusLabel()->text();

    // Progress changes the item, not the row, until the timer's next tick.
    postCurrentFile(anna, classroom().receivedFilesFolder() + "/a");
    postProgress(anna, 45);
    EXPECT_EQ(rowOf(0)->fileCollectStatusLabel()->text(), shown);
    advance(4.9);
    EXPECT_EQ(rowOf(0)->fileCollectStatusLabel()->text(), shown);
    advance(0.2);
    EXPECT_EQ(rowOf(0)->fileCollectStatusLabel()->text(), submitting("45%", 0, 2));
    postProgress(anna, 100);
    advance(5);
    EXPECT_EQ(rowOf(0)->fileCollectStatusLabel()->text(), submitting("100%", 1, 2));
}

// Logging out resets a row that was asking or submitting; what a student handed in whole stays
// handed in while it is away and once it is back.
TEST_F(FileCollectViewTest, LoggingOutResetsAnOpenSubmissionButKeepsAFinishedOne) {
    showCollection(2);
    postRequest(student(0), 0x31, 2, 100, "Anna", "a\nb");
    postSubmitting(student(0));
    postRequest(student(1), 0x32, 2, 100, "Ben", "c\nd");
    postSubmitting(student(1));
    postFinished(student(1), 2);
    const std::string finished = oc::localizedFormat("frm_filereceive_status_finished", 2, 2);
    const struct {
        int32_t status;
        int32_t files;
        std::string text;
    } after[] = {
        {FileCollectStatusItem::kIdle, 0, ""},
        {FileCollectStatusItem::kFinished, 2, finished},
    };
    for (size_t k : {0, 1}) live().group(k).LogOut();
    ASSERT_TRUE(waitUntil([&] { return !member(0)->bLoggedIn() && !member(1)->bLoggedIn(); }));
    for (size_t k : {0, 1}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(item(k).nStatus, after[k].status);
        EXPECT_EQ(item(k).nJobFileCount, after[k].files);
        EXPECT_EQ(rowOf(k)->fileCollectStatusLabel()->text(), after[k].text);
        EXPECT_EQ(rowOf(k)->headView()->image(),
                  UIImage::imageNamed("registerstudent_member_student_offline.png").get());
    }
    ASSERT_TRUE(logInStudents(2));
    EXPECT_EQ(item(1).nStatus, FileCollectStatusItem::kFinished);
    EXPECT_EQ(rowOf(1)->fileCollectStatusLabel()->text(), finished);
}

// A student that handed everything in, came back as a new program and asked again keeps its
// files on its row through its next login, whether that request was still open or cancelled.
TEST_F(FileCollectViewTest, WhatAStudentHandedInStaysOnItsRowAfterItAsksAgain) {
    showCollection(2);
    const std::string finished = oc::localizedFormat("frm_filereceive_status_finished", 2, 2);
    for (size_t k : {0, 1}) {
        postRequest(student(k), 0x71, 2, 100, "Student", "a\nb");
        postSubmitting(student(k));
        postFinished(student(k), 2);
    }
    for (size_t k : {0, 1}) live().restartStudent(k);
    ASSERT_TRUE(logInStudents(2));
    // The new programs number their submissions from the start again.
    for (size_t k : {0, 1}) postRequest(student(k), 0x71, 3, 100, "Student", "a\nb\nc");
    postCancel(student(1), 0x71);
    for (size_t k : {0, 1}) live().group(k).LogOut();
    ASSERT_TRUE(waitUntil([&] { return !member(0)->bLoggedIn() && !member(1)->bLoggedIn(); }));
    ASSERT_TRUE(logInStudents(2));
    for (size_t k : {0, 1}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(item(k).nStatus, FileCollectStatusItem::kFinished);
        EXPECT_EQ(item(k).nJobFinishedCount, 2);
        EXPECT_EQ(item(k).nJobFileCount, 2);
        EXPECT_EQ(rowOf(k)->fileCollectStatusLabel()->text(), finished);
    }
}

// What a student handed in belongs to its collection: the rows show the last collection's
// until the next starts, which starts with every row empty and keeps only what is handed in to
// it, across a new request and a new login.
TEST_F(FileCollectViewTest, ASecondCollectionShowsOnlyWhatWasHandedInToIt) {
    showCollection(2);
    const Student anna = student(0);
    startCollecting();
    for (size_t k : {0, 1}) {
        postRequest(student(k), 0x81, 2, 100, "Student", "a\nb");
        postSubmitting(student(k));
        postFinished(student(k), 2);
    }
    stopCollecting();
    struct Row {
        int32_t status, done, files;
        std::string text;
    };
    const Row empty{FileCollectStatusItem::kIdle, 0, 0, ""};
    const Row firstTwo{FileCollectStatusItem::kFinished, 2, 2,
                       oc::localizedFormat("frm_filereceive_status_finished", 2, 2)};
    const Row secondOne{FileCollectStatusItem::kFinished, 1, 1,
                        oc::localizedFormat("frm_filereceive_status_finished", 1, 1)};
    const struct {
        const char* moment;
        std::function<void()> act;
        Row anna, ben;
    } steps[] = {
        {"the first stopped", [] {}, firstTwo, firstTwo},
        {"the second started", [&] { startCollecting(); }, empty, empty},
        {"Anna asked for one file",
         [&] { postRequest(anna, 0x82, 1, 10, "Anna", "c"); },
         {FileCollectStatusItem::kRequesting, 0, 1, ""},
         empty},
        {"Anna logged in again", [&] { logInAgain(0); }, empty, empty},
        {"Anna handed it in",
         [&] {
             postRequest(anna, 0x83, 1, 10, "Anna", "c");
             postSubmitting(anna);
             postFinished(anna, 1);
         },
         secondOne, empty},
        {"Anna logged in once more", [&] { logInAgain(0); }, secondOne, empty},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.moment);
        ASSERT_NO_FATAL_FAILURE(step.act());
        for (size_t k : {0, 1}) {
            SCOPED_TRACE(k);
            const Row& want = k == 0 ? step.anna : step.ben;
            EXPECT_EQ(item(k).nStatus, want.status);
            EXPECT_EQ(item(k).nJobFinishedCount, want.done);
            EXPECT_EQ(item(k).nJobFileCount, want.files);
            EXPECT_EQ(rowOf(k)->fileCollectStatusLabel()->text(), want.text);
        }
    }
    // Ben stayed: the second collection ran throughout.
    EXPECT_EQ(classroom().function(), kFunctionFileCollect);
}

// The core refuses a collection while another function holds the class: the page shows none.
TEST_F(FileCollectViewTest, ACollectionTheCoreRefusedShowsStopped) {
    showCollection(1);
    classroom().startRegisterMembersParam({}, classroom().registerParam());
    ASSERT_EQ(classroom().function(), kFunctionRegister);
    startCollecting();
    EXPECT_EQ(view->statusLabel()->text(), "");
    EXPECT_TRUE(view->requestView()->isHidden());
    EXPECT_FALSE(view->requestView()->startFileCollect());
    classroom().stopRegisterMembers({});
}

// A collection stopped while a student was submitting has no one submitting any more: leaving
// for another function asks nothing.
TEST_F(FileCollectViewTest, AStoppedCollectionHasNoOneSubmitting) {
    showCollection(1);
    startCollecting();
    postRequest(student(0), 0x33, 1, 100, "Anna", "a");
    postSubmitting(student(0));
    ASSERT_TRUE(view->isFileCollectRunning());
    view->stopFileCollect();
    EXPECT_FALSE(view->isFileCollectRunning());
}

TEST_F(FileCollectViewTest, PermissionButtonsReachEveryItemAndLeavingTheViewKeepsTheState) {
    showCollection(2);
    tap(view->button(FileCollectView::kDisableAll));
    EXPECT_FALSE(item(0).bEnable);
    EXPECT_FALSE(item(1).bEnable);
    EXPECT_EQ(rowOf(1)->policyTypeLabel()->text(), oc::localizedText("frm_filereceive_disabled"));
    postRequest(student(0), 0x41, 1, 1, "Anna", "x");

    m_listArea->setViewType(ThumbListCtrlView::kMonitor);
    m_listArea->setViewType(ThumbListCtrlView::kFileCollect);
    runUntilIdle();
    EXPECT_EQ(m_listArea->fileCollectView(), view);
    EXPECT_EQ(view->getShowNewRequestHit(), 1);
    EXPECT_EQ(view->requestView()->items().size(), 1u);
    EXPECT_EQ(item(0).nStatus, FileCollectStatusItem::kRequesting);
    tap(view->button(FileCollectView::kEnableAll));
    EXPECT_EQ(rowOf(1)->policyTypeLabel()->text(), oc::localizedText("frm_filereceive_enabled"));
}

// Five members of a running collection, one in each state, and the badge of two pending
// requests.
TEST_F(FileCollectViewTest, ListShowsEveryState) {
    showCollection(5);
    classroom().setMembersFilecollect(classroom().members(), true);
    ASSERT_TRUE(waitUntil([&] { return (member(4)->nState() & ThumbView::kFileCollect) != 0; }));
    view->startFileCollect();
    advance(FileCollectView::kSlideSeconds);
    swipe(view, UISwipeGestureRecognizerDirectionRight);
    advance(FileCollectView::kSlideSeconds);
    const std::string folder = classroom().receivedFilesFolder();
    postRequest(student(1), 0x51, 2, 2048, "Student 2", "essay.docx\nchart.png");
    postRequest(student(2), 0x52, 3, 9000, "Student 3", "a.txt\nb.txt\nc.txt");
    postSubmitting(student(2));
    postCurrentFile(student(2), folder + "/a.txt");
    postProgress(student(2), 100);
    postCurrentFile(student(2), folder + "/b.txt");
    postProgress(student(2), 40);
    postRequest(student(3), 0x53, 1, 10, "Student 4", "notes.txt");
    postCancel(student(3), 0x53);
    postRequest(student(4), 0x54, 2, 10, "Student 5", "p.pdf\nq.pdf");
    postSubmitting(student(4));
    postFinished(student(4), 2);
    view->changeMemberFileCollectPolicy(member(0), false);
    advance(5);
    for (size_t k = 0; k < 5; ++k) EXPECT_EQ(item(k).nStatus, static_cast<int32_t>(k));
    expectSnapshot("file-collect-list", m_listArea.get());
}

}  // namespace
