// Pictures of the survey screen compared with the committed references: a single-choice
// survey with a picture while the student answers, and the result of a wrong answer with the
// correct choice marked.
#include <gtest/gtest.h>

#include "tests/AnswerSheet/SurveyViewFixture.h"

namespace {

using namespace surveytest;

const Survey kPlanets{.question = u"Which planet is closest to the sun?",
                      .choices = {u"Mercury", u"Venus", u"Earth", u"Mars"},
                      .answer = 1,
                      .picture = PicturePng(320, 240)};

}  // namespace

TEST_F(SurveyViewTest, SingleChoiceWithAPictureSnapshot) {
    Show(kPlanets, 90);
    TapItem(1);
    advance(5);
    expectSnapshot("survey-single-choice-picture");
}

TEST_F(SurveyViewTest, ResultSnapshot) {
    Show(kPlanets, 90);
    TapItem(2);
    RaiseStop();
    expectSnapshot("survey-result");
}

// The result icon leaves every text of the survey readable: it covers no choice and not the
// question.
TEST_F(SurveyViewTest, TheResultIconCoversNoText) {
    Show(kPlanets, 90);
    TapItem(2);
    RaiseStop();
    window()->layoutIfNeeded();
    ASSERT_FALSE(view->resultIcon()->isHidden());
    const auto onScreen = [](UIView* v) { return v->convertRectToView(v->bounds(), nullptr); };
    const CGRect icon = onScreen(view->resultIcon());
    EXPECT_GT(icon.size.width, 0);
    for (const auto& item : view->choiceItems()) {
        SCOPED_TRACE(item->title());
        EXPECT_FALSE(CGRectIntersectsRect(icon, onScreen(item.get())));
    }
    EXPECT_FALSE(CGRectIntersectsRect(icon, onScreen(view->titleLabel())));
}
