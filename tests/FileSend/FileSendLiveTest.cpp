// The file-distribution page over a live class: simulated students relay the distribution
// command to their file cast receivers, the page casts what the teacher added through the
// browser and follows every entry from ready through sending to sent; a student who never
// joins keeps a cast running, which locks the list until the teacher stops it; a student whose
// program restarts during the cast gets the whole entry in a repeat, one that left is named on
// the row until the teacher sends the entry again to it; one whose cable is pulled and plugged
// back during the cast ends with the whole entry; a repeat to a returned student never touches
// the copies the others hold; a student whose disk fills during the cast, and one who logged
// out before Send, are named as missing the entry (the cast never waits for the absent one)
// and get it from Send again. Also the page's looks with entries in every state, and the
// browser's.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <chrono>
#include <iterator>
#include <map>
#include <optional>
#include <regex>

#include "Library/LibFileCollect/FileCastParams.h"
#include "tests/FileSend/FileSendTestSupport.h"
#include "tests/support/ClassroomCore.h"
#include "tools/student-sim/GroupSessionStudent.h"

namespace {

using namespace file_send_test;

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A memory file system of a given size over a folder while the test runs: the tests' private
// namespace lets its root mount one, and it goes with that namespace even if the test is killed.
class SmallDisk {
public:
    SmallDisk(const fs::path& folder, size_t bytes) : m_folder(folder) {
        m_mounted = mount("tmpfs", m_folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                          ("size=" + std::to_string(bytes)).c_str()) == 0;
    }
    ~SmallDisk() {
        if (m_mounted) umount2(m_folder.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return m_mounted; }
    bool grow(size_t bytes) {
        return mount(nullptr, m_folder.c_str(), nullptr, MS_REMOUNT | MS_NOSUID | MS_NODEV,
                     ("size=" + std::to_string(bytes)).c_str()) == 0;
    }

private:
    fs::path m_folder;
    bool m_mounted = false;
};

// The history as a console started anew would read it: a copy of the database, loaded afresh.
std::optional<FileCastRecord> historyAfterRestart(const std::string& uuid) {
    const fs::path restarted = documents().parent_path() / "restarted";
    fs::remove_all(restarted);
    fs::create_directories(restarted / "teacher");
    for (const auto& file : fs::directory_iterator(documents() / "teacher"))
        if (file.path().filename().string().starts_with("FileCastDB"))
            fs::copy_file(file.path(), restarted / "teacher" / file.path().filename());
    for (const auto& record : FileCastHistory(restarted.string(), "teacher").loadAll(false))
        if (record.uuid == uuid) return record;
    return std::nullopt;
}

class FileSendLiveTest : public FileSendUITest {
protected:
    fs::path pupilFolder(size_t k) {
        const fs::path folder = documents().parent_path() / ("pupil" + std::to_string(k));
        fs::create_directories(folder);
        return folder;
    }
    // The class started with these students logged in; the first `relaying` receive files.
    void startDistribution(size_t students, size_t relaying) {
        startClass(students);
        ASSERT_TRUE(logInStudents(students));
        Classroom::Members members;
        for (size_t k = 0; k < students; ++k) {
            if (k < relaying) live().group(k).ReceiveFiles(pupilFolder(k).string());
            members.push_back(fnd::Ref<MemberInfo>(member(k)));
        }
        classroom().setMembersFilecast(members, true);
        ASSERT_TRUE(waitUntil([&] { return CoreOf(classroom()).Functions().GetFileSender(); }));
    }
    // The states each entry's record passed through, as the page wrote them.
    void recordStates() {
        token = NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
            "fileCastUpdateProgress", nullptr, nullptr, [this](NSNotification* n) {
                auto* p = n->userInfo().at("UuidPercent").object<UuidPercent>();
                const std::string uuid = p->uuid()->UUIDString();
                // The page writes the record on its serial queue: read it there, after that.
                page->serialQueue()->async([this, uuid] {
                    auto record = records().read(uuid);
                    DispatchQueue::main().async([this, uuid, record] {
                        auto& seen = states[uuid];
                        if (record && (seen.empty() || seen.back() != record->state))
                            seen.push_back(record->state);
                    });
                });
                if (p->percent() > 0 && p->percent() <= 100) percents[uuid].push_back(p->percent());
                // The cast may end before the tap that started it returns: the buttons are
                // read while its progress comes in.
                if (!addEnabledWhileCasting) {
                    addEnabledWhileCasting = page->button(FileSendView::kAddTag)->isEnabled();
                    stopEnabledWhileCasting = page->button(FileSendView::kStopTag)->isEnabled();
                }
            });
    }
    // The highest percent each student reported, by its address, into `percentOf`.
    void followStudentPercents() {
        percentToken =
            NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
                "fileCastMemberPercent", nullptr, nullptr, [this](NSNotification* n) {
                    const auto it = n->userInfo().find("CastMemberPercent");
                    if (it == n->userInfo().end()) return;
                    const auto* p = it->second.object<CastMemberPercent>();
                    if (p)
                        percentOf[p->memberIp()] = std::max(percentOf[p->memberIp()], p->percent());
                });
    }
    void tapCast() {
        sandbox::ScopedHostNetns inside(live().teacherHost());  // the sender's sockets
        tap(page->button(FileSendView::kCastTag));
    }

    fnd::ObserverToken token, percentToken;
    std::map<std::string, std::vector<int64_t>> states, percents;
    std::map<uint32_t, int64_t> percentOf;  // by member address
    std::optional<bool> addEnabledWhileCasting, stopEnabledWhileCasting;
};

TEST_F(FileSendLiveTest, CastsWhatTheBrowserAddedAndFollowsEachEntryToSent) {
    startDistribution(2, 2);
    std::string lesson(60000, '\0');
    for (size_t i = 0; i < lesson.size(); ++i) lesson[i] = static_cast<char>(i * 31 + i / 251);
    makeFile(documents() / "lesson.bin", 0);
    std::ofstream(documents() / "lesson.bin", std::ios::binary) << lesson;
    makeFile(documents() / "Unit" / "a.txt", 2000, 'a');
    makeFile(documents() / "Unit" / "b.txt", 3000, 'b');
    const std::string missing = addRecord("missing.pdf");  // listed, but no such file
    openPage(classroom());
    recordStates();
    addThroughBrowser({"lesson.bin", "Unit"});
    settle();
    ASSERT_EQ(page->items().size(), 3u);
    for (const auto& item : page->items()) EXPECT_EQ(FileSendView::stateOf(*item), 0);

    tapCast();
    ASSERT_TRUE(waitUntil([&] {
        return !classroom().isFileSendRunning() &&
               FileSendView::stateOf(*entry("lesson.bin")) == 20 &&
               FileSendView::stateOf(*entry("Unit")) == 20;
    }));
    EXPECT_EQ(addEnabledWhileCasting, false);
    EXPECT_EQ(stopEnabledWhileCasting, true);
    settle();
    EXPECT_EQ(FileSendView::stateOf(*entry("missing.pdf")), 101)
        << "never delivered, never ready again";
    EXPECT_EQ(records().read(missing)->state, 101);
    for (const auto* item : {entry("lesson.bin"), entry("Unit")}) {
        SCOPED_TRACE(item->name);
        EXPECT_EQ(states[FileSendView::uuidOf(*item)], (std::vector<int64_t>{10, 20}));
        const auto& seen = percents[FileSendView::uuidOf(*item)];
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "progress only grows";
        EXPECT_EQ(item->status, "Sent");
        EXPECT_FALSE(item->showPg);
        EXPECT_GT(records().read(FileSendView::uuidOf(*item))->date, 0);
    }
    EXPECT_TRUE(page->button(FileSendView::kClearTag)->isEnabled());
    EXPECT_FALSE(page->button(FileSendView::kCastTag)->isEnabled());
    EXPECT_TRUE(page->button(FileSendView::kAddTag)->isEnabled());
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_TRUE(readAll(pupilFolder(k) / "lesson.bin") == lesson) << k;
        EXPECT_EQ(fs::file_size(pupilFolder(k) / "Unit" / "b.txt"), 3000u) << k;
    }
}

TEST_F(FileSendLiveTest, ARunningCastLocksTheListUntilTheTeacherStopsIt) {
    startDistribution(2, 1);  // the second student never joins, so the cast waits
    makeFile(documents() / "lesson.bin", 50000);
    records().applyProgress(addRecord("old.pdf"), 200, 1000);
    records().markOpenFailed(addRecord("broken.pdf"));
    openPage(classroom());
    addThroughBrowser({"lesson.bin"});
    settle();
    tapCast();
    ASSERT_TRUE(waitUntil([&] { return FileSendView::stateOf(*entry("lesson.bin")) == 10; }));
    ASSERT_TRUE(classroom().isFileSendRunning());
    // Added while the cast waits and seen by a page opened again: ready, but not in this cast.
    addRecord("late.pdf");
    openPage(classroom());
    ASSERT_EQ(page->items().size(), 4u);
    struct Row {
        const char* name;
        int64_t state;
        bool deletable;
    };
    for (const Row& row : {Row{"late.pdf", 0, false}, Row{"lesson.bin", 10, false},
                           Row{"old.pdf", 20, true}, Row{"broken.pdf", 101, true}}) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FileSendView::stateOf(*entry(row.name)), row.state);
        EXPECT_EQ(entry(row.name)->showDb, row.deletable);
        ASSERT_NE(cellOf(row.name), nullptr);
        EXPECT_EQ(isVisible(cellOf(row.name)->deleteButton()), row.deletable);
    }
    EXPECT_FALSE(page->button(FileSendView::kAddTag)->isEnabled());
    EXPECT_FALSE(page->button(FileSendView::kCastTag)->isEnabled());
    EXPECT_TRUE(page->button(FileSendView::kStopTag)->isEnabled());
    EXPECT_TRUE(page->button(FileSendView::kClearTag)->isEnabled());
    EXPECT_FALSE(isVisible(cellOf("lesson.bin")->deleteButton()));

    // The one student there took the entry (it fits the first block); its outcome is written
    // as soon as known, so the stop leaves the entry sent to it.
    const std::string lessonUuid = FileSendView::uuidOf(*entry("lesson.bin"));
    ASSERT_TRUE(waitUntil([&] {
        const auto record = records().read(lessonUuid);
        return record && record->recipients == 2 && record->missed.size() == 1;
    }));
    tap(page->button(FileSendView::kStopTag));
    ASSERT_TRUE(waitUntil([&] {
        return !classroom().isFileSendRunning() &&
               FileSendView::stateOf(*entry("lesson.bin")) == kFileCastSubmitted;
    }));
    settle();
    EXPECT_FALSE(page->button(FileSendView::kStopTag)->isEnabled());
    EXPECT_TRUE(page->button(FileSendView::kCastTag)->isEnabled());
    EXPECT_TRUE(entry("lesson.bin")->showDb);
    EXPECT_EQ(entry("lesson.bin")->desc, "Sent to 1 of 2 \u2014 \u2068Student 2\u2069 missed it");
    EXPECT_TRUE(entry("late.pdf")->showDb);
    EXPECT_EQ(FileSendView::stateOf(*entry("late.pdf")), 0);
    EXPECT_EQ(FileSendView::stateOf(*entry("broken.pdf")), 101) << "stays until deleted";
    EXPECT_EQ(FileSendView::stateOf(*entry("old.pdf")), 20);
}

TEST_F(FileSendLiveTest, LooksOfThePageWithEntriesInEveryStateAndOfTheBrowser) {
    const std::string ready = addRecord("Lesson 4 - Fractions.pdf", 1536 * 1024);
    const std::string sending = addRecord("Worksheet.docx", 48 * 1024);
    const std::string sent = addRecord("Unit 3 Reading", 12 * 1024 * 1024, true);
    records().applyProgress(sent, 200, 1765699200);
    const std::string broken = addRecord("Scan 12.jpg", 820 * 1024);
    records().markOpenFailed(broken);
    openPage(idleClassroom());
    postProgress(sending, 0);
    postProgress(sending, 57);
    page->sortItem();
    settle();
    ASSERT_EQ(page->items().size(), 4u);
    expectSnapshot("file-send-view-states", page.get());

    makeFile(documents() / "Homework" / "week1.pdf", 10);
    makeFile(documents() / "Lesson plan.docx", 245 * 1024);
    makeFile(documents() / "Class photo.jpg", 3 * 1024 * 1024);
    fs::remove_all(documents() / "teacher");
    tap(page->button(FileSendView::kAddTag));
    runUntilIdle();
    auto* row = find<FileBrowserViewCell>(
        [](FileBrowserViewCell* c) {
            return c->fileBrowserItem() && c->fileBrowserItem()->name == "Lesson plan.docx";
        },
        page->fileBrowser());
    ASSERT_NE(row, nullptr);
    tap(row->rightView());
    runUntilIdle();
    expectSnapshot("file-browser", page.get());
}

TEST_F(FileSendLiveTest, ARestartedStudentGetsTheWholeEntryAndOneWhoLeftIsNamedUntilSentAgain) {
    startDistribution(3, 3);
    // Long enough at the cast's rate for the restart to land while it runs.
    std::string lesson(3 << 20, '\0');
    for (size_t i = 0; i < lesson.size(); ++i) lesson[i] = static_cast<char>(i * 29 + i / 4093);
    std::ofstream(documents() / "lesson.bin", std::ios::binary) << lesson;
    openPage(classroom());
    addThroughBrowser({"lesson.bin"});
    settle();
    std::string progressLine;  // the row's line under the name once students report
    const fnd::ObserverToken following =
        NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
            "fileCastMemberPercent", nullptr, nullptr, [&](NSNotification*) {
                if (progressLine.empty()) progressLine = entry("lesson.bin")->desc;
            });
    {
        // The repeat starts from the sender's report: its sockets too are the teacher's.
        sandbox::ScopedHostNetns inside(live().teacherHost());
        tap(page->button(FileSendView::kCastTag));
        ASSERT_TRUE(waitUntil([&] { return !progressLine.empty(); }));
        EXPECT_TRUE(
            std::regex_search(progressLine, std::regex("^\u2068Student [123]\u2069 [0-9]+%")))
            << progressLine;

        // Student 2's program is killed and starts again; Student 3 logs out.
        live().restartStudent(1);
        live().group(1).ReceiveFiles(pupilFolder(1).string());
        live().group(1).LogIn();
        live().group(2).LogOut();
        ASSERT_TRUE(waitUntil([&] {
            return !classroom().isFileSendRunning() &&
                   FileSendView::stateOf(*entry("lesson.bin")) == kFileCastSubmitted;
        }));
    }
    settle();
    for (size_t k : {0, 1}) EXPECT_TRUE(readAll(pupilFolder(k) / "lesson.bin") == lesson) << k;
    EXPECT_EQ(entry("lesson.bin")->desc, "Sent to 2 of 3 \u2014 \u2068Student 3\u2069 missed it");
    EXPECT_EQ(entry("lesson.bin")->status, "Partly sent");
    ASSERT_NE(cellOf("lesson.bin"), nullptr);
    EXPECT_TRUE(isVisible(cellOf("lesson.bin")->resendButton()));
    const auto stored = records().read(FileSendView::uuidOf(*entry("lesson.bin")));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->recipients, 3);
    ASSERT_EQ(stored->missed.size(), 1u);
    EXPECT_EQ(stored->missed[0].name, "Student 3");
    expectSnapshot("file-send-view-partly-sent", page.get());

    // Back in the class, Student 3 gets it from "send again".
    live().group(2).LogIn();
    ASSERT_TRUE(waitUntil([&] { return member(2)->bLoggedIn(); }));
    {
        sandbox::ScopedHostNetns inside(live().teacherHost());
        tap(cellOf("lesson.bin")->resendButton());
    }
    ASSERT_TRUE(waitUntil([&] { return classroom().isFileSendRunning(); }));
    ASSERT_TRUE(waitUntil([&] {
        return !classroom().isFileSendRunning() &&
               FileSendView::stateOf(*entry("lesson.bin")) == kFileCastSubmitted &&
               entry("lesson.bin")->desc.empty();
    }));
    EXPECT_TRUE(readAll(pupilFolder(2) / "lesson.bin") == lesson);
    EXPECT_EQ(entry("lesson.bin")->status, "Sent");
    EXPECT_FALSE(isVisible(cellOf("lesson.bin")->resendButton()));
}

// A student whose cable is pulled in the middle of the cast and plugged back while it runs
// ends with the whole entry, and the row says it reached everyone.
TEST_F(FileSendLiveTest, AStudentCutOffDuringTheCastEndsWithTheWholeEntry) {
    startDistribution(3, 3);
    std::string lesson(3 << 20, '\0');
    for (size_t i = 0; i < lesson.size(); ++i) lesson[i] = static_cast<char>(i * 37 + i / 4099);
    std::ofstream(documents() / "lesson.bin", std::ios::binary) << lesson;
    openPage(classroom());
    addThroughBrowser({"lesson.bin"});
    settle();
    const size_t cutOff = 1;
    followStudentPercents();
    const auto percent = [&](size_t k) { return percentOf[live().studentHost(k).addressNetOrder]; };
    {
        sandbox::ScopedHostNetns inside(live().teacherHost());
        tap(page->button(FileSendView::kCastTag));
        ASSERT_TRUE(waitUntil([&] { return percent(cutOff) > 0; })) << "under way at the student";
    }
    ASSERT_TRUE(live().setStudentLinkUp(cutOff, false));
    const int64_t atTheCut = percent(cutOff);
    {
        // Out for a few seconds of the wall clock, on which the cast runs.
        sandbox::ScopedHostNetns inside(live().teacherHost());
        const auto plugged = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        ASSERT_TRUE(waitUntil([&] {
            return std::chrono::steady_clock::now() > plugged || !classroom().isFileSendRunning();
        }));
    }
    ASSERT_TRUE(classroom().isFileSendRunning()) << "plugged back while the cast runs";
    EXPECT_EQ(percent(cutOff), atTheCut) << "nothing came from the student while cut off";
    ASSERT_TRUE(live().setStudentLinkUp(cutOff, true));
    {
        sandbox::ScopedHostNetns inside(live().teacherHost());
        ASSERT_TRUE(waitUntil([&] {
            return !classroom().isFileSendRunning() &&
                   FileSendView::stateOf(*entry("lesson.bin")) == kFileCastSubmitted;
        }));
    }
    settle();
    for (size_t k = 0; k < 3; ++k)
        EXPECT_TRUE(readAll(pupilFolder(k) / "lesson.bin") == lesson) << "student " << k;
    EXPECT_EQ(entry("lesson.bin")->status, "Sent");
    EXPECT_EQ(entry("lesson.bin")->desc, "");
    const auto stored = records().read(FileSendView::uuidOf(*entry("lesson.bin")));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->recipients, 3);
    EXPECT_TRUE(stored->missed.empty());
}

// A student whose program restarts during the cast gets the entry in a repeat cast where it
// alone listens: the three who took the entry keep their copies, the same files byte for byte
// and never shorter, sampled all through the repeat, when the teacher stops it and when Send
// again reaches the returned student; the history as a console ended during the repeat leaves
// it names exactly who has the file.
TEST_F(FileSendLiveTest, ARepeatForAReturningStudentNeverTouchesTheCopiesOthersHold) {
    constexpr size_t kStudents = 4, kReturner = 3;
    startDistribution(kStudents, kStudents);
    std::string lesson(3 << 20, '\0');
    for (size_t i = 0; i < lesson.size(); ++i) lesson[i] = static_cast<char>(i * 41 + i / 4091);
    std::ofstream(documents() / "lesson.bin", std::ios::binary) << lesson;
    openPage(classroom());
    recordStates();
    addThroughBrowser({"lesson.bin"});
    settle();
    const std::string uuid = FileSendView::uuidOf(*entry("lesson.bin"));
    followStudentPercents();
    const auto copyOf = [&](size_t k) { return pupilFolder(k) / "lesson.bin"; };
    // Each bystander's copy as it stood once the cast to all ended: the same file stays.
    std::map<size_t, ino_t> placed;
    size_t samples = 0;
    std::string broken;  // the first sample that found a copy touched
    const auto sampleBystanders = [&] {
        for (size_t k = 0; k < kReturner; ++k) {
            struct stat st {};
            const bool same = stat(copyOf(k).c_str(), &st) == 0 && st.st_ino == placed[k] &&
                              static_cast<size_t>(st.st_size) == lesson.size();
            if (!same && broken.empty())
                broken = "student " + std::to_string(k + 1) + " at sample " +
                         std::to_string(samples) + ": " + std::to_string(st.st_size) + " bytes";
        }
        ++samples;
    };
    const auto bystandersIntact = [&] {
        for (size_t k = 0; k < kReturner; ++k)
            if (readAll(copyOf(k)) != lesson) return false;
        return broken.empty();
    };
    const auto repeatRuns = [&] {
        return states[uuid] == std::vector<int64_t>{10, 20, 10} && classroom().isFileSendRunning();
    };
    {
        sandbox::ScopedHostNetns inside(live().teacherHost());
        tap(page->button(FileSendView::kCastTag));
        ASSERT_TRUE(waitUntil([&] {
            return percentOf[live().studentHost(kReturner).addressNetOrder] > 0;
        })) << "under way at the student";
    }
    // Its program is killed mid-cast and starts again, on the same address.
    live().restartStudent(kReturner);
    live().group(kReturner).ReceiveFiles(pupilFolder(kReturner).string());
    live().group(kReturner).LogIn();
    {
        sandbox::ScopedHostNetns inside(live().teacherHost());
        ASSERT_TRUE(waitUntil([&] { return repeatRuns() || !classroom().isFileSendRunning(); }));
    }
    ASSERT_TRUE(repeatRuns()) << "a repeat to the returned student follows the cast";
    for (size_t k = 0; k < kReturner; ++k) {
        struct stat st {};
        ASSERT_EQ(stat(copyOf(k).c_str(), &st), 0) << k;
        placed[k] = st.st_ino;
        ASSERT_TRUE(readAll(copyOf(k)) == lesson) << "the cast to all reached student " << k + 1;
    }
    // Once the repeat is under way at the student its cable is pulled, so the repeat holds
    // until stopped.
    const uint32_t returner = live().studentHost(kReturner).addressNetOrder;
    percentOf.erase(returner);
    {
        sandbox::ScopedHostNetns inside(live().teacherHost());
        ASSERT_TRUE(waitUntil([&] {
            sampleBystanders();
            return percentOf[returner] > 0 || !classroom().isFileSendRunning();
        }));
    }
    ASSERT_TRUE(live().setStudentLinkUp(kReturner, false));
    ASSERT_TRUE(classroom().isFileSendRunning());
    {
        // A few seconds of the repeat, the bystanders' copies looked at all along.
        sandbox::ScopedHostNetns inside(live().teacherHost());
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        ASSERT_TRUE(waitUntil([&] {
            sampleBystanders();
            return std::chrono::steady_clock::now() > until || !classroom().isFileSendRunning();
        }));
    }
    ASSERT_TRUE(classroom().isFileSendRunning()) << "the repeat still runs";
    EXPECT_TRUE(bystandersIntact()) << broken;

    // The console ends here: its history, as left, names the three as having the file.
    settle();
    const fs::path restarted = documents().parent_path() / "restarted";
    fs::create_directories(restarted / "teacher");
    for (const auto& file : fs::directory_iterator(documents() / "teacher"))
        if (file.path().filename().string().starts_with("FileCastDB"))
            fs::copy_file(file.path(), restarted / "teacher" / file.path().filename());
    std::optional<FileCastRecord> left;
    for (const auto& record : FileCastHistory(restarted.string(), "teacher").loadAll(false))
        if (record.uuid == uuid) left = record;
    ASSERT_TRUE(left);
    EXPECT_EQ(left->state, kFileCastSubmitted);
    EXPECT_EQ(left->recipients, 4);
    ASSERT_EQ(left->missed.size(), 1u);
    EXPECT_EQ(left->missed[0].name, "Student 4");
    EXPECT_FALSE(fs::exists(copyOf(kReturner))) << "it indeed has no file";

    // The teacher stops the repeat.
    {
        sandbox::ScopedHostNetns inside(live().teacherHost());
        tap(page->button(FileSendView::kStopTag));
        ASSERT_TRUE(waitUntil([&] {
            sampleBystanders();
            return !classroom().isFileSendRunning() &&
                   FileSendView::stateOf(*entry("lesson.bin")) == kFileCastSubmitted;
        }));
    }
    settle();
    EXPECT_EQ(entry("lesson.bin")->status, "Partly sent");
    EXPECT_EQ(entry("lesson.bin")->desc, "Sent to 3 of 4 \u2014 \u2068Student 4\u2069 missed it");
    EXPECT_TRUE(bystandersIntact()) << broken;

    // Plugged back, Send again reaches it alone.
    ASSERT_TRUE(live().setStudentLinkUp(kReturner, true));
    {
        sandbox::ScopedHostNetns inside(live().teacherHost());
        tap(cellOf("lesson.bin")->resendButton());
        ASSERT_TRUE(waitUntil([&] {
            sampleBystanders();
            return !classroom().isFileSendRunning() && entry("lesson.bin")->desc.empty() &&
                   FileSendView::stateOf(*entry("lesson.bin")) == kFileCastSubmitted;
        }));
    }
    EXPECT_TRUE(readAll(copyOf(kReturner)) == lesson);
    EXPECT_EQ(entry("lesson.bin")->status, "Sent");
    EXPECT_TRUE(bystandersIntact()) << broken;
    EXPECT_GT(samples, 10u);
}

// A student whose folder fills in the middle of the file ends with no file, says so, and is
// named on the row as missing it, also in the history a restarted console reads; Send again
// reaches it once it has room.
TEST_F(FileSendLiveTest, AStudentWhoseDiskFillsMidFileIsNamedAsMissingItUntilSentAgain) {
    constexpr size_t kFull = 1;
    startDistribution(3, 3);
    SmallDisk disk(pupilFolder(kFull), 256 << 10);
    ASSERT_TRUE(disk.mounted()) << "a memory file system over the student's folder";
    std::string lesson(1 << 20, '\0');
    for (size_t i = 0; i < lesson.size(); ++i) lesson[i] = static_cast<char>(i * 43 + i / 4093);
    std::ofstream(documents() / "lesson.bin", std::ios::binary) << lesson;
    openPage(classroom());
    addThroughBrowser({"lesson.bin"});
    settle();
    const std::string uuid = FileSendView::uuidOf(*entry("lesson.bin"));
    {
        sandbox::ScopedHostNetns inside(live().teacherHost());
        tap(page->button(FileSendView::kCastTag));
        ASSERT_TRUE(waitUntil([&] {
            return !classroom().isFileSendRunning() &&
                   FileSendView::stateOf(*entry("lesson.bin")) == kFileCastSubmitted;
        }));
    }
    settle();
    for (size_t k : {0, 2}) EXPECT_TRUE(readAll(pupilFolder(k) / "lesson.bin") == lesson) << k;
    EXPECT_FALSE(fs::exists(pupilFolder(kFull) / "lesson.bin"));
    EXPECT_FALSE(fs::exists(pupilFolder(kFull) / ".lesson.bin.cast-partial"));
    EXPECT_EQ(entry("lesson.bin")->status, "Partly sent");
    EXPECT_EQ(entry("lesson.bin")->desc, "Sent to 2 of 3 \u2014 \u2068Student 2\u2069 missed it");
    ASSERT_NE(cellOf("lesson.bin"), nullptr);
    EXPECT_TRUE(isVisible(cellOf("lesson.bin")->resendButton()));
    const auto stored = historyAfterRestart(uuid);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->state, kFileCastSubmitted);
    EXPECT_EQ(stored->recipients, 3);
    ASSERT_EQ(stored->missed.size(), 1u);
    EXPECT_EQ(stored->missed[0].name, "Student 2");

    // Room made, Send again reaches it.
    ASSERT_TRUE(disk.grow(4 << 20));
    {
        sandbox::ScopedHostNetns inside(live().teacherHost());
        tap(cellOf("lesson.bin")->resendButton());
        ASSERT_TRUE(waitUntil([&] {
            return !classroom().isFileSendRunning() && entry("lesson.bin")->desc.empty() &&
                   FileSendView::stateOf(*entry("lesson.bin")) == kFileCastSubmitted;
        }));
    }
    EXPECT_TRUE(readAll(pupilFolder(kFull) / "lesson.bin") == lesson);
    EXPECT_EQ(entry("lesson.bin")->status, "Sent");
}

// A recipient who logs out after the page opened and before Send is no member of the cast:
// the others get the entry without the sender ever waiting for the absent one (the wait would
// last its whole join time, longer than the cast may take here), and the row names it as
// missing the entry until Send again reaches it on its return.
TEST_F(FileSendLiveTest, ARecipientWhoLeftBeforeSendNeverHoldsTheCastAndIsNamedAsMissingIt) {
    constexpr size_t kAway = 2;
    startDistribution(3, 3);
    std::string lesson(200000, '\0');
    for (size_t i = 0; i < lesson.size(); ++i) lesson[i] = static_cast<char>(i * 47 + i / 4091);
    std::ofstream(documents() / "lesson.bin", std::ios::binary) << lesson;
    openPage(classroom());
    addThroughBrowser({"lesson.bin"});
    settle();
    // Its program leaves the cast as it logs out: it never reports to a sender that waits.
    live().group(kAway).LogOut();
    live().group(kAway).FileCast()->Leave();
    ASSERT_TRUE(waitUntil([&] { return !member(kAway)->bLoggedIn(); }));
    ASSERT_TRUE(CoreOf(classroom()).Functions().GetFileSender()) << "it goes on without it";
    const auto start = std::chrono::steady_clock::now();
    {
        sandbox::ScopedHostNetns inside(live().teacherHost());
        tap(page->button(FileSendView::kCastTag));
        ASSERT_TRUE(waitUntil([&] {
            return !classroom().isFileSendRunning() &&
                   FileSendView::stateOf(*entry("lesson.bin")) == kFileCastSubmitted;
        }));
    }
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::milliseconds(filecast::kDefaultJoinTimeoutMs))
        << "the entry was acknowledged without the absent one's report";
    settle();
    for (size_t k : {0, 1}) EXPECT_TRUE(readAll(pupilFolder(k) / "lesson.bin") == lesson) << k;
    EXPECT_FALSE(fs::exists(pupilFolder(kAway) / "lesson.bin"));
    EXPECT_EQ(entry("lesson.bin")->status, "Partly sent");
    EXPECT_EQ(entry("lesson.bin")->desc, "Sent to 2 of 3 \u2014 \u2068Student 3\u2069 missed it");
    const auto stored = historyAfterRestart(FileSendView::uuidOf(*entry("lesson.bin")));
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->missed.size(), 1u);
    EXPECT_EQ(stored->missed[0].name, "Student 3");

    live().group(kAway).LogIn();
    ASSERT_TRUE(waitUntil([&] { return member(kAway)->bLoggedIn(); }));
    {
        sandbox::ScopedHostNetns inside(live().teacherHost());
        tap(cellOf("lesson.bin")->resendButton());
        ASSERT_TRUE(waitUntil([&] {
            return !classroom().isFileSendRunning() && entry("lesson.bin")->desc.empty() &&
                   FileSendView::stateOf(*entry("lesson.bin")) == kFileCastSubmitted;
        }));
    }
    EXPECT_TRUE(readAll(pupilFolder(kAway) / "lesson.bin") == lesson);
    EXPECT_EQ(entry("lesson.bin")->status, "Sent");
}

}  // namespace
