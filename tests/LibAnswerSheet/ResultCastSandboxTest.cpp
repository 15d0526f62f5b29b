// The result cast end to end in the network sandbox: the teacher's file sender on one host
// casts a graded result to the student's host, where the answer-sheet work joined the cast;
// the views hear "answersheetResultArrived" once the file is stored where they read it.
#include <gtest/gtest.h>

#include <memory>

#include "Library/LibAnswerSheet/StudentStartParams.h"
#include "Library/LibAnswerSheetDataStruct/AnswerSheetFileHelper.h"
#include "Library/LibFileCollect/FileReceiver.h"
#include "Library/LibFileCollect/FileSender.h"
#include "Library/LibOcNetworkDataModel/EventTables.h"
#include "Library/LibOcNetworkDataModel/StudentFileParams.h"
#include "tests/LibAnswerSheet/StudentQuizHarness.h"
#include "tests/LibAnswerSheetDataStruct/GoldenVectors.h"
#include "tests/LibFileCollect/CastTestSupport.h"
#include "tools/sandbox/Sandbox.h"

namespace {

const _GUID kSheet{{0xA5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}};
const _GUID kResultTest{{0xB6, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16}};
constexpr int kChannel = 3;
// The student's window is fixed at 16 s and the multicast layer keeps a window's bytes per
// party: a low rate keeps that small (units of 1,024 bit/s).
constexpr uint16_t kRate = 2048;
constexpr uint16_t kPacketSize = 1440;

class ResultCastSandbox : public astest::StudentQuizHarness {
protected:
    void SetUp() override {
        ASSERT_TRUE(sandbox::InsidePrivateNetns())
            << "network tests run only inside a private namespace: use tools/netns";
        StudentQuizHarness::SetUp();
    }

    // Casts one file from the teacher's host to the student's and stops when it is done.
    void CastFrom(const sandbox::SandboxHost& host, const tagCASTGROUPBLOCK& group,
                  const std::string& path, uint32_t member) {
        items.paths = {path};
        items.next = 0;
        CASTPROPARAMS params;
        ApplyCastGroupBlock(params, group);
        params.dwLocalIp = host.addressNetOrder;
        params.pfnGetAddFile = &casttest::ItemList::Get;
        params.pGetAddFileContext = &items;
        params.pEventSink = &teacherSink;
        params.nMessageId = 100;
        std::strcpy(params.szSaveFolder, "<FOLDER_USER>\\");
        sandbox::ScopedHostNetns inside(host);
        sender = std::make_unique<CFileSender>();
        ASSERT_EQ(sender->Start(params, &member, 1), 1);
    }

    casttest::TempTree tree;
    casttest::ItemList items;
    casttest::RecordingSink teacherSink;
    std::unique_ptr<CFileSender> sender;
};

}  // namespace

TEST_F(ResultCastSandbox, ResultsAreStoredThenAnnouncedEachTime) {
    sandbox::SandboxNetwork network;
    const sandbox::SandboxHost& teacherHost = network.AddHost();
    const sandbox::SandboxHost& studentHost = network.AddHost();
    g_params.dwLocalIp = studentHost.addressNetOrder;
    tagCASTGROUPBLOCK group = MakeCastGroupBlock(teacherHost.addressNetOrder, kChannel, false);
    group.nBitRate = kRate;
    group.nPacketSize = kPacketSize;

    AnswerSheetMainWork& work = StartAnswerSheet(kSheet);
    tagRESULTCASTANNOUNCEMENT announcement;
    announcement.dwControlIp = group.dwControlIp;
    announcement.wControlPort = group.wControlPort;
    announcement.dwDataIp = group.dwDataIp;
    announcement.wDataPort = group.wDataPort;
    announcement.wTransferA = kRate;
    announcement.wTransferB = kPacketSize;
    announcement.dwResultAnnounced = 1;
    announcement.guidResultTest = kResultTest;
    work.SetResultCastAnnouncement(announcement);
    astest::NotificationLog log(kAnswerSheetEvents);

    const std::string first(golden::kResultFile.begin(), golden::kResultFile.end());
    const std::string second = first + std::string(3000, 'x');  // same name; bytes after the root
    for (const std::string& content : {first, second}) {
        SCOPED_TRACE(content.size());
        log.heard.clear();
        {
            sandbox::ScopedHostNetns inside(studentHost);
            AnswerSheet_RecvResult();
            // A repeated start replaces the receiver; the first must not report as well.
            if (content == first) AnswerSheet_RecvResult();
        }
        ASSERT_NE(g_pFileReceiver, nullptr);
        EXPECT_EQ(work.ResultPhase(), 1);
        EXPECT_EQ(AnswerSheet_GetTestGuidByte(), kResultTest);

        CastFrom(teacherHost, group, tree.File("teacher/result.rtsa", content).string(),
                 studentHost.addressNetOrder);
        ASSERT_TRUE(waitFor([&] { return !log.heard.empty(); }, 30));  // a broken run's bound
        sender->Stop();
        runUntilIdle();
        ASSERT_EQ(log.heard.size(), 1u);
        EXPECT_EQ(log.heard[0].name, "answersheetResultArrived");
        auto* payload = log.heard[0].userInfo.begin()->second.object<AnswerSheetResultSender>();
        ASSERT_NE(payload, nullptr);
        EXPECT_TRUE(payload->bSuccess());
        EXPECT_EQ(casttest::ReadAll(AnswerSheetMainWork::ResultFilePath()), content);
        CAnswerSheetTestResult result;  // what the result view does next
        EXPECT_TRUE(
            CAnswerSheetFileHelper::ReadTestInfo(result, AnswerSheetMainWork::ResultFilePath()));
    }
}
