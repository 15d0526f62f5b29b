// The question markers' look: the answer shown on the question button by kind, the background
// sets and score titles in answering and result mode, and the marker as a view of its own.
#include <gtest/gtest.h>

#include <optional>

#include "Library/LibAnswerSheetDataStruct/TrueFalseAnswer.h"
#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/AnswerSheet/QuizPaperMarker.h"
#include "View/AnswerSheet/QuizPaperQuestionView.h"

namespace {

class QuizPaperMarkers : public uik::test::UITestCase {
protected:
    static bool Named(const UIImage* image, const char* name) {
        auto named = UIImage::imageNamed(name);
        return image && named && image->CGImage() == named->CGImage();
    }
    fnd::Ref<UIButton> questionButton = UIButton::buttonWithType(UIButtonTypeSystem);
    fnd::Ref<UIButton> scoreButton = UIButton::buttonWithType(UIButtonTypeSystem);
};

template <class A>
std::unique_ptr<A> TextAnswer(const std::string& text) {
    auto a = std::make_unique<A>();
    a->SetAnswer(text);
    return a;
}

TEST_F(QuizPaperMarkers, TheQuestionButtonShowsAShortFormOfTheAnswer) {
    CChoiceQuestion choice(std::make_unique<CChoiceAnswer>(), 0, 4);
    CTrueFalseQuestion trueFalse(std::make_unique<CTrueFalseAnswer>(), 1);
    CCompletionQuestion completion(std::make_unique<CCompletionAnswer>(), 2, 3);
    CEssayQuestion essay(std::make_unique<CEssayAnswer>(), 3);
    auto chosen = std::make_unique<CChoiceAnswer>();
    chosen->SetChoiceIndex({0, 2});
    auto none = std::make_unique<CChoiceAnswer>();
    auto no = std::make_unique<CTrueFalseAnswer>();
    no->SetAnswer(CTrueFalseAnswer::AV_WRONG);
    auto unanswered = std::make_unique<CTrueFalseAnswer>();
    auto blanks =
        TextAnswer<CCompletionAnswer>(CCompletionAnswer::AnswerItemToAnswerString({"x", "", "y"}));
    auto emptyBlanks =
        TextAnswer<CCompletionAnswer>(CCompletionAnswer::AnswerItemToAnswerString({"", "", ""}));
    auto text = TextAnswer<CEssayAnswer>("Two halves");
    auto emptyText = TextAnswer<CEssayAnswer>("");
    struct Case {
        const char* name;
        const AQuestion* question;
        const AAnswer* answer;
        std::string title;
        const char* image;  // the icon or mark expected; null: no image
    } cases[] = {
        {"two letters", &choice, chosen.get(), "AC", nullptr},
        {"no letter", &choice, none.get(), "", "answer_sheet_choice_question.png"},
        {"false", &trueFalse, no.get(), "", "errosymbol_checked"},
        {"not answered", &trueFalse, unanswered.get(), "", "answer_sheet_true_false_question.png"},
        {"blanks", &completion, blanks.get(), "x,_,y", nullptr},
        {"all blanks empty", &completion, emptyBlanks.get(), "",
         "answer_sheet_fill_in_blank_question.png"},
        {"essay", &essay, text.get(), "Two halves", nullptr},
        {"empty essay", &essay, emptyText.get(), "", "answer_sheet_essay_question.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        questionButton->setTitleForState("old", UIControlStateNormal);
        QuizPaperMarker::showAnswer(questionButton.get(), *c.question, c.answer);
        if (c.question != &trueFalse)
            EXPECT_EQ(questionButton->titleForState(UIControlStateNormal), c.title);
        UIImage* image = questionButton->imageForState(UIControlStateNormal);
        if (c.image)
            EXPECT_TRUE(Named(image, c.image));
        else
            EXPECT_EQ(image, nullptr);
    }
}

TEST_F(QuizPaperMarkers, ResultModeScoresAndBackgrounds) {
    CEssayQuestion question(std::make_unique<CEssayAnswer>(), 6);
    question.m_fScore = 5;
    struct Case {
        const char* name;
        std::optional<float> score;  // none: the student did not answer
        const char* title;
        const char* scoreBackground;
    } cases[] = {
        {"full marks", 5.0f, "5", "ques_score_style.png"},
        {"above full marks: our look is right", 6.0f, "6", "ques_score_style.png"},
        {"part", 2.5f, "2", "ques_score_style_halfright.png"},
        {"nothing", 0.0f, "0", "ques_score_style_wrong.png"},
        {"negative", -1.0f, "0", "ques_score_style_wrong.png"},
        {"no answer", std::nullopt, "0", "ques_score_style_wrong.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStudentAnswer student;
        student.SetQuestionIndex(6);
        if (c.score) student.SetScore(*c.score);
        QuizPaperMarker::dress(questionButton.get(), scoreButton.get(), question, 3, true,
                               c.score ? &student : nullptr);
        EXPECT_EQ(scoreButton->titleForState(UIControlStateNormal), c.title);
        EXPECT_TRUE(
            Named(scoreButton->backgroundImageForState(UIControlStateNormal), c.scoreBackground));
        EXPECT_EQ(questionButton->tag(), 3);
        EXPECT_EQ(scoreButton->tag(), 3);
    }
    QuizPaperMarker::dress(questionButton.get(), scoreButton.get(), question, 3, false, nullptr);
    EXPECT_EQ(scoreButton->titleForState(UIControlStateNormal), "5") << "the full score";
    EXPECT_TRUE(Named(questionButton->backgroundImageForState(UIControlStateNormal),
                      "ques_button_style_normal.png"));
    EXPECT_TRUE(Named(questionButton->imageForState(UIControlStateNormal),
                      "answer_sheet_essay_question.png"));
}

TEST_F(QuizPaperMarkers, TheMarkerAsAViewOfItsOwn) {
    auto view = fnd::make<QuizPaperQuestionView>();
    view->initWithFrame({{10, 20}, {90, 30}});
    CChoiceQuestion question(std::make_unique<CChoiceAnswer>(), 4, 4);
    question.m_fScore = 3;
    view->setTestQuestionAndIndex(&question, 2);
    EXPECT_EQ(view->getQuesId(), 2);
    EXPECT_EQ(view->getScoreBtn()->titleForState(UIControlStateNormal), "3");
    EXPECT_EQ(view->getQuesBtn()->tag(), 2);
    EXPECT_EQ(view->getScoreBtn()->frame(), (CGRect{{70, 20}, {30, 30}}));
    EXPECT_TRUE(view->touchInsideView({100, 50})) << "edges included";
    EXPECT_FALSE(view->touchInsideView({100.5, 50}));
    EXPECT_EQ(view->getQuestionView(), view.get());
}

}  // namespace
