// The quiz frame end to end between sandbox hosts: the student's work and transaction on one
// host with a real communication layer, the teacher on another. A choice tapped in the list and
// a drawing confirmed in the handwriting view leave as ASFR datagrams that the teacher's peer
// reads with its own reader of the wire layout; the submission is announced; the graded result
// comes back by the teacher's file cast, and the frame shows it in the result list.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>

#include "Library/LibAnswerSheet/StudentStartParams.h"
#include "Library/LibAnswerSheetDataStruct/Answer.h"
#include "Library/LibAnswerSheetDataStruct/Question.h"
#include "Library/LibBaseTrans/AnswerSheetClientTransaction.h"
#include "Library/LibCommChannel/CommunicationLayer.h"
#include "Library/LibCommChannel/EventManager.h"
#include "Library/LibFileCollect/FileReceiver.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/UIKit/App/UIApplication.h"
#include "View/AnswerSheet/AnswerSheetFrameView.h"
#include "View/AnswerSheet/UIQuizEditChoiceCell.h"
#include "tests/AnswerSheet/AnswerListTestSupport.h"
#include "tests/AnswerSheet/QuizFrameSupport.h"
#include "tests/AnswerSheet/SandboxTeacherPeer.h"
#include "tests/LibAnswerSheet/ResultCastTeacher.h"

namespace quizframe_sandbox_test {

using namespace quizframe_test;

constexpr uint16_t kPort = 4733;
constexpr uint32_t kSubmittingOnTheWire = 3;
const _GUID kResultTest{{0xB7, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16}};
enum Row : int32_t { kChoiceRow, kHandwritingRow };  // question index = row

std::vector<QuestionPtr> Questions() {
    return {std::make_shared<CChoiceQuestion>(std::make_unique<CChoiceAnswer>(), kChoiceRow, 4),
            std::make_shared<CHandWritingQuestion>(std::make_unique<CHandWritingAnswer>(),
                                                   kHandwritingRow)};
}

class QuizFrameSandbox : public astest::QuizTeacherFixture<uik::test::UITestCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(sandbox::InsidePrivateNetns())
            << "network tests run only inside a private namespace: use tools/netns";
        QuizTeacherFixture::SetUp();
        UIApplication::sharedApplication()->resetForTesting();
        network = std::make_unique<sandbox::SandboxNetwork>();
        teacherHost = &network->AddHost();
        studentHost = &network->AddHost();
        teacher = std::make_unique<answersheet_sandbox::SandboxTeacherPeer>(*teacherHost, kPort,
                                                                            kSheetValue);
        caster = std::make_unique<astest::ResultCastTeacher>(*teacherHost);
        StartStudent();

        host = fnd::make<UIViewController>();
        setRoot(host.get());
        frame = fnd::make<AnswerSheetFrameView>();
        frame->initWithFrame(CGRectZero);
        host->view()->addSubview(frame.get());
    }
    void TearDown() override {
        if (frame) frame->removeFromSuperview();
        frame = nullptr;
        runUntilIdle();
        g_pAnswerSheetMainWork = nullptr;
        answerSheet.reset();
        answerTransaction.Reset();
        if (layer) layer->Shutdown();
        layer.Reset();
        caster.reset();
        teacher.reset();
        network.reset();
        UIApplication::sharedApplication()->resetForTesting();
        QuizTeacherFixture::TearDown();
    }

    // The student's work with its transaction on a real layer of the student's host, told of
    // the teacher's result cast.
    void StartStudent() {
        events = RefPtr<IEventItemManager>::Adopt(CreateEventManager(1 << 20));
        {
            sandbox::ScopedHostNetns inside(*studentHost);
            layer = RefPtr<ICommunicationLayer>::Adopt(CreateCommunicationLayer(events.Get()));
            ASSERT_EQ(
                layer->Startup(studentHost->addressNetOrder, inet_addr("224.50.50.44"), kPort), 1);
            answerTransaction = RefPtr<CAnswerSheetClientTransaction>::Adopt(
                new CAnswerSheetClientTransaction(layer.Get(), &answerlist_test::kSheet,
                                                  teacherHost->addressNetOrder, kSheetValue));
            ASSERT_TRUE(answerTransaction->AddToTransactionManager());
        }
        answerSheet = std::make_unique<AnswerSheetMainWork>();
        answerSheet->SetAnswerTransaction(answerTransaction);
        answerSheet->SetResultCastAnnouncement(caster->Announcement(kResultTest));
        g_pAnswerSheetMainWork = answerSheet.get();
        g_params.dwLocalIp = studentHost->addressNetOrder;
    }
    void Send(int event, const std::vector<uint8_t>& bytes = {}) {
        Raise(*answerSheet, event, bytes);
    }
    bool Shows(UIView* view) const {
        return view && frame->shell() && view->isDescendantOfView(frame->shell());
    }
    const AAnswer* AnswerAt(Row row) const {
        return frame->answerSheet().GetQuestion(row)->GetAnswer();
    }

    std::unique_ptr<sandbox::SandboxNetwork> network;
    const sandbox::SandboxHost* teacherHost = nullptr;
    const sandbox::SandboxHost* studentHost = nullptr;
    std::unique_ptr<answersheet_sandbox::SandboxTeacherPeer> teacher;
    std::unique_ptr<astest::ResultCastTeacher> caster;
    RefPtr<IEventItemManager> events;
    RefPtr<ICommunicationLayer> layer;
    fnd::Ref<UIViewController> host;
    fnd::Ref<AnswerSheetFrameView> frame;
};

TEST_F(QuizFrameSandbox, AnswersReachTheTeacherAndTheCastResultShows) {
    Send(kStart);
    Send(kSetId, kStudentId);
    PlaceQuizPaper(QuizFile(Questions(), "Fractions"));
    Send(kPaperArrived, kSuccess);
    ASSERT_EQ(frame->showState(), AnswerSheetFrameView::kAnswering);

    // A choice tapped in the list.
    auto* choice =
        dynamic_cast<UIQuizEditChoiceCell*>(frame->listView()->tableView()->cellForRowAtIndexPath(
            NSIndexPath::indexPathForRowInSection(kChoiceRow, 0)));
    ASSERT_NE(choice, nullptr);
    tap(choice->choiceButton(1));
    ASSERT_TRUE(AnswerAt(kChoiceRow));
    std::optional<answersheet_sandbox::ArrivedPiece> got = teacher->NextAnswer(kChoiceRow);
    ASSERT_TRUE(got) << "the choice never reached the teacher's host";
    EXPECT_EQ(got->piece, answerlist_test::Encoded(kChoiceRow, *AnswerAt(kChoiceRow)));
    EXPECT_EQ(got->answerLength, got->piece.size());

    // A drawing confirmed in the handwriting view the list opened.
    frame->listView()->onHandWrittingImageClickedAtWithAns(kHandwritingRow, "");
    ASSERT_TRUE(Shows(frame->handwritingView()));
    UIView* canvas = frame->handwritingView()->canvas();
    advance(1);
    drag(canvas->convertPointToView({100, 100}, nullptr),
         canvas->convertPointToView({400, 300}, nullptr));
    runUntilIdle();
    frame->onHandWrittingDone();
    EXPECT_FALSE(Shows(frame->handwritingView()));
    ASSERT_TRUE(AnswerAt(kHandwritingRow));
    const std::string drawing = AnswerAt(kHandwritingRow)->ToHandWritingAnswer()->GetAnswer();
    EXPECT_TRUE(UIImage::imageWithContentsOfFile(drawing)) << drawing;
    const std::vector<uint8_t> whole =
        answerlist_test::Encoded(kHandwritingRow, *AnswerAt(kHandwritingRow));
    ASSERT_GT(whole.size(), CAnswerSheetClientTransaction::kPieceBytes);
    got = teacher->NextAnswer(kHandwritingRow);
    ASSERT_TRUE(got) << "the drawing never reached the teacher's host";
    EXPECT_EQ(got->answerLength, whole.size());
    EXPECT_EQ(got->pieceCount, (whole.size() - 1) / CAnswerSheetClientTransaction::kPieceBytes + 1);
    EXPECT_EQ(got->pieceIndex, 0u);
    EXPECT_EQ(got->piece,
              std::vector<uint8_t>(whole.begin(),
                                   whole.begin() + CAnswerSheetClientTransaction::kPieceBytes));

    // Submitted: the teacher hears the state; no acknowledgements, so the teacher's side says
    // when the submission is done.
    frame->onSubmitClick();
    EXPECT_EQ(frame->showState(), AnswerSheetFrameView::kSubmitting);
    EXPECT_TRUE(teacher->AwaitAnnouncedState(kSubmittingOnTheWire));
    Send(kSubmited);
    EXPECT_EQ(frame->showState(), AnswerSheetFrameView::kSubmitted);

    // The frame joins the teacher's result cast from the student's host.
    {
        sandbox::ScopedHostNetns inside(*studentHost);
        Send(kResultStart);
    }
    ASSERT_EQ(frame->showState(), AnswerSheetFrameView::kWaitingResult);
    ASSERT_NE(g_pFileReceiver, nullptr);
    CAnswerSheet graded;
    graded.SetName("Fractions");
    graded.SetQuestions(Questions());
    const std::vector<uint8_t> result = ResultFile(graded);
    ASSERT_FALSE(result.empty());
    const std::string resultPath = tempRoot() + "/result.rtsa";
    std::ofstream(resultPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(result.data()),
               static_cast<std::streamsize>(result.size()));
    ASSERT_TRUE(caster->Cast({resultPath}, studentHost->addressNetOrder));
    const bool shown = waitFor([&] { return frame->showState() == AnswerSheetFrameView::kResult; },
                               30);  // a broken run's bound
    caster->Stop();
    ASSERT_TRUE(shown) << "the cast result never showed; state " << frame->showState();
    EXPECT_TRUE(Shows(frame->resultListView()));
    EXPECT_EQ(frame->resultListView()->tableView()->numberOfRowsInSection(0), 2);
    EXPECT_EQ(frame->shell()->titleLabel()->text(), "Fractions");
    EXPECT_EQ(frame->shell()->scoreLabel()->text(),
              oc::localizedFormat("IDS_ANSWERSHEET_STUDENT_SCORE", 2));  // 2.5, truncated
}

}  // namespace quizframe_sandbox_test
