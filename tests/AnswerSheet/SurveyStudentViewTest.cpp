// The survey view driven by the survey work's events: the three kinds of question with and
// without a picture, the selection rules, the countdown on the virtual clock, the confirmed
// submit, the stop with its result and correct marks, vote and scored surveys, and the result
// icon while the content is touched. The recording callback is the link to the teacher: every
// answer record is checked there, byte for byte.
#include <gtest/gtest.h>

#include "tests/AnswerSheet/SurveyViewFixture.h"

namespace {

using namespace surveytest;

const std::vector<uint8_t> kAnswered{0x0A, 0, 0, 0};

}  // namespace

TEST_F(SurveyViewTest, ShowsTheQuestionAndItsChoices) {
    EXPECT_TRUE(view->submitButton()->isHidden()) << "idle: the top bar's title only";
    EXPECT_TRUE(view->clockIcon()->isHidden());
    Show(Survey{});
    EXPECT_FALSE(view->submitButton()->isHidden());
    EXPECT_FALSE(view->timeLeftLabel()->isHidden());
    EXPECT_EQ(view->titleLabel()->text(), "Which planet is closest to the sun?");
    ASSERT_EQ(view->choiceItems().size(), 4u);
    EXPECT_EQ(Item(0)->title(), "A. Mercury");
    EXPECT_EQ(Item(3)->title(), "D. Mars");
    EXPECT_EQ(view->questionImageView(), nullptr);

    // The items stack 10 apart below the line, 12 from the left and 60 from the right; the
    // scrollable height ends at the last one.
    const CGFloat width = view->scrollView()->bounds().size.width;
    const CGRect first = Item(0)->frame(), last = Item(3)->frame();
    EXPECT_EQ(first.origin.x, 12);
    EXPECT_EQ(first.size.width, width - 72);
    EXPECT_EQ(Item(1)->frame().origin.y, CGRectGetMaxY(first) + 10);
    EXPECT_EQ(first.size.height, 60);
    EXPECT_EQ(view->scrollView()->contentSize().height, CGRectGetMaxY(last));

    // A true/false survey replaces the content with its two items.
    RaiseStart(Survey{.type = kTrueFalse, .question = u"The sun is a star.", .choices = {}});
    ASSERT_EQ(view->choiceItems().size(), 2u);
    EXPECT_EQ(Item(0)->title(), "True");
    EXPECT_EQ(Item(1)->title(), "False");
    EXPECT_LT(view->scrollView()->contentSize().height, CGRectGetMaxY(last));
}

TEST_F(SurveyViewTest, APictureSitsRightOfTheQuestionFrame) {
    Show(Survey{.picture = PicturePng(64, 48)});
    BaseImageView* picture = view->questionImageView();
    ASSERT_NE(picture, nullptr);
    const CGRect at = picture->frame();
    const CGFloat width = view->scrollView()->bounds().size.width;
    EXPECT_EQ(at.size.width, 320);
    EXPECT_EQ(at.size.height, 240);
    EXPECT_EQ(CGRectGetMaxX(at), width - 60);
    EXPECT_GE(at.origin.y, 30) << "the picture stays inside the content";
    const CGRect question = view->titleLabel()->frame();
    EXPECT_EQ(CGRectGetMaxX(question) + 10 + 20, at.origin.x);
    EXPECT_EQ(question.origin.x, 60 + 10);

    // A picture that does not decode shows none.
    RaiseStart(Survey{.picture = {1, 2, 3, 4}});
    EXPECT_EQ(view->questionImageView(), nullptr);
}

TEST_F(SurveyViewTest, LongTextsGrowTheirFramesInsteadOfBeingCut) {
    const std::u16string longText(400, u'w');
    std::u16string words;
    for (int i = 0; i < 80; ++i) words += u"planet ";
    Show(Survey{.question = words, .choices = {words, u"Venus"}});
    EXPECT_GT(view->titleLabel()->frame().size.height, 100);
    EXPECT_GT(Item(0)->frame().size.height, 60);
    EXPECT_EQ(Item(1)->frame().size.height, 60);
    EXPECT_EQ(view->scrollView()->contentSize().height, CGRectGetMaxY(Item(1)->frame()));
}

TEST_F(SurveyViewTest, SelectionRulesAndAnswerValues) {
    struct Row {
        const char* label;
        SurveyType type;
        std::vector<size_t> taps;
        std::vector<bool> selected;
        int32_t answer;
    };
    const Row rows[] = {
        {"single: B after A", kSingle, {0, 1}, {false, true, false, false}, 2},
        {"single: B again keeps B", kSingle, {0, 1, 1}, {false, true, false, false}, 2},
        {"true/false: true again keeps it", kTrueFalse, {0, 0}, {true, false}, 0},
        {"multiple: A and C", kMultiple, {0, 2}, {true, false, true, false}, 5},
        {"multiple: C toggled off", kMultiple, {0, 2, 2}, {true, false, false, false}, 1},
        {"true/false: nothing", kTrueFalse, {}, {false, false}, 2},
        {"true/false: false", kTrueFalse, {1}, {false, true}, 1},
        {"true/false: true after false", kTrueFalse, {1, 0}, {true, false}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        Show(Survey{.type = row.type});
        for (size_t i : row.taps) TapItem(i);
        EXPECT_EQ(Selected(), row.selected);
        EXPECT_EQ(view->getAnswerData(), row.answer);
        EXPECT_EQ(view->answerData(), row.answer);
    }
}

TEST_F(SurveyViewTest, CountdownOnTheVirtualClock) {
    Show(Survey{}, 90);
    EXPECT_EQ(view->timeLeftLabel()->text(), "01:30");
    advance(1);
    EXPECT_EQ(view->timeLeftLabel()->text(), "01:29");
    advance(88);
    EXPECT_EQ(view->timeLeftLabel()->text(), "00:01");
    advance(30);  // time is up: nothing else changes
    EXPECT_EQ(view->timeLeftLabel()->text(), "00:01");
    EXPECT_TRUE(view->choiceItems()[0]->itemEnabled());

    Show(Survey{}, 3600);
    EXPECT_EQ(view->timeLeftLabel()->text(), "01:00:00");
    advance(1);
    EXPECT_EQ(view->timeLeftLabel()->text(), "59:59");

    // Without a time limit the label keeps its earlier text.
    Show(Survey{}, 0);
    advance(5);
    EXPECT_EQ(view->timeLeftLabel()->text(), "59:59");

    EXPECT_EQ(SurveyStudentView::formatTime(3599), "59:59");
    EXPECT_EQ(SurveyStudentView::formatTime(36000 + 61), "10:01:01");
}

TEST_F(SurveyViewTest, ConfirmedSubmitSendsOnceAndTheStopSendsNothingMore) {
    Show(Survey{}, 90);
    TapItem(2);
    tap(view->submitButton());
    ASSERT_NE(currentAlertView(), nullptr);
    tapAlertButton("Cancel");  // cancel changes nothing
    EXPECT_TRUE(sender.sent.empty());
    EXPECT_FALSE(view->submitButton()->isHidden());
    EXPECT_TRUE(Item(0)->itemEnabled());

    Submit();
    ASSERT_EQ(sender.sent.size(), 1u);
    EXPECT_EQ(sender.sent[0], AnswerRecord(4));
    EXPECT_EQ(sender.reports, std::vector<std::vector<uint8_t>>{kAnswered});
    EXPECT_TRUE(view->submitButton()->isHidden());
    for (const auto& item : view->choiceItems()) EXPECT_FALSE(item->itemEnabled());
    TapItem(0);  // locked
    EXPECT_EQ(Selected(), (std::vector<bool>{false, false, true, false}));
    // The countdown goes on; no result yet.
    advance(1);
    EXPECT_EQ(view->timeLeftLabel()->text(), "01:29");
    EXPECT_FALSE(view->clockIcon()->isHidden());
    EXPECT_TRUE(view->resultIcon()->isHidden());

    RaiseStop();
    EXPECT_EQ(sender.sent.size(), 1u);
    EXPECT_EQ(view->timer(), nullptr);
    EXPECT_TRUE(view->clockIcon()->isHidden());
    EXPECT_TRUE(view->timeLeftLabel()->isHidden());
    advance(2);
    EXPECT_EQ(view->timeLeftLabel()->text(), "01:29");
    EXPECT_FALSE(view->resultIcon()->isHidden());
    EXPECT_TRUE(view->showsResultIcon());
}

TEST_F(SurveyViewTest, StopSendsTheCurrentSelectionThenShowsTheResult) {
    struct Row {
        const char* label;
        Survey survey;
        Kind kind;
        std::vector<size_t> taps;
        int32_t sent;
        bool resultShown;
        const char* icon;
        std::vector<bool> marks;
    };
    const Row rows[] = {
        {"nothing selected",
         Survey{.answer = 1},
         Kind::kScored,
         {},
         0,
         true,
         "survey_wrong.png",
         {true, false, false, false}},
        {"single answered right",
         Survey{.answer = 2},
         Kind::kScored,
         {1},
         2,
         true,
         "survey_correct.png",
         {false, false, false, false}},
        {"multiple answered wrong",
         Survey{.type = kMultiple, .answer = 5},
         Kind::kScored,
         {0},
         1,
         true,
         "survey_wrong.png",
         {true, false, true, false}},
        {"true/false, true is right",
         Survey{.type = kTrueFalse, .answer = 0},
         Kind::kScored,
         {1},
         1,
         true,
         "survey_wrong.png",
         {true, false}},
        {"true/false, false is right",
         Survey{.type = kTrueFalse, .answer = 1},
         Kind::kScored,
         {0},
         0,
         true,
         "survey_wrong.png",
         {false, true}},
        {"a vote",
         Survey{.type = kMultiple, .answer = 5},
         Kind::kVote,
         {0},
         1,
         false,
         "",
         {false, false, false, false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        sender.sent.clear();
        Show(row.survey, 60, row.kind);
        for (size_t i : row.taps) TapItem(i);
        RaiseStop();
        ASSERT_EQ(sender.sent.size(), 1u);
        EXPECT_EQ(sender.sent[0], AnswerRecord(row.sent));
        EXPECT_TRUE(view->submitButton()->isHidden());
        EXPECT_FALSE(Item(0)->itemEnabled());
        EXPECT_TRUE(view->clockIcon()->isHidden());
        EXPECT_EQ(view->showsResultIcon(), row.resultShown);
        EXPECT_EQ(!view->resultIcon()->isHidden(), row.resultShown);
        if (row.resultShown)
            EXPECT_EQ(view->resultIcon()->image(), UIImage::imageNamed(row.icon).get());
        EXPECT_EQ(Marked(), row.marks);
    }
}

TEST_F(SurveyViewTest, ResultIconHidesWhileTheContentIsTouchedOrDragged) {
    Show(Survey{.choices = {u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8"},
                .picture = PicturePng(64, 48)});
    ASSERT_GT(view->scrollView()->contentSize().height, view->scrollView()->bounds().size.height)
        << "the content must scroll for the drag";
    // Before the result shows, touches change nothing.
    const CGPoint onQuestion = view->titleLabel()->convertPointToView({20, 20}, nullptr);
    touches().down(1, onQuestion).wait(0.3).run();
    EXPECT_TRUE(view->resultIcon()->isHidden());
    touches().up(1).run();

    RaiseStop();
    ASSERT_FALSE(view->resultIcon()->isHidden());
    touches().down(1, onQuestion).wait(0.3).run();
    EXPECT_TRUE(view->resultIcon()->isHidden()) << "a finger on the content";
    touches().up(1).run();
    EXPECT_FALSE(view->resultIcon()->isHidden());

    touches().down(1, onQuestion).move(1, {onQuestion.x, onQuestion.y - 60}).run();
    EXPECT_TRUE(view->scrollView()->isDragging());
    EXPECT_TRUE(view->resultIcon()->isHidden()) << "while dragging";
    touches().move(1, {onQuestion.x, onQuestion.y - 120}).up(1).run();
    EXPECT_FALSE(view->resultIcon()->isHidden()) << "after the drag";
    EXPECT_GT(view->scrollView()->contentOffset().y, 0);
}

TEST_F(SurveyViewTest, ResetLeavesTheTopBarTitleOnly) {
    Show(Survey{}, 30);
    view->resetUI();
    EXPECT_EQ(view->scrollViewContainer(), nullptr);
    EXPECT_TRUE(view->choiceItems().empty());
    EXPECT_TRUE(view->submitButton()->isHidden());
    EXPECT_TRUE(view->clockIcon()->isHidden());
    // A stop with nothing on screen sends nothing for the student.
    RaiseStop();
    EXPECT_TRUE(sender.sent.empty());
}
