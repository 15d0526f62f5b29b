// The answer list end to end: the student's work and transaction on one sandbox host with a
// real communication layer, a teacher's peer on another that reads the ASAN and ASFR datagrams
// with its own reader of the wire layout. Edits made in the list arrive with the right
// question, declared length and bytes.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <optional>

#include "Library/LibAnswerSheet/AnswerSheetEntryPoints.h"
#include "Library/LibAnswerSheetDataStruct/AnswerSheetStream.h"
#include "Library/LibAnswerSheetDataStruct/HelpFunction.h"
#include "Library/LibAnswerSheetDataStruct/TrueFalseAnswer.h"
#include "Library/LibBaseTrans/AnswerSheetClientTransaction.h"
#include "Library/LibCommChannel/CommunicationLayer.h"
#include "Library/LibCommChannel/EventManager.h"
#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/AnswerSheet/AnswersheetListView.h"
#include "tests/AnswerSheet/AnswerListTestSupport.h"
#include "tests/AnswerSheet/SandboxTeacherPeer.h"
#include "tools/sandbox/Sandbox.h"

namespace {

constexpr uint16_t kPort = 4731;
constexpr uint32_t kSheetValue = 91;
const _GUID kSheetId{{0xE1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}};

using answersheet_sandbox::ArrivedPiece;

class AnswerListSandbox : public uik::test::UITestCase {
protected:
    void SetUp() override {
        ASSERT_TRUE(sandbox::InsidePrivateNetns())
            << "network tests run only inside a private namespace: use tools/netns";
        UITestCase::SetUp();
        CHelpFunction::SetDocumentsFolder(tempRoot() + "/Documents");
    }
    void TearDown() override {
        g_pAnswerSheetMainWork = nullptr;
        CHelpFunction::SetDocumentsFolder("");
        UITestCase::TearDown();
    }
};

TEST_F(AnswerListSandbox, EditsInTheListReachTheTeachersHost) {
    sandbox::SandboxNetwork network;
    const sandbox::SandboxHost& teacherHost = network.AddHost();
    const sandbox::SandboxHost& studentHost = network.AddHost();
    answersheet_sandbox::SandboxTeacherPeer teacher(teacherHost, kPort, kSheetValue);

    auto events = RefPtr<IEventItemManager>::Adopt(CreateEventManager(1 << 20));
    RefPtr<ICommunicationLayer> layer;
    RefPtr<CAnswerSheetClientTransaction> transaction;
    AnswerSheetMainWork work;
    {
        sandbox::ScopedHostNetns inside(studentHost);
        layer = RefPtr<ICommunicationLayer>::Adopt(CreateCommunicationLayer(events.Get()));
        ASSERT_EQ(layer->Startup(studentHost.addressNetOrder, inet_addr("224.50.50.43"), kPort), 1);
        transaction =
            RefPtr<CAnswerSheetClientTransaction>::Adopt(new CAnswerSheetClientTransaction(
                layer.Get(), &kSheetId, teacherHost.addressNetOrder, kSheetValue));
        ASSERT_TRUE(transaction->AddToTransactionManager());
    }
    work.SetAnswerTransaction(transaction);
    g_pAnswerSheetMainWork = &work;

    CAnswerSheet sheet;
    sheet.SetQuestions({std::make_shared<CChoiceQuestion>(std::make_unique<CChoiceAnswer>(), 7, 4),
                        std::make_shared<CEssayQuestion>(std::make_unique<CEssayAnswer>(), 8)});
    auto list = fnd::make<AnswersheetListView>();
    list->initWithFrame(window()->bounds());
    window()->addSubview(list.get());
    list->setAnswerSheetAndAnswerPath(&sheet, tempRoot() + "/Documents/answers");
    runUntilIdle();

    auto* choice = dynamic_cast<UIQuizEditChoiceCell*>(
        list->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRowInSection(0, 0)));
    ASSERT_NE(choice, nullptr);
    tap(choice->choiceButton(3));
    CChoiceAnswer expectedChoice;
    expectedChoice.SetChoiceIndex({3});
    std::optional<ArrivedPiece> got = teacher.NextAnswer();
    ASSERT_TRUE(got) << "no answer reached the teacher's host";
    EXPECT_EQ(got->question, 7u);
    EXPECT_EQ(got->piece, answerlist_test::Encoded(7, expectedChoice));
    EXPECT_EQ(got->answerLength, got->piece.size());

    const std::string essay(600, 'z');  // 1,200 bytes of UTF-16: more than one piece
    NSNotificationCenter::defaultCenter().postNotificationNameObjectUserInfo(
        "alertEssayEdit", nullptr, {{"text", essay}, {"index", 1}});
    CEssayAnswer expectedEssay;
    expectedEssay.SetAnswer(essay);
    const std::vector<uint8_t> whole = answerlist_test::Encoded(8, expectedEssay);
    got = teacher.NextAnswer();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->question, 8u);
    EXPECT_EQ(got->answerLength, whole.size());
    EXPECT_EQ(got->pieceIndex, 0u);
    EXPECT_EQ(got->piece, std::vector<uint8_t>(whole.begin(), whole.begin() + 1024));

    list->dismiss();
    g_pAnswerSheetMainWork = nullptr;
    work.SetAnswerTransaction(RefPtr<CAnswerSheetClientTransaction>());
    transaction.Reset();
    layer->Shutdown();
}

}  // namespace
