// The quiz paper in result mode: the student's answers picked out of a test result by client
// id, the total score told to the result delegate, the markers' scores and backgrounds, and a
// tap on each kind showing the correct answer only where the student's differs from it.
#include <gtest/gtest.h>

#include <filesystem>

#include "Library/LibAnswerSheetDataStruct/TrueFalseAnswer.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "View/AnswerSheet/AnswerSheetQuizPaperView.h"
#include "tests/AnswerSheet/AnswerBuilders.h"
#include "tests/AnswerSheet/QuizPaperTestSupport.h"

namespace quizpaper_result_test {

using quizpaper_test::Heard;

class RecordingResultDelegate : public NSObject, public ASResultListDelegate {
public:
    std::vector<int32_t> scores;
    void updateResultTitleScoreWith(int32_t score) override { scores.push_back(score); }
};

enum ResultRow : int32_t { kChoice, kTrueFalse, kCompletion, kEssay, kHandwriting, kChoiceRight };

constexpr tagCLIENTID kResultStudent{{1, 2, 3, 4, 5, 6}};
constexpr tagCLIENTID kResultOther{{1, 2, 3, 4, 5, 7}};
const char* const kLongCorrectEssay =
    "Because the two halves of the pie are the same size, each of them is one half of the "
    "whole, and two halves make the whole pie again, with nothing left over at all.";

using answertest::Blanks;
using answertest::Chosen;
using answertest::Text;
using answertest::TrueFalse;

class QuizPaperResult : public quizpaper_test::ResultImagesTest {
protected:
    void TearDown() override {
        if (paper) paper->removeFromSuperview();
        paper = nullptr;
        ResultImagesTest::TearDown();
    }
    // The correct answers are the questions' own; positions as on the answering paper.
    void Show() {
        const std::vector<std::string> papers{quizpaper_test::WritePage(dir, 0, {4096, 1000}),
                                              quizpaper_test::WritePage(dir, 1, {800, 200})};
        std::vector<QuestionPtr> questions;
        auto add = [&](QuestionPtr q, int16_t x, int16_t y) {
            q->m_ptPosition.x = x;
            q->m_ptPosition.y = y;
            q->m_fScore = 2;
            questions.push_back(std::move(q));
        };
        add(std::make_shared<CChoiceQuestion>(Chosen({1}), 10, 4), 400, 200);
        add(std::make_shared<CTrueFalseQuestion>(TrueFalse(CTrueFalseAnswer::AV_CORRECT), 11), 400,
            600);
        add(std::make_shared<CCompletionQuestion>(Text<CCompletionAnswer>(Blanks({"3", "4"})), 12,
                                                  2),
            400, 1100);
        add(std::make_shared<CEssayQuestion>(Text<CEssayAnswer>(kLongCorrectEssay), 13), 1200,
            1300);
        add(std::make_shared<CHandWritingQuestion>(Text<CHandWritingAnswer>(teacherImage), 14),
            1400, 200);
        add(std::make_shared<CChoiceQuestion>(Chosen({0}), 15, 2), 1400, 600);
        CAnswerSheet sheet;
        sheet.SetPapers(papers);
        sheet.SetQuestions(questions);

        std::vector<StudentAnswerPtr> answers;
        auto answer = [&](const tagCLIENTID& who, int32_t index, std::unique_ptr<AAnswer> a,
                          float score) {
            auto s = std::make_shared<CStudentAnswer>();
            s->SetStudentInfo("Ada", who);
            s->SetQuestionIndex(index);
            s->SetAnswer(std::move(a));
            s->SetScore(score);
            answers.push_back(s);
        };
        answer(kResultStudent, 10, Chosen({2}), 0);
        answer(kResultOther, 10, Chosen({1}), 100);
        answer(kResultStudent, 11, TrueFalse(CTrueFalseAnswer::AV_CORRECT), 2);
        answer(kResultStudent, 12, Text<CCompletionAnswer>(Blanks({"3", ""})), 1);
        answer(kResultStudent, 13, Text<CEssayAnswer>("Halves"), 0.5f);
        answer(kResultStudent, 14, Text<CHandWritingAnswer>(studentImage),
               3);  // above full marks
        answer(kResultStudent, 15, Chosen({0}), -1);
        CAnswerSheetTestResult result;
        result.setAnswerSheet(sheet);
        result.setStudentAnswers(answers);

        paper = fnd::make<AnswerSheetQuizPaperView>();
        paper->initWithFrame({{0, 0}, {1024, 700}});
        paper->setAsResultListDelegate(scores.get());
        root->view()->addSubview(paper.get());
        paper->setTestResultAndClientID(&result, kResultStudent);
        window()->layoutIfNeeded();
        quizpaper_test::WaitForPages();
        runUntilIdle();
    }
    void TapMarker(ResultRow row) {
        advance(1);
        paper->markers()->tap(row);
        runUntilIdle();
        window()->layoutIfNeeded();
    }
    static bool Named(const UIImage* image, const char* name) {
        auto named = UIImage::imageNamed(name);
        return image && named && image->CGImage() == named->CGImage();
    }

    fnd::Ref<RecordingResultDelegate> scores = fnd::make<RecordingResultDelegate>();
    fnd::Ref<AnswerSheetQuizPaperView> paper;
};

TEST_F(QuizPaperResult, OnlyThisStudentsAnswersCountAndMarkTheMarkers) {
    Show();
    ASSERT_TRUE(paper->isResult());
    EXPECT_EQ(scores->scores, (std::vector<int32_t>{6})) << "2 + 1 + 0.5 + 3, negatives left out";
    EXPECT_EQ(paper->scrollView()->zoomScale(), 1) << "no fit zoom in result mode";
    struct Case {
        ResultRow row;
        const char* score;
        const char* background;
        std::string title;  // the student's answer on the question button
    } cases[] = {
        {kChoice, "0", "ques_score_style_wrong.png", "C"},
        {kTrueFalse, "2", "ques_score_style.png", ""},
        {kCompletion, "1", "ques_score_style_halfright.png", "3,_"},
        {kEssay, "0", "ques_score_style_halfright.png", "Halves"},
        {kHandwriting, "3", "ques_score_style.png", ""},
        {kChoiceRight, "0", "ques_score_style_wrong.png", "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const QuizPaperMarker::Look* look = paper->markers()->lookAt(c.row);
        ASSERT_NE(look, nullptr);
        EXPECT_EQ(look->scoreTitle, c.score);
        EXPECT_TRUE(Named(look->scoreBackground.get(), c.background));
        EXPECT_EQ(look->title, c.title);
    }
    EXPECT_TRUE(Named(paper->markers()->lookAt(kTrueFalse)->image.get(), "rightsymbol_checked"));
    EXPECT_EQ(paper->getChoiceAnsAt(kChoice), (std::vector<int32_t>{2}));
    EXPECT_EQ(paper->getCompletionAnsAt(kCompletion), (std::vector<std::string>{"3", ""}));
}

TEST_F(QuizPaperResult, ATapShowsTheCorrectAnswerOnlyWhereTheStudentsDiffers) {
    Show();
    Heard clicked("quesViewClicked");
    TapMarker(kChoiceRight);
    EXPECT_EQ(paper->choiceAlert(), nullptr) << "answered right";
    TapMarker(kTrueFalse);
    EXPECT_EQ(paper->trueFalseAlert(), nullptr) << "answered right";

    TapMarker(kChoice);
    ASSERT_NE(paper->choiceAlert(), nullptr);
    EXPECT_TRUE(paper->choiceAlert()->button(1)->isSelected()) << "the correct B";
    EXPECT_FALSE(paper->choiceAlert()->button(2)->isSelected());
    EXPECT_EQ(paper->choiceAlert()->frame(), (CGRect{{200, 130}, {68 * 4 + 4, 72}}));
    Heard pressed("alertChoiceClicked");
    tap(paper->choiceAlert()->button(3));
    EXPECT_TRUE(pressed.infos.empty()) << "a correct answer takes no presses";
    advance(10.5);
    EXPECT_EQ(paper->choiceAlert(), nullptr) << "the timer closes it";

    TapMarker(kCompletion);
    QuizPaperAlertCompletionResult* blanks = paper->completionResult();
    ASSERT_NE(blanks, nullptr);
    ASSERT_EQ(blanks->blankCount(), 2);
    EXPECT_EQ(blanks->studentLabels()[1]->text(), QuizPaperAlertCompletionResult::kMissing);
    EXPECT_EQ(blanks->correctLabels()[1]->text(), "4");
    EXPECT_EQ(blanks->frame().origin, (CGPoint{200, 610}));
    EXPECT_EQ(blanks->frame().size.width, 200);
    EXPECT_GT(blanks->frame().size.height, 30) << "one line and a gap per blank";
    for (const auto& row : blanks->rows())
        EXPECT_GE(row->frame().size.height, 18) << "no row squeezed away";

    TapMarker(kEssay);
    EXPECT_EQ(paper->completionResult(), nullptr) << "one bubble at a time";
    QuizPaperAlertEssayResult* essay = paper->essayResult();
    ASSERT_NE(essay, nullptr);
    EXPECT_EQ(essay->studentLabel()->text(), "Halves");
    EXPECT_EQ(essay->correctLabel()->text(), kLongCorrectEssay);
    const CGRect f = essay->frame();
    EXPECT_EQ(f.size.width, 612) << "two 300-point columns and the margins";
    EXPECT_EQ(CGRectGetMaxX(f), 1024) << "moved left inside the paper";
    EXPECT_EQ(CGRectGetMaxY(f), 700) << "moved up inside the paper";

    TapMarker(kHandwriting);
    EXPECT_EQ(paper->essayResult(), nullptr);
    QuizPaperPopupHandwritting* viewer = paper->handwritingViewer();
    ASSERT_NE(viewer, nullptr);
    ASSERT_NE(viewer->studentImage(), nullptr);
    ASSERT_NE(viewer->teacherImage(), nullptr);
    EXPECT_EQ(viewer->imageView()->image(), viewer->studentImage());
    tap(viewer->rightButton());
    EXPECT_EQ(viewer->imageView()->image(), viewer->teacherImage());
    tap(buttonTitled(oc::localizedText("btn_close")));
    runUntilIdle();
    EXPECT_EQ(viewer->superview(), nullptr);
    EXPECT_TRUE(clicked.infos.empty()) << "nothing is announced in result mode";
}

TEST_F(QuizPaperResult, WithoutAResultOnlyTheClientIsCleared) {
    paper = fnd::make<AnswerSheetQuizPaperView>();
    paper->initWithFrame({{0, 0}, {1024, 700}});
    paper->setAsResultListDelegate(scores.get());
    paper->setTestResultAndClientID(nullptr, kResultStudent);
    EXPECT_FALSE(paper->isResult());
    EXPECT_TRUE(scores->scores.empty());
    EXPECT_EQ(paper->markers(), nullptr);
}

TEST_F(QuizPaperResult, Snapshot) {
    Show();
    TapMarker(kCompletion);
    expectSnapshot("quiz_paper_result", paper.get());
}

}  // namespace quizpaper_result_test
