// The demo class's student as the collection's peer: it hands in its homework (two files) when
// the teacher accepts its request, and its row in the collection list then counts every file
// it handed in ("Finished: 2 of 2 files received").
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Library/LibOcUtils/LocalizedText.h"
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

    // The class with one demo student, known to it and logged in, and the list on the
    // collection.
    void showDemoStudent() {
        startClass(0);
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
        ASSERT_TRUE(waitForMembers(1));
        m_demo = std::make_unique<DemoStudent>(host, setup);
        m_demo->Start();
        ASSERT_TRUE(waitTicking([&] { return member(0)->bLoggedIn(); }));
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

    std::unique_ptr<DemoStudent> m_demo;
    std::vector<std::string> m_journal;
};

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
        << "journal:\n"
        << [&] {
               std::string all;
               for (const auto& line : m_journal) all += line + "\n";
               return all;
           }();
    EXPECT_EQ(row.nJobFileCount, static_cast<int>(kDemoHomeworkFiles));
    EXPECT_EQ(row.nJobFinishedCount, static_cast<int>(kDemoHomeworkFiles));
    EXPECT_EQ(row.strColletStatus, oc::localizedFormat("frm_filereceive_status_finished", 2, 2));
}

}  // namespace
