// The result cast end to end in the network sandbox: the teacher's file sender on one host
// casts a graded result to the student's host, where the answer-sheet work joined the cast;
// the views hear "answersheetResultArrived" once the file is stored where they read it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Library/LibAnswerSheet/StudentStartParams.h"
#include "Library/LibAnswerSheetDataStruct/AnswerSheetFileHelper.h"
#include "Library/LibAnswerSheetDataStruct/HelpFunction.h"
#include "Library/LibFileCollect/FileReceiver.h"
#include "Library/LibOcNetworkDataModel/EventTables.h"
#include "Library/LibOcNetworkDataModel/StudentFileParams.h"
#include "tests/LibAnswerSheet/ResultCastTeacher.h"
#include "tests/LibAnswerSheet/StudentQuizHarness.h"
#include "tests/LibAnswerSheetDataStruct/GoldenVectors.h"
#include "tests/LibFileCollect/CastTestSupport.h"
#include "tools/sandbox/Sandbox.h"

namespace {

const _GUID kSheet{{0xA5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}};
const _GUID kResultTest{{0xB6, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16}};

class ResultCastSandbox : public astest::StudentQuizHarness {
protected:
    void SetUp() override {
        ASSERT_TRUE(sandbox::InsidePrivateNetns())
            << "network tests run only inside a private namespace: use tools/netns";
        StudentQuizHarness::SetUp();
    }

    casttest::TempTree tree;
};

}  // namespace

TEST_F(ResultCastSandbox, ResultFilesAreStoredThenAnnouncedAndAnythingElseIsRefused) {
    sandbox::SandboxNetwork network;
    const sandbox::SandboxHost& teacherHost = network.AddHost();
    const sandbox::SandboxHost& studentHost = network.AddHost();
    g_params.dwLocalIp = studentHost.addressNetOrder;
    astest::ResultCastTeacher teacher(teacherHost);

    AnswerSheetMainWork& work = StartAnswerSheet(kSheet);
    work.SetResultCastAnnouncement(teacher.Announcement(kResultTest));
    astest::NotificationLog log(kAnswerSheetEvents);

    // Joins the result cast, casts the items at `paths` and gives the success byte the views
    // hear for each.
    const auto castItems = [&](const std::vector<std::string>& paths,
                               bool startTwice) -> std::vector<int> {
        log.heard.clear();
        {
            sandbox::ScopedHostNetns inside(studentHost);
            AnswerSheet_RecvResult();
            // A repeated start replaces the receiver; the first must not report as well.
            if (startTwice) AnswerSheet_RecvResult();
        }
        EXPECT_NE(g_pFileReceiver, nullptr);
        EXPECT_EQ(work.ResultPhase(), 1);
        EXPECT_FALSE(work.ResultFlag());
        EXPECT_EQ(AnswerSheet_GetTestGuidByte(), kResultTest);
        EXPECT_TRUE(teacher.Cast(paths, studentHost.addressNetOrder));
        const bool heard = waitFor([&] { return log.heard.size() >= paths.size(); },
                                   30);  // a broken run's bound
        teacher.Stop();
        runUntilIdle();
        std::vector<int> success;
        if (!heard || log.heard.size() != paths.size()) return success;
        for (const auto& event : log.heard) {
            EXPECT_EQ(event.name, "answersheetResultArrived");
            auto* payload = event.userInfo.begin()->second.object<AnswerSheetResultSender>();
            success.push_back(payload == nullptr ? -1 : payload->bSuccess());
        }
        return success;
    };
    const auto castResult = [&](const std::string& path, bool startTwice) -> int {
        const std::vector<int> success = castItems({path}, startTwice);
        return success.size() == 1 ? success[0] : -1;
    };

    const std::string first(golden::kResultFile.begin(), golden::kResultFile.end());
    const std::string second = first + std::string(3000, 'x');  // same name; bytes after the root
    for (const std::string& content : {first, second}) {
        SCOPED_TRACE(content.size());
        ASSERT_EQ(castResult(tree.File("teacher/result.rtsa", content).string(), content == first),
                  1);
        EXPECT_EQ(casttest::ReadAll(AnswerSheetMainWork::ResultFilePath()), content);
        CAnswerSheetTestResult result;  // what the result view does next
        EXPECT_TRUE(
            CAnswerSheetFileHelper::ReadTestInfo(result, AnswerSheetMainWork::ResultFilePath()));
    }

    // A folder is no result: refused, removed, and the stored result is left alone.
    tree.File("teacher/folder/inside.rtsa", first);
    EXPECT_EQ(castResult(tree.Path("teacher/folder").string(), false), 0);
    EXPECT_FALSE(std::filesystem::exists(CHelpFunction::GetDocumentsFolder() +
                                         AnswerSheetMainWork::kCastFolder));
    EXPECT_EQ(casttest::ReadAll(AnswerSheetMainWork::ResultFilePath()), second);

    // A refused item before the result file does not cost the student the result.
    const std::string third = first + std::string(10, 'y');
    EXPECT_EQ(castItems({tree.Path("teacher/folder").string(),
                         tree.File("teacher/late.rtsa", third).string()},
                        false),
              (std::vector<int>{0, 1}));
    EXPECT_EQ(casttest::ReadAll(AnswerSheetMainWork::ResultFilePath()), third);
}
