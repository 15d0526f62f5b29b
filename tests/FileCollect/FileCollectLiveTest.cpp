// End to end in the sandbox: simulated students ask to submit (several files, large and
// small), the teacher accepts one, denies one and accepts the rest from the request panel,
// the students upload through the media server (both endings of a file), one cancels
// part-way, and a member the teacher forbade is refused without a request reaching the panel.
// The rows, the badge, the received files on disk and the history records follow, and the page
// ends with the core's collection however the core ends it.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>

#include "Library/LibBaseTrans/FileSubmissionPackets.h"
#include "Library/LibFrameServices/FunctionRecords.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "tests/FileCollect/FileCollectTestSupport.h"
#include "tests/support/ClassroomCore.h"
#include "tools/student-sim/SimStudent.h"
#include "tools/student-sim/SubmitUploader.h"

namespace {

using namespace file_collect_test;

std::vector<uint8_t> pattern(size_t size, int seed) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + seed + i / 253);
    return bytes;
}

class FileCollectLiveTest : public FileCollectUITest {
protected:
    void startCollection(size_t students) {
        showCollection(students);
        Classroom::Members members;
        for (size_t k = 0; k < students; ++k) members.push_back(fnd::Ref<MemberInfo>(member(k)));
        classroom().setMembersFilecollect(members, true);
        m_listArea->startFileCollect(true);
        advance(FileCollectView::kSlideSeconds);
        token = NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
            FileCollectView::kNewRequestHitNotification, nullptr, nullptr,
            [this](NSNotification* n) {
                if (auto* count = dynamic_cast<IntObject*>(n->object()))
                    hits.push_back(count->value());
            });
        progressToken =
            NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
                "fileCollectMemberProgress", nullptr, nullptr, [this](NSNotification* n) {
                    const auto it = n->userInfo().find("FileCollectProgress");
                    auto* e = it == n->userInfo().end() ? nullptr
                                                        : it->second.object<FileCollectProgress>();
                    if (e && e->nPercent() == 100) ++fullReports[e->strMac()];
                });
    }
    _GUID ask(size_t k, uint8_t id, uint64_t bytes, uint32_t files, const char* names) {
        _GUID guid;
        guid.bytes.fill(id);
        live().channel(k).Submit().Request(guid, bytes, files, names);
        return guid;
    }
    // The teacher's answers student k heard, in order: 1 accepted, 0 refused.
    std::vector<uint32_t> answers(size_t k) { return live().channel(k).Submit().Answers(); }
    // Taps the request row of that identifier and the popup's button.
    void answerInPopup(uint8_t id, const char* buttonKey) {
        FileCollectRequestView* panel = view->requestView();
        runUntilIdle();
        for (size_t row = 0; row < panel->items().size(); ++row) {
            if (panel->items()[row]->guidRequest()[0] != id) continue;
            tap(panel->scrollView()->viewAtIndex(row));
            tap(buttonTitled(oc::localizedText(buttonKey)));
            return;
        }
        ADD_FAILURE() << "no request " << int(id);
    }
    bool upload(size_t k, const std::string& path, const std::vector<uint8_t>& bytes,
                SimSubmitUploader::Ending ending, size_t stopAfter = SimSubmitUploader::kEveryBlock,
                SimUploadStart start = {}) {
        SimSubmitUploader uploader(live().studentHost(k));
        if (!uploader.Connect(live().teacherHost().addressNetOrder,
                              CoreOf(classroom()).State().mediaPort))
            return false;
        return uploader.Upload("Homework", path, bytes, 8000, ending, stopAfter, start);
    }
    FileCollectStatusItem& item(size_t k) { return *view->itemOf(student(k).key()); }

    fnd::ObserverToken token, progressToken;
    std::vector<int64_t> hits;
    std::map<std::string, int> fullReports;  // 100% progress reports by student MAC key
};

TEST_F(FileCollectLiveTest, RequestsAreAnsweredAndUploadsLandRecordedOnce) {
    startCollection(3);
    FileCollectRequestView* panel = view->requestView();
    const _GUID anna = ask(0, 0xA1, 60010, 2, "essay.txt\nscan.png");
    ask(1, 0xB1, 500, 1, "late.txt");
    const _GUID cleo = ask(2, 0xC1, 20000, 1, "notes.txt");
    ASSERT_TRUE(waitUntil([&] { return panel->items().size() == 3; }));
    EXPECT_EQ(view->getShowNewRequestHit(), 3);
    EXPECT_EQ(hits, (std::vector<int64_t>{1, 2, 3}));
    EXPECT_EQ(item(0).nStatus, FileCollectStatusItem::kRequesting);
    EXPECT_EQ(item(0).nJobFileCount, 2);

    answerInPopup(0xA1, "btn_accecpt");
    answerInPopup(0xB1, "btn_deny");
    ASSERT_TRUE(waitUntil([&] { return answers(0).size() == 1 && answers(1).size() == 1; }));
    EXPECT_EQ(answers(0), std::vector<uint32_t>{1});
    EXPECT_EQ(answers(1), std::vector<uint32_t>{0});
    EXPECT_EQ(view->getShowNewRequestHit(), 1);
    ask(2, 0xC2, 10, 1, "extra.txt");
    ASSERT_TRUE(waitUntil([&] { return panel->items().size() == 2; }));
    tap(panel->button(FileCollectRequestView::kAcceptAll));
    ASSERT_TRUE(waitUntil([&] { return answers(2).size() == 2; }));
    EXPECT_EQ(answers(2), (std::vector<uint32_t>{1, 1}));
    EXPECT_EQ(view->getShowNewRequestHit(), 0);
    EXPECT_TRUE(panel->items().empty());
    advance(FileCollectView::kSlideSeconds);
    EXPECT_TRUE(panel->isHidden());

    // Anna uploads a large file ended by its flagged block and a small one by an empty block.
    const auto essay = pattern(60000, 1), scan = pattern(10, 2);
    ASSERT_TRUE(upload(0, "essay.txt", essay, SimSubmitUploader::Ending::kFlaggedLastBlock));
    ASSERT_TRUE(waitUntil([&] { return item(0).nJobFinishedCount == 1; }));
    EXPECT_EQ(fullReports[student(0).key()], 1);
    EXPECT_EQ(item(0).nStatus, FileCollectStatusItem::kSubmitting);
    EXPECT_TRUE(view->isFileCollectRunning());
    // A file ended by an empty block is full only once stored, at that block: counted once.
    ASSERT_TRUE(upload(0, "scan.png", scan, SimSubmitUploader::Ending::kEmptyBlock));
    ASSERT_TRUE(waitUntil([&] { return fullReports[student(0).key()] == 2; }));
    EXPECT_EQ(item(0).nPercent, 100);
    EXPECT_EQ(item(0).nJobFinishedCount, 2);
    ASSERT_TRUE(waitForRecords(student(0), 2));
    const std::string received = fs::canonical(classroom().receivedFilesFolder()).string();
    const auto tables = history().tableNames(student(0).key());
    for (const auto& table : *tables) {
        const auto record = history().read(student(0).key(), table);
        ASSERT_TRUE(record);
        SCOPED_TRACE(record->path);
        EXPECT_TRUE(receivedFileInside(received, record->path));
        std::ifstream in(record->path, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(bytes, record->name == "essay.txt" ? essay : scan);
    }
    live().channel(0).Submit().Complete(anna, 2);
    ASSERT_TRUE(waitUntil([&] { return item(0).nStatus == FileCollectStatusItem::kFinished; }));
    EXPECT_EQ(item(0).strColletStatus,
              oc::localizedFormat("frm_filereceive_status_finished", 2, 2));

    // Cleo stops after one block of three and cancels: no file is done, none recorded.
    ASSERT_TRUE(
        upload(2, "notes.txt", pattern(20000, 3), SimSubmitUploader::Ending::kEmptyBlock, 1));
    ASSERT_TRUE(waitUntil([&] { return item(2).nPercent == 40; }));
    live().channel(2).Submit().Cancel(cleo);
    ASSERT_TRUE(waitUntil([&] { return item(2).nStatus == FileCollectStatusItem::kCanceled; }));
    EXPECT_EQ(item(2).nJobFinishedCount, 0);
    runUntilIdle();
    EXPECT_FALSE(history().tableNames(student(2).key()));
    EXPECT_EQ(view->getShowNewRequestHit(), 0);

    // Ben, forbidden, is refused by the core; his request never reaches the panel.
    view->changeMemberFileCollectPolicy(member(1), false);
    ask(1, 0xB2, 10, 1, "again.txt");
    ASSERT_TRUE(waitUntil([&] { return answers(1).size() == 2; }));
    EXPECT_EQ(answers(1), (std::vector<uint32_t>{0, 0}));
    EXPECT_TRUE(panel->items().empty());
    EXPECT_EQ(view->getShowNewRequestHit(), 0);
}

// Every student hands in "homework.txt": each student's list holds one file, inside the
// received-files folder, and it is that student's own work.
TEST_F(FileCollectLiveTest, StudentsHandingInTheSameNameEachOpenTheirOwnFromTheirList) {
    constexpr size_t kStudents = 8;
    startCollection(kStudents);
    FileCollectRequestView* panel = view->requestView();
    for (size_t k = 0; k < kStudents; ++k)
        ask(k, static_cast<uint8_t>(0x10 + k), 20, 1, "homework.txt");
    ASSERT_TRUE(waitUntil([&] { return panel->items().size() == kStudents; }));
    tap(panel->button(FileCollectRequestView::kAcceptAll));
    ASSERT_TRUE(waitUntil([&] {
        for (size_t k = 0; k < kStudents; ++k)
            if (answers(k) != std::vector<uint32_t>{1}) return false;
        return true;
    }));
    const auto work = [](size_t k) {
        const std::string text = "homework of student " + std::to_string(k);
        return std::vector<uint8_t>(text.begin(), text.end());
    };
    for (size_t k = 0; k < kStudents; ++k)
        ASSERT_TRUE(
            upload(k, "homework.txt", work(k), SimSubmitUploader::Ending::kFlaggedLastBlock));
    const std::string received = fs::canonical(classroom().receivedFilesFolder()).string();
    std::set<std::string> opened;
    for (size_t k = 0; k < kStudents; ++k) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(waitForRecords(student(k), 1));
        const auto record =
            history().read(student(k).key(), history().tableNames(student(k).key())->front());
        ASSERT_TRUE(record);
        const auto file = receivedFileInside(received, record->path);
        ASSERT_TRUE(file) << record->path;
        std::ifstream in(*file, std::ios::binary);
        EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}), work(k));
        opened.insert(*file);
        EXPECT_EQ(item(k).nJobFinishedCount, 1);
    }
    EXPECT_EQ(opened.size(), kStudents);
}

// A student's upload cut off mid-file: its row says so and keeps its counts; the resume of
// that upload completes the file, which is counted, and the submission ends with it.
TEST_F(FileCollectLiveTest, ACutUploadSaysInterruptedAndItsResumeIsCounted) {
    startCollection(1);
    FileCollectRequestView* panel = view->requestView();
    const _GUID essay = ask(0, 0xE1, 30000, 1, "essay.txt");
    ASSERT_TRUE(waitUntil([&] { return panel->items().size() == 1; }));
    tap(panel->button(FileCollectRequestView::kAcceptAll));
    ASSERT_TRUE(waitUntil([&] { return answers(0) == std::vector<uint32_t>{1}; }));
    const auto bytes = pattern(30000, 4);
    constexpr uint64_t kTime = 1700000000;
    ASSERT_TRUE(
        upload(0, "essay.txt", bytes, SimSubmitUploader::Ending::kFlaggedLastBlock, 1, {0, kTime}));
    ASSERT_TRUE(waitUntil([&] { return item(0).nStatus == FileCollectStatusItem::kInterrupted; }));
    EXPECT_EQ(item(0).strColletStatus,
              oc::localizedFormat("frm_filereceive_status_interrupted", 0, 1));

    ASSERT_TRUE(upload(0, "essay.txt", bytes, SimSubmitUploader::Ending::kFlaggedLastBlock,
                       SimSubmitUploader::kEveryBlock, {-1, kTime}));
    ASSERT_TRUE(waitUntil([&] { return item(0).nJobFinishedCount == 1; }));
    live().channel(0).Submit().Complete(essay, 1);
    ASSERT_TRUE(waitUntil([&] { return item(0).nStatus == FileCollectStatusItem::kFinished; }));
    EXPECT_EQ(item(0).strColletStatus,
              oc::localizedFormat("frm_filereceive_status_finished", 1, 1));
    ASSERT_TRUE(waitForRecords(student(0), 1));
    const auto record =
        history().read(student(0).key(), history().tableNames(student(0).key())->front());
    ASSERT_TRUE(record);
    std::ifstream in(record->path, std::ios::binary);
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}), bytes);
}

// A student takes back a file it handed in: the row leaves its list, shown or loaded later,
// and its record goes; the file it keeps stays listed.
TEST_F(FileCollectLiveTest, AFileTheStudentDeletedLeavesItsList) {
    startCollection(1);
    FileCollectRequestView* panel = view->requestView();
    ask(0, 0xD1, 20, 2, "kept.txt\ntaken.txt");
    ASSERT_TRUE(waitUntil([&] { return panel->items().size() == 1; }));
    tap(panel->button(FileCollectRequestView::kAcceptAll));
    ASSERT_TRUE(waitUntil([&] { return answers(0) == std::vector<uint32_t>{1}; }));
    SimSubmitUploader uploader(live().studentHost(0));
    ASSERT_TRUE(uploader.Connect(live().teacherHost().addressNetOrder,
                                 CoreOf(classroom()).State().mediaPort));
    ASSERT_TRUE(uploader.Upload("Homework", "kept.txt", pattern(10, 5), 8000));
    ASSERT_TRUE(uploader.Upload("Homework", "taken.txt", pattern(10, 6), 8000));
    ASSERT_TRUE(waitForRecords(student(0), 2));
    tap(rowOf(0));
    advance(FileCollectView::kSlideSeconds);
    FileCollectRecvedView* list = view->recvFilesView();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !list->isLoading() && list->items().size() == 2; }));

    ASSERT_TRUE(uploader.Delete("Homework", "taken.txt"));
    const auto names = [&] {
        std::vector<std::string> out;
        for (const auto& item : list->items()) out.push_back(item->name);
        return out;
    };
    ASSERT_TRUE(waitUntil([&] { return list->items().size() == 1; }));
    EXPECT_EQ(names(), std::vector<std::string>{"kept.txt"});
    ASSERT_TRUE(waitForRecords(student(0), 1));
    const auto record =
        history().read(student(0).key(), history().tableNames(student(0).key())->front());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->name, "kept.txt");
}

// Eight ask, three are accepted and the teacher stops; the class logs out and comes back with
// new programs that number their requests from 1 again. Each of the next two collections lists
// all eight, and "Accept all" takes every student's file.
TEST_F(FileCollectLiveTest, AfterAStoppedCollectionAndANewLoginEveryStudentIsListed) {
    constexpr size_t kStudents = 8;
    startCollection(kStudents);
    FileCollectRequestView* panel = view->requestView();
    const auto askAll = [&](int number) {
        for (size_t k = 0; k < kStudents; ++k) {
            _GUID guid;
            guid.bytes.fill(static_cast<uint8_t>(0x40 + k));
            guid.bytes[0] = static_cast<uint8_t>(number);
            live().channel(k).Submit().Request(guid, 20, 1, "homework.txt");
        }
    };
    askAll(1);
    ASSERT_TRUE(waitUntil([&] { return panel->items().size() == kStudents; }));
    for (int accepted = 0; accepted < 3; ++accepted) {
        runUntilIdle();
        tap(panel->scrollView()->viewAtIndex(0));
        tap(buttonTitled(oc::localizedText("btn_accecpt")));
    }
    EXPECT_EQ(panel->items().size(), kStudents - 3);
    classroom().setMembersFilecollect({}, false);
    for (size_t k = 0; k < kStudents; ++k) live().group(k).LogOut();
    ASSERT_TRUE(waitUntil([&] {
        for (size_t k = 0; k < kStudents; ++k)
            if (member(k)->bLoggedIn()) return false;
        return true;
    }));
    for (size_t k = 0; k < kStudents; ++k) live().restartStudent(k);
    ASSERT_TRUE(logInStudents(kStudents));

    for (int number : {1, 2}) {
        SCOPED_TRACE(number);
        classroom().setMembersFilecollect(classroom().members(), true);
        m_listArea->startFileCollect(true);
        advance(FileCollectView::kSlideSeconds);
        askAll(number);
        ASSERT_TRUE(waitUntil([&] { return panel->items().size() == kStudents; }))
            << panel->items().size() << " listed";
        if (panel->isHidden()) {
            tap(view->button(FileCollectView::kRequestList));
            advance(FileCollectView::kSlideSeconds);
        }
        tap(panel->button(FileCollectRequestView::kAcceptAll));
        ASSERT_TRUE(waitUntil([&] {
            for (size_t k = 0; k < kStudents; ++k)
                if (answers(k).empty() || answers(k).back() != 1) return false;
            return true;
        }));
        for (size_t k = 0; k < kStudents; ++k)
            ASSERT_TRUE(upload(k, "homework.txt", pattern(20, static_cast<int>(k + number)),
                               SimSubmitUploader::Ending::kFlaggedLastBlock))
                << k;
        for (size_t k = 0; k < kStudents; ++k)
            EXPECT_TRUE(waitUntil([&] { return item(k).nJobFinishedCount == 1; })) << k;
        classroom().setMembersFilecollect({}, false);
    }
}

// Twenty students hand in a file each: once the collection ends and their connections are
// gone, the console holds no more descriptors than before it began (none per student).
TEST_F(FileCollectLiveTest, ACollectionOfTwentyLeavesNoDescriptorOpen) {
    constexpr size_t kStudents = 20;
    const auto descriptors = [] {
        return static_cast<size_t>(
            std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
    };
    showCollection(kStudents);
    runUntilIdle();
    const size_t before = descriptors();
    Classroom::Members members;
    for (size_t k = 0; k < kStudents; ++k) members.push_back(fnd::Ref<MemberInfo>(member(k)));
    classroom().setMembersFilecollect(members, true);
    m_listArea->startFileCollect(true);
    advance(FileCollectView::kSlideSeconds);
    FileCollectRequestView* panel = view->requestView();
    for (size_t k = 0; k < kStudents; ++k)
        ask(k, static_cast<uint8_t>(0x40 + k), 20, 1, "homework.txt");
    ASSERT_TRUE(waitUntil([&] { return panel->items().size() == kStudents; }));
    tap(panel->button(FileCollectRequestView::kAcceptAll));
    ASSERT_TRUE(waitUntil([&] {
        for (size_t k = 0; k < kStudents; ++k)
            if (answers(k).empty()) return false;
        return true;
    }));
    for (size_t k = 0; k < kStudents; ++k)
        ASSERT_TRUE(upload(k, "homework.txt", pattern(20, static_cast<int>(k)),
                           SimSubmitUploader::Ending::kFlaggedLastBlock));
    for (size_t k = 0; k < kStudents; ++k) ASSERT_TRUE(waitForRecords(student(k), 1)) << k;
    m_listArea->startFileCollect(false);
    // At most as many: one the class held for a moment before may have closed meanwhile.
    EXPECT_TRUE(waitUntil([&] { return descriptors() <= before; }))
        << descriptors() << " descriptors open after the collection, " << before << " before";
}

// However the core ends the collection, the page ends with it: its running look, its badge and
// the open requests go, each open request is refused (its student asks again), "Accept all"
// then answers none of them, and the next start runs anew.
TEST_F(FileCollectLiveTest, ThePageEndsWithTheCoresCollection) {
    startCollection(2);
    FileCollectRequestView* panel = view->requestView();
    const Classroom::Members all = classroom().members();
    const struct {
        const char* name;
        std::function<void()> end;
    } endings[] = {
        {"the teacher's stop", [&] { classroom().setMembersFilecollect({}, false); }},
        {"the whole class logging out and back",
         [&] {
             for (size_t k : {0, 1}) live().group(k).LogOut();
             ASSERT_TRUE(waitUntil([&] { return panel->items().empty(); }));
             ASSERT_TRUE(logInStudents(2));
         }},
        {"monitoring taking its place", [&] { classroom().setMembersMonitor(all, true); }},
    };
    uint8_t id = 0x10;
    std::vector<uint32_t> heard;  // what each student should have heard so far
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.name);
        for (size_t k : {0, 1}) ask(k, ++id, 100, 1, "late.txt");
        ASSERT_TRUE(waitUntil([&] { return panel->items().size() == 2; }));
        ASSERT_NO_FATAL_FAILURE(ending.end());
        ASSERT_TRUE(waitUntil([&] { return panel->items().empty(); }));
        EXPECT_NE(classroom().function(), kFunctionFileCollect);
        EXPECT_FALSE(view->isFileCollectRunning());
        EXPECT_EQ(view->statusLabel()->text(), "");
        EXPECT_TRUE(panel->isHidden());
        EXPECT_FALSE(panel->button(FileCollectRequestView::kAcceptAll)->isEnabled());
        EXPECT_EQ(view->getShowNewRequestHit(), 0);
        EXPECT_EQ(hits.back(), 0);
        for (size_t k : {0, 1}) EXPECT_EQ(item(k).nStatus, FileCollectStatusItem::kIdle);
        heard.push_back(0);
        ASSERT_TRUE(waitUntil([&] { return answers(0) == heard && answers(1) == heard; }));
        panel->acceptAll();

        // The next collection: each student's first answer since is to its new request.
        classroom().setMembersFilecollect(all, true);
        m_listArea->startFileCollect(true);
        advance(FileCollectView::kSlideSeconds);
        EXPECT_EQ(view->statusLabel()->text(),
                  oc::localizedText("frm_filereceive_status_waiting_for_submitting"));
        for (size_t k : {0, 1}) ask(k, ++id, 10, 1, "new.txt");
        ASSERT_TRUE(waitUntil([&] { return panel->items().size() == 2; }));
        tap(panel->button(FileCollectRequestView::kAcceptAll));
        heard.push_back(1);
        ASSERT_TRUE(waitUntil([&] {
            return answers(0).size() >= heard.size() && answers(1).size() >= heard.size();
        }));
        for (size_t k : {0, 1}) EXPECT_EQ(answers(k), heard) << k;
    }
}

}  // namespace
