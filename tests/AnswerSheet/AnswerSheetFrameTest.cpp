// The student's quiz frame driven by the teacher's side: the whole quiz from start to the
// graded result and back, the seven states and the content view of each, the folders and
// caches, a garbled paper during a quiz, an unreadable result, a stored result opened again,
// and the cost time's rounding.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Library/LibAnswerSheet/AnswerSheetEntryPoints.h"
#include "Library/LibOcNetworkDataModel/EventTables.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Library/LibOcUtils/Utilities.h"
#include "Platform/UIKit/App/UIApplication.h"
#include "View/AnswerSheet/AnswerSheetFrameView.h"
#include "tests/AnswerSheet/AnswerListTestSupport.h"
#include "tests/AnswerSheet/QuizFrameSupport.h"
#include "tests/AnswerSheet/QuizPaperTestSupport.h"
#include "tests/LibAnswerSheetDataStruct/GoldenVectors.h"

namespace answersheet_frame_test {

namespace fs = std::filesystem;

using namespace quizframe_test;

// A sheet named "ab" with one choice question (index 0) on one page drawn into the folder.
CAnswerSheet PaperWithImage(const std::string& folder) {
    CAnswerSheet sheet;
    sheet.SetName("ab");
    sheet.SetQuestions(
        {std::make_shared<CChoiceQuestion>(std::make_unique<CChoiceAnswer>(), 0, 4)});
    sheet.SetPapers({quizpaper_test::WritePage(folder, 0, {600, 800})});
    return sheet;
}

std::vector<uint8_t> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

size_t FilesIn(const std::string& folder) {
    std::error_code e;
    size_t n = 0;
    for (const auto& entry : fs::directory_iterator(folder, e)) n += entry.is_regular_file();
    return n;
}

class AnswerSheetFrame : public astest::QuizTeacherFixture<uik::test::UITestCase> {
protected:
    void SetUp() override {
        QuizTeacherFixture::SetUp();
        UIApplication::sharedApplication()->resetForTesting();
        StartAnswerSheet(answerlist_test::kSheet);
        host = fnd::make<UIViewController>();
        setRoot(host.get());
        frame = fnd::make<AnswerSheetFrameView>();
        frame->initWithFrame(CGRectZero);
        host->view()->addSubview(frame.get());
    }
    void TearDown() override {
        frame->removeFromSuperview();
        frame = nullptr;
        runUntilIdle();
        UIApplication::sharedApplication()->resetForTesting();
        QuizTeacherFixture::TearDown();
    }
    void Send(int event, const std::vector<uint8_t>& bytes = {}) {
        Raise(*answerSheet, event, bytes);
    }
    void ArrivePaper(const std::vector<uint8_t>& file) {
        PlaceQuizPaper(file);
        Send(kPaperArrived, kSuccess);
    }
    // The views in the shell's content area, by what they are.
    bool Shows(UIView* view) const {
        return view && frame->shell() && view->isDescendantOfView(frame->shell());
    }
    std::string Prompt() const { return frame->promptView()->statusLabel()->text(); }
    std::string ImageFolder() const {
        return tempRoot() + "/Documents/Quiz/AnswerSheet/AnswerSheetTemp/QuizPaperImageTemp";
    }

    fnd::Ref<UIViewController> host;
    fnd::Ref<AnswerSheetFrameView> frame;
};

TEST_F(AnswerSheetFrame, WholeQuizFromStartToResultAndAgain) {
    quizpaper_test::Heard saved(AnswerSheetFrameView::kResultSaved);
    const std::string docs = tempRoot() + "/Documents";
    for (const char* folder : {"AnswerSheetTest", "Temp", "TestResult", "AnswerSheetTemp"}) {
        EXPECT_TRUE(fs::is_directory(docs + "/Quiz/AnswerSheet/" + folder)) << folder;
    }
    EXPECT_TRUE(fs::is_directory(ImageFolder()));
    EXPECT_EQ(frame->paperCacheFile(), docs + "/Quiz/AnswerSheet/ReceviedQuizPaper");
    EXPECT_EQ(frame->quizAnswersFile(), docs + "/Quiz/AnswerSheet/Answers");
    EXPECT_EQ(frame->shell(), nullptr);  // nothing shown before the first notification

    Send(kStart);
    EXPECT_EQ(frame->showState(), AnswerSheetFrameView::kReady);
    ASSERT_TRUE(frame->shell());
    EXPECT_EQ(frame->shell()->superview(), host->view());
    EXPECT_TRUE(Shows(frame->promptView()));
    EXPECT_EQ(Prompt(), oc::localizedText("IDS_ANSWERSHEET_VIEW_STUDENT_STATE_READY"));
    Send(kSetId, kStudentId);
    Send(kQuizTime, {0x3D, 0, 0, 0});
    EXPECT_EQ(frame->testTime(), 61);
    EXPECT_EQ(frame->shell()->timeLabel()->text(), "00:01:01");

    ArrivePaper(QuizFile(answerlist_test::FiveKinds(), "Fractions"));
    EXPECT_EQ(frame->showState(), AnswerSheetFrameView::kAnswering);
    EXPECT_TRUE(Shows(frame->listView()));
    EXPECT_FALSE(Shows(frame->promptView()));
    EXPECT_EQ(frame->quizPaperView(), nullptr);  // a sheet without images: the list alone
    EXPECT_EQ(frame->answerSheet().GetQuestionCount(), 5u);
    EXPECT_EQ(frame->shell()->titleLabel()->text(), "Fractions");
    EXPECT_EQ(frame->shell()->timeLabel()->text(), "00:00:00");
    EXPECT_TRUE(fs::exists(frame->paperCacheFile()));
    const auto notices = UIApplication::sharedApplication()->scheduledLocalNotifications();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0]->alertBody(), "quiz_started_notification");
    EXPECT_EQ(notices[0]->applicationIconBadgeNumber(), 1);

    frame->listView()->onChoiceCellBtnAnswerClickWithIndex(answerlist_test::kChoiceRow, 1);
    EXPECT_FALSE(Bytes(frame->quizAnswersFile()).empty());
    net.RunFor(0);
    ASSERT_EQ(AnswerPieces().size(), 1u);
    EXPECT_EQ(AnswerPieces()[0].question,
              static_cast<uint32_t>(answerlist_test::kIndexBase + answerlist_test::kChoiceRow));

    frame->onSubmitClick();
    EXPECT_EQ(frame->showState(), AnswerSheetFrameView::kSubmitting);
    EXPECT_TRUE(Shows(frame->promptView()));
    EXPECT_FALSE(Shows(frame->listView()));
    Send(kSubmited);
    EXPECT_EQ(frame->showState(), AnswerSheetFrameView::kSubmitted);
    EXPECT_EQ(Prompt(), oc::localizedText("IDS_ANSWERSHEET_VIEW_STUDENT_STATE_SUMBITED"));
    Send(kResultStart);
    EXPECT_EQ(frame->showState(), AnswerSheetFrameView::kWaitingResult);
    EXPECT_EQ(Prompt(), oc::localizedText("IDS_ANSWERSHEET_VIEW_STUDENT_WAITTING_RESULT"));

    PlaceResultFile(golden::kResultFile);
    Send(kResultArrived, kSuccess);
    EXPECT_EQ(frame->showState(), AnswerSheetFrameView::kResult);
    ASSERT_EQ(saved.infos.size(), 1u);
    const std::string relative = saved.infos[0].at("path").toString();
    EXPECT_EQ(relative.rfind("/Quiz/AnswerSheet/TestResult/", 0), 0u);
    EXPECT_EQ(fs::path(relative).extension(), ".null");
    EXPECT_EQ(Bytes(docs + relative),
              std::vector<uint8_t>(golden::kResultFile.begin(), golden::kResultFile.end()));
    EXPECT_EQ(saved.infos[0].at("name").toString(), "ab");
    EXPECT_EQ(frame->shell()->titleLabel()->text(), "ab");
    EXPECT_EQ(frame->shell()->timeLabel()->text(), "00:00:02");  // 1500 ms, rounded up
    EXPECT_FALSE(frame->shell()->scoreLabel()->isHidden());
    EXPECT_TRUE(Shows(frame->resultListView())) << "a sheet without images: the result list";
    EXPECT_FALSE(Shows(frame->promptView()));
    EXPECT_EQ(frame->quizPaperView(), nullptr);
    EXPECT_EQ(frame->resultListView()->tableView()->numberOfRowsInSection(0), 1);
    EXPECT_EQ(frame->shell()->scoreLabel()->text(),
              oc::localizedFormat("IDS_ANSWERSHEET_STUDENT_SCORE", 2));  // 2.5, truncated

    Send(kStop);
    EXPECT_EQ(frame->showState(), AnswerSheetFrameView::kClosed);
    EXPECT_EQ(frame->shell(), nullptr);
    EXPECT_EQ(frame->answerSheet().GetQuestionCount(), 0u);
    EXPECT_EQ(host->view()->subviews().size(), 1u);  // the frame view alone

    Send(kStart);
    ASSERT_TRUE(frame->shell());
    EXPECT_EQ(frame->shell()->superview(), host->view());
    EXPECT_TRUE(Shows(frame->promptView()));
    EXPECT_EQ(frame->clientID(), tagCLIENTID{});
}

TEST_F(AnswerSheetFrame, GarbledPaperKeepsTheRunningQuiz) {
    Send(kStart);
    ArrivePaper(QuizFile(answerlist_test::FiveKinds(), "Fractions"));
    frame->listView()->onChoiceCellBtnAnswerClickWithIndex(answerlist_test::kChoiceRow, 2);
    const auto cache = Bytes(frame->paperCacheFile());
    const auto answers = Bytes(frame->quizAnswersFile());
    ASSERT_FALSE(answers.empty());

    struct Case {
        const char* name;
        std::vector<uint8_t> file;
    } cases[] = {
        {"not a quiz file", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
        {"quiz header, cut stream",
         std::vector<uint8_t>(golden::kQuizFile.begin(), golden::kQuizFile.begin() + 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArrivePaper(c.file);
        EXPECT_EQ(Bytes(frame->paperCacheFile()), cache);
        EXPECT_EQ(Bytes(frame->quizAnswersFile()), answers);
        EXPECT_EQ(frame->answerSheet().GetQuestionCount(), 5u);
    }
    Send(kPaperExist);
    EXPECT_EQ(frame->showState(), AnswerSheetFrameView::kAnswering);
    EXPECT_EQ(frame->answerSheet().GetQuestionCount(), 5u);
    EXPECT_TRUE(frame->answerSheet().GetQuestion(answerlist_test::kChoiceRow)->GetAnswer());

    // A good new paper starts with no stored answers.
    ArrivePaper(QuizFile(answerlist_test::FiveKinds(), "Second"));
    EXPECT_FALSE(fs::exists(frame->quizAnswersFile()));
    EXPECT_EQ(frame->shell()->titleLabel()->text(), "Second");
}

TEST_F(AnswerSheetFrame, ImagesOfEarlierPapersAreDeleted) {
    Send(kStart);
    const std::string earlier = ImageFolder() + "/earlier";
    std::ofstream(earlier) << "old";
    ArrivePaper(QuizFile(answerlist_test::FiveKinds(), "Fractions"));
    EXPECT_FALSE(fs::exists(earlier));
    std::ofstream(earlier) << "handwriting";
    Send(kStop);
    EXPECT_EQ(FilesIn(ImageFolder()), 0u);
}

TEST_F(AnswerSheetFrame, UnreadableResultWaitsWithAnErrorAndAnnouncesNothing) {
    quizpaper_test::Heard saved(AnswerSheetFrameView::kResultSaved);
    Send(kStart);
    Send(kSetId, kStudentId);
    Send(kResultStart);
    PlaceResultFile(golden::kResultFile);
    Send(kResultArrived, kSuccess);
    ASSERT_EQ(frame->showState(), AnswerSheetFrameView::kResult);
    const std::string stored = frame->testResultFolder();
    ASSERT_EQ(FilesIn(stored), 1u);

    Send(kResultStart);
    PlaceResultFile(std::vector<uint8_t>{'R', 'T', 'S', 'A', 3, 0});
    Send(kResultArrived, kSuccess);
    EXPECT_EQ(frame->showState(), AnswerSheetFrameView::kWaitingResult);
    EXPECT_EQ(Prompt(), oc::localizedText("IDS_ANSWERSHEET_VIEW_STUDENT_RESULT_FAILED"));
    EXPECT_TRUE(Shows(frame->promptView()));
    EXPECT_EQ(frame->testResult().getAnswerSheet().GetName(), "");  // the old one is gone
    EXPECT_EQ(saved.infos.size(), 1u);
    EXPECT_EQ(FilesIn(stored), 1u);

    Send(kResultArrived, {0});  // a failed cast changes nothing
    EXPECT_EQ(frame->showState(), AnswerSheetFrameView::kWaitingResult);
}

TEST_F(AnswerSheetFrame, StoredResultOpensForThisDevice) {
    const std::string path = tempRoot() + "/stored.null";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(golden::kResultFile.data()),
               static_cast<std::streamsize>(golden::kResultFile.size()));
    NSNotificationCenter::defaultCenter().postNotificationNameObjectUserInfo(
        AnswerSheetFrameView::kResultOpen, nullptr, fnd::Dictionary{{"path", path}});
    EXPECT_EQ(frame->showState(), AnswerSheetFrameView::kResult);
    tagCLIENTID device;
    Utilities::getMacAddressSize(device.abMac.data(), 6);
    EXPECT_EQ(frame->clientID(), device);
    EXPECT_EQ(frame->shell()->titleLabel()->text(), "ab");
}

// A result whose sheet has page images shows on the paper in result mode, in place of the list.
TEST_F(AnswerSheetFrame, AResultWithImagesShowsThePaperInResultMode) {
    Send(kStart);
    Send(kSetId, kStudentId);
    Send(kResultStart);
    PlaceResultFile(ResultFile(PaperWithImage(tempRoot())));
    Send(kResultArrived, kSuccess);
    ASSERT_EQ(frame->showState(), AnswerSheetFrameView::kResult);
    ASSERT_TRUE(Shows(frame->quizPaperView()));
    EXPECT_TRUE(frame->quizPaperView()->isResult());
    EXPECT_EQ(frame->quizPaperView()->pages().size(), 1u);
    EXPECT_EQ(frame->resultListView(), nullptr);
    EXPECT_EQ(frame->shell()->scoreLabel()->text(),
              oc::localizedFormat("IDS_ANSWERSHEET_STUDENT_SCORE", 2));

    frame->onCloseClick();
    EXPECT_EQ(frame->showState(), AnswerSheetFrameView::kClosed);
    EXPECT_EQ(frame->shell(), nullptr);
    EXPECT_EQ(frame->quizPaperView(), nullptr);
}

TEST_F(AnswerSheetFrame, CostTimeRoundsUpToWholeSeconds) {
    Send(kStart);
    const struct {
        uint32_t ms;
        const char* shown;
    } cases[] = {{0, "00:00:00"},
                 {1, "00:00:01"},
                 {1000, "00:00:01"},
                 {1001, "00:00:02"},
                 {3'600'000, "01:00:00"}};
    for (const auto& c : cases) {
        frame->setCostTime(c.ms);
        EXPECT_EQ(frame->shell()->timeLabel()->text(), c.shown) << c.ms;
    }
}

TEST_F(AnswerSheetFrame, RunningQuizSnapshot) {
    Send(kStart);
    ArrivePaper(QuizFile(answerlist_test::FiveKinds(), "Fractions"));
    frame->listView()->onChoiceCellBtnAnswerClickWithIndex(answerlist_test::kChoiceRow, 1);
    runUntilIdle();
    expectSnapshot("answersheet_frame_running_quiz", frame->shell());
}

TEST_F(AnswerSheetFrame, ResultSnapshot) {
    Send(kStart);
    Send(kSetId, kStudentId);
    Send(kResultStart);
    PlaceResultFile(golden::kResultFile);
    Send(kResultArrived, kSuccess);
    ASSERT_TRUE(Shows(frame->resultListView()));
    runUntilIdle();
    expectSnapshot("answersheet_frame_result", frame->shell());
}

}  // namespace answersheet_frame_test
