// The student's quiz frame driven by the teacher's side: the whole quiz from start to the
// graded result and back, the seven states and the content view of each, the folders and
// caches, a garbled paper during a quiz, an unreadable result, a stored result opened again,
// and the cost time's rounding.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "Library/LibAnswerSheet/AnswerSheetEntryPoints.h"
#include "Library/LibAnswerSheetDataStruct/AnswerSheetFileHelper.h"
#include "Library/LibOcCustom/EventMessageView.h"
#include "Library/LibOcCustom/TopView.h"
#include "Library/LibOcNetworkDataModel/EventTables.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Library/LibOcUtils/Utilities.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/UIKit/App/UIApplication.h"
#include "View/AnswerSheet/AnswerSheetFrameView.h"
#include "View/AnswerSheet/AnswerSheetStyle.h"
#include "tests/AnswerSheet/AnswerListTestSupport.h"
#include "tests/AnswerSheet/QuizFrameSupport.h"
#include "tests/AnswerSheet/QuizPaperTestSupport.h"
#include "tests/LibAnswerSheetDataStruct/GoldenVectors.h"

namespace answersheet_frame_test {

namespace fs = std::filesystem;

using namespace quizframe_test;

const _GUID kSecondSheet{{0xC8, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}};
const _GUID kThirdSheet{{0xC9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}};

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

    // A paper of the five kinds on one page, named `name`.
    void ArrivePaperWithPage(const std::string& name) {
        ArrivePaper(QuizFile(answerlist_test::FiveKinds(), name,
                             {quizpaper_test::WritePage(tempRoot(), 0, {600, 800})}));
        ASSERT_TRUE(frame->quizPaperView());
    }
    // A tap on the question's marker, then on the choice alert's letter.
    void ChooseOnThePaper(int32_t row, int32_t letter) {
        advance(1);
        frame->quizPaperView()->markers()->tap(row);
        ASSERT_TRUE(frame->quizPaperView()->choiceAlert());
        frame->quizPaperView()->choiceAlert()->button(letter)->sendActionsForControlEvents(
            UIControlEventTouchUpInside);
        runUntilIdle();
    }
    std::vector<uint32_t> SentQuestions() {
        net.RunFor(0);
        std::vector<uint32_t> out;
        for (const AnswerPiece& piece : AnswerPieces()) out.push_back(piece.question);
        return out;
    }
    const AAnswer* AnswerAt(int32_t row) const {
        return frame->answerSheet().GetQuestion(row)->GetAnswer();
    }
    // The handwriting view opened from the list, with one stroke on its canvas.
    void DrawOnTheCanvas() {
        frame->listView()->onHandWrittingImageClickedAtWithAns(answerlist_test::kHandwritingRow,
                                                               "");
        ASSERT_TRUE(Shows(frame->handwritingView()));
        UIView* canvas = frame->handwritingView()->canvas();
        window()->layoutIfNeeded();
        advance(1);
        drag(canvas->convertPointToView({100, 100}, nullptr),
             canvas->convertPointToView({400, 300}, nullptr));
        runUntilIdle();
    }
    // The list's first blank being typed in, still the first responder.
    fnd::Ref<UITextField> TypeInTheBlank(const std::string& text) {
        window()->layoutIfNeeded();
        auto* cell = dynamic_cast<UIQuizEditCompletionCell*>(
            frame->listView()->tableView()->cellForRowAtIndexPath(
                answersheet::rowPath(answerlist_test::kCompletionRow)));
        if (!cell) return {};
        typeInto(cell->field(0), text);
        return fnd::Ref<UITextField>(cell->field(0));
    }

    // The paper's essay popup opened from its marker, with `text` typed in it.
    QuizPaperPopupEssay* TypeInTheEssayPopup(const std::string& text) {
        advance(1);
        frame->quizPaperView()->markers()->tap(answerlist_test::kEssayRow);
        QuizPaperPopupEssay* popup = frame->quizPaperView()->essayPopup();
        if (popup) popup->contentText()->setText(text);
        return popup;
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
    EXPECT_EQ(frame->shell()->timeLabel()->text(), "00:01:01") << "the limit, counted down";
    EXPECT_TRUE(fs::exists(frame->paperCacheFile()));
    const auto notices = UIApplication::sharedApplication()->scheduledLocalNotifications();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0]->alertBody(), "The quiz has started");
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
        {"more questions than a paper holds",
         QuizFile(answerlist_test::FiveKinds(CAnswerSheetStream::kMaxQuestions), "Huge")},
    };
    const std::string refused = oc::localizedFormat(
        "IDS_QUIZ_PAPER_REFUSED", static_cast<int>(CAnswerSheetStream::kMaxQuestions));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t announced = (net.RunFor(0), Announcements().size());
        ArrivePaper(c.file);
        EXPECT_EQ(Bytes(frame->paperCacheFile()), cache);
        EXPECT_EQ(Bytes(frame->quizAnswersFile()), answers);
        EXPECT_EQ(frame->answerSheet().GetQuestionCount(), 5u);
        EXPECT_NE(findByText(refused), nullptr) << "the student is told";
        net.RunFor(0);
        ASSERT_EQ(Announcements().size(), announced + 1);
        EXPECT_EQ(Announcements().back().state, CAnswerSheetClientTransaction::kPaperRefused)
            << "the teacher is told";
        advance(EventMessageView::kShownSeconds + EventMessageView::kSlideSeconds + 1);
    }
    const size_t sent = SentQuestions().size();
    frame->listView()->onChoiceCellBtnAnswerClickWithIndex(answerlist_test::kChoiceRow, 1);
    EXPECT_EQ(SentQuestions().size(), sent + 1) << "the running quiz still answers";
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

// In a window of 800 x 600 the quiz fits the window: Submit lies wholly inside it.
TEST_F(AnswerSheetFrame, InAnEightHundredBySixHundredWindowSubmitLiesInside) {
    const CGSize screen = UIScreen::mainScreen()->bounds().size;
    resizeWindow({800, 600});
    UIScreen::mainScreen()->setSize({800, 600});
    Send(kStart);
    ArrivePaper(QuizFile(answerlist_test::FiveKinds(), "Fractions"));
    runUntilIdle();
    UIView* submit = frame->shell()->button(AnswersheetView::kSubmitTag);
    ASSERT_FALSE(submit->isHidden());
    EXPECT_TRUE(CGRectContainsRect(CGRectMake(0, 0, 800, 600), frameInWindow(submit)))
        << frameInWindow(submit).origin.x << "+" << frameInWindow(submit).size.width;
    UIScreen::mainScreen()->setSize(screen);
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

// The teacher's limit counts down on the clock while the paper is answered, and stops at zero
// or at the submit; without a limit the clock stays at zero.
TEST_F(AnswerSheetFrame, TheClockCountsTheTeachersLimitDown) {
    const auto clock = [&] { return frame->shell()->timeLabel()->text(); };
    Send(kStart);
    Send(kQuizTime, {0xDC, 0x05, 0, 0});  // 25 minutes
    ArrivePaper(QuizFile(answerlist_test::FiveKinds(), "Timed"));
    EXPECT_EQ(clock(), "00:25:00");
    advance(1);
    EXPECT_EQ(clock(), "00:24:59");
    advance(25 * 60);
    EXPECT_EQ(clock(), "00:00:00");

    ArrivePaper(QuizFile(answerlist_test::FiveKinds(), "Timed again"));
    advance(60);
    EXPECT_EQ(clock(), "00:24:00");
    frame->onSubmitClick();
    advance(60);
    EXPECT_EQ(clock(), "00:24:00") << "stopped at the submit";

    Send(kStop);
    Send(kStart);
    ArrivePaper(QuizFile(answerlist_test::FiveKinds(), "Untimed"));
    advance(5);
    EXPECT_EQ(clock(), "00:00:00");
}

// The limit counts from the paper's first showing: answering shown again, the student's program
// started again on the cached paper (with or without the limit sent again) all go on from the
// time left.
TEST_F(AnswerSheetFrame, TheClockGoesOnFromTheTimeLeftWhenAnsweringIsShownAgain) {
    const auto clock = [&] { return frame->shell()->timeLabel()->text(); };
    const std::vector<uint8_t> limit{0xDC, 0x05, 0, 0};  // 25 minutes
    Send(kStart);
    Send(kQuizTime, limit);
    ArrivePaper(QuizFile(answerlist_test::FiveKinds(), "Timed"));
    advance(10 * 60);
    EXPECT_EQ(clock(), "00:15:00");
    Send(kArrived);
    EXPECT_EQ(clock(), "00:15:00") << "answering shown again";

    for (const bool limitSentAgain : {false, true}) {
        SCOPED_TRACE(limitSentAgain ? "the limit sent again" : "no limit after the start");
        // The program ends with the paper cached, and starts again a minute later.
        frame->removeFromSuperview();
        frame = nullptr;
        runUntilIdle();
        advance(60);
        frame = fnd::make<AnswerSheetFrameView>();
        frame->initWithFrame(CGRectZero);
        host->view()->addSubview(frame.get());
        Send(kStart);
        if (limitSentAgain) Send(kQuizTime, limit);
        Send(kPaperExist);
        ASSERT_EQ(frame->showState(), AnswerSheetFrameView::kAnswering);
        const std::string left = limitSentAgain ? "00:12:59" : "00:14:00";
        EXPECT_EQ(clock(), left);
        if (limitSentAgain) Send(kQuizTime, limit);
        EXPECT_EQ(clock(), left);
        advance(1);
        EXPECT_EQ(clock(), limitSentAgain ? "00:12:58" : "00:13:59");
    }
}

// The clock's file is read back like any outside input: a first showing further ahead of now
// than a clock step, or past any clock, is no record, and the cached paper counts the limit
// from now as without a file; a small step back keeps the showing.
TEST_F(AnswerSheetFrame, AClockFileShowingAPaperInTheFutureCountsFromNow) {
    const auto clock = [&] { return frame->shell()->timeLabel()->text(); };
    const std::vector<uint8_t> limit{0xDC, 0x05, 0, 0};  // 25 minutes
    Send(kStart);
    ArrivePaper(QuizFile(answerlist_test::FiveKinds(), "Timed"));
    const std::string clockFile = fs::path(frame->quizAnswersFile()).parent_path() / "Clock";
    using Ms = long long;
    constexpr Ms kMax = std::numeric_limits<Ms>::max();
    const struct {
        const char* what;
        std::string (*shownAt)(Ms nowMs);
        const char* minuteLater;
    } cases[] = {
        {"ten minutes ago", [](Ms now) { return std::to_string(now - 600'000); }, "00:14:00"},
        {"a minute ahead", [](Ms now) { return std::to_string(now + 60'000); }, "00:25:00"},
        {"past the step", [](Ms now) { return std::to_string(now + 60'001); }, "00:24:00"},
        {"a year ahead", [](Ms now) { return std::to_string(now + 31'536'000'000); }, "00:24:00"},
        {"the largest", [](Ms) { return std::to_string(kMax); }, "00:24:00"},
        {"the largest but one", [](Ms) { return std::to_string(kMax - 1); }, "00:24:00"},
        {"beyond any number", [](Ms) { return std::string("99999999999999999999"); }, "00:24:00"},
        {"no number", [](Ms) { return std::string("soon"); }, "00:24:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        frame->removeFromSuperview();
        frame = nullptr;
        runUntilIdle();
        const auto nowMs = static_cast<Ms>(fnd::Clock::current().wallNow() * 1000);
        std::ofstream(clockFile) << c.shownAt(nowMs) << " 1500\n";
        frame = fnd::make<AnswerSheetFrameView>();
        frame->initWithFrame(CGRectZero);
        host->view()->addSubview(frame.get());
        Send(kStart);
        Send(kQuizTime, limit);
        Send(kPaperExist);
        ASSERT_EQ(frame->showState(), AnswerSheetFrameView::kAnswering);
        advance(60);
        EXPECT_EQ(clock(), c.minuteLater);
    }
}

// "Submitted" names no paper: after a paper left with its submit unanswered, the next answer is
// that submit's, and only the one after it hands in the new paper. A new quiz waits for none.
TEST_F(AnswerSheetFrame, ALateSubmittedForTheOldPaperDoesNotHandInTheNewOne) {
    Send(kStart);
    ArrivePaperWithPage("First");
    frame->onSubmitClick();
    ArrivePaperWithPage("Second");
    ASSERT_EQ(frame->showState(), AnswerSheetFrameView::kAnswering);
    frame->onSubmitClick();
    Send(kSubmited);  // the first paper's, late
    EXPECT_EQ(frame->showState(), AnswerSheetFrameView::kSubmitting);
    Send(kSubmited);
    EXPECT_EQ(frame->showState(), AnswerSheetFrameView::kSubmitted);

    // An answer that never came holds up no later quiz.
    ArrivePaperWithPage("Third");
    frame->onSubmitClick();
    ArrivePaperWithPage("Fourth");
    Send(kStop);
    Send(kStart);
    ArrivePaperWithPage("Fifth");
    frame->onSubmitClick();
    Send(kSubmited);
    EXPECT_EQ(frame->showState(), AnswerSheetFrameView::kSubmitted);
}

// The teacher's commands that need no payload: "arrived" opens answering, "refresh answer"
// changes nothing, the forced submit hands in and tells the teacher, "stop result" closes.
TEST_F(AnswerSheetFrame, TheTeachersPlainCommandsDriveTheStates) {
    Send(kStart);
    ArrivePaper(QuizFile(answerlist_test::FiveKinds(), "Fractions"));
    Send(kStart);
    Send(kArrived);
    EXPECT_EQ(frame->showState(), AnswerSheetFrameView::kAnswering);
    EXPECT_TRUE(Shows(frame->listView()));
    EXPECT_EQ(frame->answerSheet().GetQuestionCount(), 5u);

    frame->listView()->onChoiceCellBtnAnswerClickWithIndex(answerlist_test::kChoiceRow, 1);
    const auto answers = Bytes(frame->quizAnswersFile());
    Send(kRefreshAnswer);
    EXPECT_EQ(frame->showState(), AnswerSheetFrameView::kAnswering);
    EXPECT_TRUE(Shows(frame->listView()));
    EXPECT_EQ(Bytes(frame->quizAnswersFile()), answers);

    Send(kSubmitCommand);
    EXPECT_EQ(frame->showState(), AnswerSheetFrameView::kSubmitting);
    EXPECT_EQ(Prompt(), oc::localizedText("IDS_ANSWERSHEET_VIEW_STUDENT_STATE_SUMBITING"));
    EXPECT_FALSE(Shows(frame->listView()));
    net.RunFor(0);
    ASSERT_FALSE(Announcements().empty());
    EXPECT_NE(Announcements().back().state, CAnswerSheetClientTransaction::kAnswering);

    Send(kStopResult);
    EXPECT_EQ(frame->showState(), AnswerSheetFrameView::kClosed);
    EXPECT_EQ(frame->shell(), nullptr);
}

// After a submit the teacher sends a new paper without stopping: taps on the new paper are
// stored, written and sent like the first paper's.
TEST_F(AnswerSheetFrame, ASecondPaperAfterASubmitIsAnsweredOnThePaper) {
    Send(kStart);
    ArrivePaperWithPage("First");
    ChooseOnThePaper(answerlist_test::kChoiceRow, 2);
    ASSERT_EQ(AnswerAt(answerlist_test::kChoiceRow)->ToChoiceAnswer()->GetChoiceIndex(),
              (std::vector<int32_t>{2}));
    frame->onSubmitClick();
    Send(kSubmited);
    const auto first = SentQuestions();
    ASSERT_EQ(first.size(), 1u);

    StartAnswerSheet(kSecondSheet);  // the teacher's next quiz
    ArrivePaperWithPage("Second");
    EXPECT_EQ(frame->showState(), AnswerSheetFrameView::kAnswering);
    EXPECT_FALSE(fs::exists(frame->quizAnswersFile()));
    ChooseOnThePaper(answerlist_test::kChoiceRow, 1);
    EXPECT_EQ(AnswerAt(answerlist_test::kChoiceRow)->ToChoiceAnswer()->GetChoiceIndex(),
              (std::vector<int32_t>{1}));
    EXPECT_FALSE(Bytes(frame->quizAnswersFile()).empty());
    EXPECT_EQ(frame->quizPaperView()->markers()->lookAt(answerlist_test::kChoiceRow)->title, "B");

    ASSERT_TRUE(TypeInTheEssayPopup("second essay"));
    frame->quizPaperView()->clickedEssayPopupButtonWith(1);
    EXPECT_EQ(AnswerAt(answerlist_test::kEssayRow)->ToEssayAnswer()->GetAnswer(), "second essay");

    CAnswerSheet stored;
    ASSERT_TRUE(CAnswerSheetFileHelper::ReadAnswerSheet(stored, frame->paperCacheFile(),
                                                        frame->quizAnswersFile(),
                                                        CAnswerSheetFileHelper::kCacheVersion));
    EXPECT_EQ(stored.GetQuestion(answerlist_test::kChoiceRow)
                  ->GetAnswer()
                  ->ToChoiceAnswer()
                  ->GetChoiceIndex(),
              (std::vector<int32_t>{1}));
    EXPECT_EQ(
        stored.GetQuestion(answerlist_test::kEssayRow)->GetAnswer()->ToEssayAnswer()->GetAnswer(),
        "second essay");
    const uint32_t base = answerlist_test::kIndexBase;
    EXPECT_EQ(SentQuestions(), (std::vector<uint32_t>{base + answerlist_test::kChoiceRow,
                                                      base + answerlist_test::kChoiceRow,
                                                      base + answerlist_test::kEssayRow}));
}

// An essay or completion popup of the old paper open when a new paper arrives: closed, its
// text neither stored in the new sheet, nor written, nor sent.
TEST_F(AnswerSheetFrame, ANewPaperClosesTheOldPapersPopupWithoutCommittingIt) {
    TopView::setSuperView(host->view());
    for (const int32_t row : {answerlist_test::kEssayRow, answerlist_test::kCompletionRow}) {
        SCOPED_TRACE(row);
        Send(kStart);
        ArrivePaperWithPage("Old");
        const size_t sentBefore = SentQuestions().size();
        advance(1);
        AnswerSheetQuizPaperView* old = frame->quizPaperView();
        old->markers()->tap(row);
        fnd::Ref<CPopupView> popup;
        if (row == answerlist_test::kEssayRow) {
            ASSERT_TRUE(old->essayPopup());
            old->essayPopup()->contentText()->setText("typed for the old paper");
            popup = fnd::Ref<CPopupView>(old->essayPopup());
        } else {
            ASSERT_TRUE(old->completionPopup());
            old->completionPopup()->setAnswer({"old", "blank"});
            popup = fnd::Ref<CPopupView>(old->completionPopup());
        }
        ASSERT_TRUE(popup->superview());

        ArrivePaperWithPage("New");
        EXPECT_FALSE(popup->superview()) << "the old popup is closed";
        EXPECT_FALSE(AnswerAt(row)->IsValid()) << "the new paper starts unanswered";
        EXPECT_FALSE(fs::exists(frame->quizAnswersFile()));
        EXPECT_EQ(SentQuestions().size(), sentBefore) << "nothing sent for the old popup";
        Send(kStop);
    }
    TopView::setSuperView(nullptr);
}

// The teacher's submit saves a drawing only while the handwriting view is open: one the
// student cancelled stays unsent.
TEST_F(AnswerSheetFrame, AForcedSubmitSendsOnlyADrawingStillOnScreen) {
    for (const bool cancelled : {true, false}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "open");
        if (!cancelled) StartAnswerSheet(kSecondSheet);  // the teacher's next quiz
        Send(kStart);
        ArrivePaper(QuizFile(answerlist_test::FiveKinds(), "Drawing"));
        const size_t sentBefore = SentQuestions().size();
        DrawOnTheCanvas();
        if (HasFatalFailure()) return;
        if (cancelled) frame->onHandWrittingCancel();

        Send(kSubmitCommand);
        EXPECT_EQ(frame->showState(), AnswerSheetFrameView::kSubmitting);
        const std::string drawn =
            AnswerAt(answerlist_test::kHandwritingRow)->ToHandWritingAnswer()->GetAnswer();
        EXPECT_EQ(drawn.empty(), cancelled);
        EXPECT_EQ(SentQuestions().size(), sentBefore + (cancelled ? 0 : 1));
        Send(kStop);
    }
}

// Whatever the student has open when the teacher moves on (a new paper, a start again, a
// stop) closes unsent: nothing of it is stored in, written for or sent as the next paper.
TEST_F(AnswerSheetFrame, NothingOpenSurvivesTheTeacherMovingOn) {
    TopView::setSuperView(host->view());
    enum Open { kDrawing, kEssayPopup, kBlank };
    enum MoveOn { kNewPaper, kRestart, kStopQuiz };
    const char* const opened[] = {"drawing", "essay popup", "blank"};
    const char* const moves[] = {"new paper", "restart", "stop"};
    for (const Open open : {kDrawing, kEssayPopup, kBlank}) {
        for (const MoveOn move : {kNewPaper, kRestart, kStopQuiz}) {
            SCOPED_TRACE(std::string(opened[open]) + " at a " + moves[move]);
            Send(kStart);
            ArrivePaperWithPage("Old");
            fnd::Ref<UITextField> blank;
            fnd::Ref<CPopupView> popup;
            if (open == kDrawing) DrawOnTheCanvas();
            if (open == kBlank) {
                blank = TypeInTheBlank("old");
                ASSERT_TRUE(blank && blank->isFirstResponder());
            }
            if (open == kEssayPopup) {
                popup = fnd::Ref<CPopupView>(TypeInTheEssayPopup("old essay"));
                ASSERT_TRUE(popup);
            }
            const size_t sentBefore = SentQuestions().size();

            if (move == kNewPaper) ArrivePaperWithPage("New");
            if (move == kRestart) Send(kStart);
            if (move == kStopQuiz) Send(kStop);
            if (move == kRestart) EXPECT_TRUE(Shows(frame->promptView()));
            UIHandWrittingDrawView* drawing = frame->handwritingView();
            EXPECT_FALSE(drawing && drawing->window()) << "the canvas is closed";
            EXPECT_FALSE(blank && blank->isFirstResponder()) << "the typing is ended";
            EXPECT_FALSE(popup && popup->superview()) << "the popup is closed";
            if (popup) popup->dismiss();
            if (move == kRestart) ArrivePaperWithPage("New");
            if (move != kStopQuiz) {
                EXPECT_FALSE(frame->shell()->button(AnswersheetView::kSubmitTag)->isHidden());
                EXPECT_TRUE(
                    frame->shell()->button(AnswersheetView::kHandWrittingDoneTag)->isHidden());
                Send(kSubmitCommand);
                for (const int32_t row :
                     {answerlist_test::kCompletionRow, answerlist_test::kEssayRow,
                      answerlist_test::kHandwritingRow}) {
                    EXPECT_FALSE(AnswerAt(row)->IsValid()) << "the new paper's row " << row;
                }
                EXPECT_FALSE(fs::exists(frame->quizAnswersFile()));
            }
            EXPECT_EQ(SentQuestions().size(), sentBefore) << "nothing of the old paper goes out";
            Send(kStop);
        }
    }
    TopView::setSuperView(nullptr);
}

// The teacher's next paper comes after the student's submit and before the teacher's answer to
// it, in a quiz of its own or in the same one: the late answer leaves the new paper being
// answered, and its answers reach the teacher.
TEST_F(AnswerSheetFrame, ANewPaperBeforeTheSubmitsAnswerIsAnsweredAndSent) {
    for (const bool sameQuiz : {false, true}) {
        SCOPED_TRACE(sameQuiz ? "in the same quiz" : "in a quiz of its own");
        if (sameQuiz) StartAnswerSheet(kThirdSheet);
        Send(kStart);
        ArrivePaperWithPage("First");
        ChooseOnThePaper(answerlist_test::kChoiceRow, 2);
        frame->onSubmitClick();
        ASSERT_EQ(frame->showState(), AnswerSheetFrameView::kSubmitting);
        const size_t firstSent = SentQuestions().size();

        if (!sameQuiz) StartAnswerSheet(kSecondSheet);
        ArrivePaperWithPage("Second");
        Send(kSubmited);  // the answer to the first paper's submit
        EXPECT_EQ(frame->showState(), AnswerSheetFrameView::kAnswering);
        EXPECT_FALSE(frame->shell()->button(AnswersheetView::kSubmitTag)->isHidden());
        ChooseOnThePaper(answerlist_test::kChoiceRow, 1);
        const auto sent = SentQuestions();
        EXPECT_EQ(
            std::vector<uint32_t>(sent.begin() + static_cast<long>(firstSent), sent.end()),
            (std::vector<uint32_t>{answerlist_test::kIndexBase + answerlist_test::kChoiceRow}));
        Send(kStop);
    }
}

}  // namespace answersheet_frame_test
