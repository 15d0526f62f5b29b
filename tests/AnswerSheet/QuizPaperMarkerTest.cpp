// The question markers' look: the answer shown on the question part by kind, the background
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
    QuizPaperMarker::Look look;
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
        look.title = "old";
        QuizPaperMarker::showAnswer(look, *c.question, c.answer);
        if (c.question != &trueFalse) EXPECT_EQ(look.title, c.title);
        UIImage* image = look.image.get();
        if (c.image)
            EXPECT_TRUE(Named(image, c.image));
        else
            EXPECT_EQ(image, nullptr);
    }
}

// A drawing is named, not read: the layer reads it when the marker is first drawn.
TEST_F(QuizPaperMarkers, ADrawingIsReadWhenTheMarkerIsDrawn) {
    CHandWritingQuestion question(std::make_unique<CHandWritingAnswer>(), 5);
    look = QuizPaperMarker::lookOf(question, 0, false, nullptr);
    EXPECT_TRUE(Named(look.image.get(), "answer_sheet_handwriting_question.png"));
    QuizPaperMarker::showAnswer(look, question, TextAnswer<CHandWritingAnswer>("/tmp/d.png").get());
    EXPECT_EQ(look.image, nullptr);
    EXPECT_EQ(look.imageFile, "/tmp/d.png");
    EXPECT_TRUE(look.drawingInset);
    QuizPaperMarker::showAnswer(look, question, TextAnswer<CHandWritingAnswer>("").get());
    EXPECT_TRUE(look.imageFile.empty()) << "nothing drawn: the icon again";
    EXPECT_TRUE(Named(look.image.get(), "answer_sheet_handwriting_question.png"));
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
        look = QuizPaperMarker::lookOf(question, 3, true, c.score ? &student : nullptr);
        EXPECT_EQ(look.scoreTitle, c.title);
        EXPECT_TRUE(Named(look.scoreBackground.get(), c.scoreBackground));
        EXPECT_EQ(look.position, 3);
    }
    look = QuizPaperMarker::lookOf(question, 3, false, nullptr);
    EXPECT_EQ(look.scoreTitle, "5") << "the full score";
    EXPECT_TRUE(Named(look.background.get(), "ques_button_style_normal.png"));
    EXPECT_TRUE(Named(look.image.get(), "answer_sheet_essay_question.png"));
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
