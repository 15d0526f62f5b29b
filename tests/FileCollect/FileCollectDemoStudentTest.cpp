// The demo class's student as the collection's peer: it hands in its homework (two files) when
// the teacher accepts its request, and its row in the collection list then counts every file
// it handed in ("Finished: 2 of 2 files received"). A new program of it asks anew and is
// asked about anew. A second collection shows its row empty until it hands in to that one.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Library/LibFrameServices/FunctionRecords.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Library/LibTeacherFrame/TeacherMainWork.h"
#include "tests/FileCollect/FileCollectTestSupport.h"
#include "tests/support/ClassroomCore.h"
#include "tests/support/ClassroomStart.h"
#include "tools/demo-class/DemoStudent.h"

namespace {

using namespace file_collect_test;

constexpr size_t kDemoHomeworkFiles = 2;  // its own sheet and the class's shared one

class FileCollectDemoStudentTest : public FileCollectUITest {
protected:
    void TearDown() override {
        m_demo.reset();
        FileCollectUITest::TearDown();
    }

    // The class with one demo student after `others` simulated ones, all known to it and logged
    // in, and the list on the collection. The demo student is member `others`.
    void showDemoStudent(size_t others = 0) {
        startClass(others);
        ASSERT_TRUE(logInStudents(others));
        const sandbox::SandboxHost& host = live().addHost();
        DemoStudentSetup setup;
        setup.name = "Anna";
        setup.className = "7A";
        setup.channel = CoreOf(classroom()).State().channel;
        setup.teacherAddress = live().teacherHost().addressNetOrder;
        setup.teacherMediaPort = CoreOf(classroom()).State().mediaPort;
        setup.saveFolder = (documents() / "demo-student").string();
        fs::create_directories(setup.saveFolder);
        classroom_test::AdmitStudent(classroom(), host, setup.name);
        ASSERT_TRUE(waitForMembers(others + 1));
        m_demo = std::make_unique<DemoStudent>(host, setup);
        m_demo->Start();
        ASSERT_TRUE(waitTicking([&] { return member(others)->bLoggedIn(); }));
        listArea(ThumbListCtrlView::kFileCollect);
        view = dynamic_cast<FileCollectView*>(m_listArea->fileCollectView());
        ASSERT_NE(view, nullptr);
    }
    // Waits as the demo does, its student living a tick at each look.
    bool waitTicking(const std::function<bool()>& done) {
        return waitUntil([&] {
            m_demo->Tick(m_journal);
            return done();
        });
    }

    // Classroom::setMembersFilecollect and the list's collection switch, as the menu does both.
    void collect(bool on) {
        classroom().setMembersFilecollect(on ? classroom().members() : Classroom::Members{}, on);
        m_listArea->startFileCollect(on);
        advance(FileCollectView::kSlideSeconds);
    }
    // The console sends the running collection's start to the demo student once more, as it
    // does after a state report of it that crossed the start; returns once it arrived.
    void repeatCollectionStart() {
        CommandSender& commands = CoreOf(classroom()).Commands();
        const auto start = commands.Remembered(CommandSender::SlotOf(fncode::kFileCollect));
        const CommandHead head = ReadCommandHead(start);
        ASSERT_TRUE(head.length != 0 && head.length <= start.size());
        const SimGroupStudent& group = m_demo->Group();
        const size_t heard = group.Received(head.word);
        ASSERT_TRUE(commands.SendUnicast(group.Address(), start.first(head.length)));
        ASSERT_TRUE(waitTicking([&] { return group.Received(head.word) > heard; })) << journal();
    }
    // A second of its life (it asks, when it means to, at the turn of its second).
    void liveASecond() {
        for (int i = 0; i <= DemoStudent::kTicksPerSecond; ++i) m_demo->Tick(m_journal);
    }
    long journaled(const std::string& start) const {
        return std::count_if(m_journal.begin(), m_journal.end(),
                             [&](const std::string& line) { return line.starts_with(start); });
    }

    std::string journal() const {
        std::string all = "journal:\n";
        for (const auto& line : m_journal) all += line + "\n";
        return all;
    }

    std::unique_ptr<DemoStudent> m_demo;
    std::vector<std::string> m_journal;
};

// A student that handed everything in and whose program comes back (killed, or logged out)
// asks again under the identifier its first program finished with: the console takes it as a
// new request, and once accepted the new program hands its homework in again.
TEST_F(FileCollectDemoStudentTest, ItsNewProgramsRequestIsANewOne) {
    const struct {
        const char* name;
        bool loggedOut;
    } cases[] = {{"killed and back", false}, {"logged out and back", true}};
    // A classmate keeps the collection running while the demo student is logged out.
    ASSERT_NO_FATAL_FAILURE(showDemoStudent(1));
    const size_t demo = 1;
    classroom().setMembersFilecollect(classroom().members(), true);
    m_listArea->startFileCollect(true);
    advance(FileCollectView::kSlideSeconds);
    FileCollectRequestView* panel = view->requestView();
    FileCollectStatusItem& row = *view->itemOf(student(demo).key());
    const std::string finished = oc::localizedFormat("frm_filereceive_status_finished", 2, 2);
    const auto uploaded = [&] {
        return std::count_if(m_journal.begin(), m_journal.end(),
                             [](const std::string& line) { return line.starts_with("uploaded "); });
    };
    // Its request reaches the teacher's panel, which accepts it; its homework is handed in.
    const auto handIn = [&] {
        ASSERT_TRUE(waitTicking([&] { return panel->items().size() == 1; })) << journal();
        if (panel->isHidden()) {
            tap(view->button(FileCollectView::kRequestList));
            advance(FileCollectView::kSlideSeconds);
        }
        tap(panel->button(FileCollectRequestView::kAcceptAll));
        ASSERT_TRUE(waitTicking([&] {
            return uploaded() == static_cast<long>(kDemoHomeworkFiles) &&
                   row.nStatus == FileCollectStatusItem::kFinished;
        })) << journal();
        EXPECT_EQ(row.strColletStatus, finished);
        EXPECT_TRUE(panel->items().empty());
    };
    handIn();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const sandbox::SandboxHost& host = m_demo->Host();
        const DemoStudentSetup setup = m_demo->Setup();
        if (!c.loggedOut) m_demo->Vanish();
        m_demo.reset();
        if (c.loggedOut) ASSERT_TRUE(waitUntil([&] { return !member(demo)->bLoggedIn(); }));
        m_journal.clear();
        m_demo = std::make_unique<DemoStudent>(host, setup);
        m_demo->Start();
        handIn();
        EXPECT_EQ(std::count(m_journal.begin(), m_journal.end(), "submission accepted"), 1);
        EXPECT_EQ(std::count_if(m_journal.begin(), m_journal.end(),
                                [](const std::string& line) {
                                    return line.find("failed") != std::string::npos;
                                }),
                  0);
    }
}

// The console repeats the running collection's start to a student whose state report crossed
// it. The student is still in the same collection and asks once, whether the repeat comes while
// its request waits for the teacher or after it handed in; the next collection is a new one.
TEST_F(FileCollectDemoStudentTest, ARepeatedStartIsTheSameCollection) {
    const struct {
        const char* name;
        bool whileItsRequestWaits;
    } cases[] = {{"while its request waits", true}, {"after it handed in", false}};
    ASSERT_NO_FATAL_FAILURE(showDemoStudent());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_journal.clear();
        collect(true);
        FileCollectRequestView* panel = view->requestView();
        FileCollectStatusItem& row = *view->itemOf(student(0).key());
        ASSERT_TRUE(waitTicking([&] { return panel->items().size() == 1; })) << journal();
        if (c.whileItsRequestWaits) ASSERT_NO_FATAL_FAILURE(repeatCollectionStart());
        if (panel->isHidden()) {
            tap(view->button(FileCollectView::kRequestList));
            advance(FileCollectView::kSlideSeconds);
        }
        tap(panel->button(FileCollectRequestView::kAcceptAll));
        ASSERT_TRUE(waitTicking([&] { return row.nStatus == FileCollectStatusItem::kFinished; }))
            << journal();
        if (!c.whileItsRequestWaits) ASSERT_NO_FATAL_FAILURE(repeatCollectionStart());
        liveASecond();
        EXPECT_EQ(journaled("asked to submit "), 1) << journal();
        EXPECT_EQ(journaled("uploaded "), static_cast<long>(kDemoHomeworkFiles)) << journal();
        collect(false);
    }
}

TEST_F(FileCollectDemoStudentTest, ItsRowCountsEveryFileItHandedIn) {
    ASSERT_NO_FATAL_FAILURE(showDemoStudent());
    classroom().setMembersFilecollect({fnd::Ref<MemberInfo>(member(0))}, true);
    m_listArea->startFileCollect(true);
    advance(FileCollectView::kSlideSeconds);
    FileCollectRequestView* panel = view->requestView();
    ASSERT_TRUE(waitTicking([&] { return panel->items().size() == 1; }));
    tap(panel->button(FileCollectRequestView::kAcceptAll));

    FileCollectStatusItem& row = *view->itemOf(student(0).key());
    ASSERT_TRUE(waitTicking([&] { return row.nStatus == FileCollectStatusItem::kFinished; }))
        << journal();
    EXPECT_EQ(row.nJobFileCount, static_cast<int>(kDemoHomeworkFiles));
    EXPECT_EQ(row.nJobFinishedCount, static_cast<int>(kDemoHomeworkFiles));
    EXPECT_EQ(row.strColletStatus, oc::localizedFormat("frm_filereceive_status_finished", 2, 2));
}

// What it handed in to one collection is not on its row in the next: at the next start, once
// it asks again and after its next login the row shows nothing handed in.
TEST_F(FileCollectDemoStudentTest, ItsRowInTheNextCollectionShowsNothingHandedInYet) {
    ASSERT_NO_FATAL_FAILURE(showDemoStudent(1));
    const size_t demo = 1;
    collect(true);
    FileCollectRequestView* panel = view->requestView();
    FileCollectStatusItem& row = *view->itemOf(student(demo).key());
    ASSERT_TRUE(waitTicking([&] { return panel->items().size() == 1; })) << journal();
    tap(panel->button(FileCollectRequestView::kAcceptAll));
    ASSERT_TRUE(waitTicking([&] { return row.nStatus == FileCollectStatusItem::kFinished; }))
        << journal();
    collect(false);
    EXPECT_EQ(row.strColletStatus, oc::localizedFormat("frm_filereceive_status_finished", 2, 2));

    const auto nothingHandedIn = [&](const char* moment) {
        SCOPED_TRACE(moment);
        EXPECT_NE(row.nStatus, FileCollectStatusItem::kFinished);
        EXPECT_EQ(row.nJobFinishedCount, 0);
        EXPECT_EQ(row.strColletStatus, "");
    };
    collect(true);
    nothingHandedIn("at the start");
    ASSERT_TRUE(waitTicking([&] { return panel->items().size() == 1; })) << journal();
    EXPECT_EQ(row.nStatus, FileCollectStatusItem::kRequesting);
    nothingHandedIn("once it asked");
    const sandbox::SandboxHost& host = m_demo->Host();
    const DemoStudentSetup setup = m_demo->Setup();
    m_demo.reset();
    ASSERT_TRUE(waitUntil([&] { return !member(demo)->bLoggedIn(); }));
    m_demo = std::make_unique<DemoStudent>(host, setup);
    m_demo->Start();
    ASSERT_TRUE(waitTicking([&] { return member(demo)->bLoggedIn(); })) << journal();
    nothingHandedIn("after its next login");
    EXPECT_EQ(classroom().function(), kFunctionFileCollect);
}

}  // namespace
