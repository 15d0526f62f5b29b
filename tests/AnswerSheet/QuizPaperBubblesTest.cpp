// The quiz paper's bubbles: the choice and true/false alerts (shown letters, presses and their
// notifications, result mode), the completion and essay result bubbles with lists of any
// length, and the handwriting viewer switching between the two images.
#include <gtest/gtest.h>

#include <filesystem>

#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/Graphics/ImageIO.h"
#include "View/AnswerSheet/QuizPaperAlertChoice.h"
#include "View/AnswerSheet/QuizPaperAlertCompletionResult.h"
#include "View/AnswerSheet/QuizPaperAlertEssayResult.h"
#include "View/AnswerSheet/QuizPaperAlertTrueFalse.h"
#include "View/AnswerSheet/QuizPaperPopupHandwritting.h"
#include "tests/AnswerSheet/QuizPaperTestSupport.h"

namespace {

using quizpaper_test::Heard;

class QuizPaperBubbles : public quizpaper_test::PopupHostTest {
protected:
    template <class Alert>
    fnd::Ref<Alert> MakeAlert(CGRect frame, bool result) {
        auto alert = fnd::make<Alert>();
        alert->initWithFrame(frame);
        alert->setIsTeaResult(result);
        window()->addSubview(alert.get());
        return alert;
    }
    static bool WhiteTitle(UIButton* b) {
        return b->titleColorForState(UIControlStateNormal)->isEqual(UIColor::whiteColor().get());
    }
};

TEST_F(QuizPaperBubbles, ChoiceAlertShowsTheCountAndPostsEachPress) {
    Heard heard("alertChoiceClicked");
    auto alert =
        MakeAlert<QuizPaperAlertChoice>({{10, 10}, {QuizPaperAlertChoice::widthFor(3), 72}}, false);
    alert->setIndexAndCount(4, 3);
    alert->setChoiceAnswer({1, 9, -1});  // letters past the count are never looked up
    alert->layoutIfNeeded();
    for (int32_t k = 0; k < 8; ++k) EXPECT_EQ(alert->button(k)->isHidden(), k >= 3) << k;
    EXPECT_EQ(alert->button(0)->frame(), (CGRect{{4, 4}, {64, 64}}));
    EXPECT_EQ(alert->button(2)->frame(), (CGRect{{140, 4}, {64, 64}})) << "fills 68·3 + 4";
    EXPECT_TRUE(alert->button(1)->isSelected());
    EXPECT_TRUE(WhiteTitle(alert->button(1)));
    EXPECT_EQ(alert->button(0)->titleForState(UIControlStateNormal), "A");

    tap(alert->button(0));
    tap(alert->button(1));
    EXPECT_TRUE(alert->button(0)->isSelected()) << "several letters may be chosen";
    EXPECT_FALSE(alert->button(1)->isSelected());
    ASSERT_EQ(heard.infos.size(), 2u);
    EXPECT_EQ(heard.infos[0].at("index").toInt(), 4);
    EXPECT_EQ(heard.infos[0].at("ans").toInt(), 0);
    EXPECT_EQ(heard.infos[1].at("ans").toInt(), 1);
}

TEST_F(QuizPaperBubbles, ChoiceAnswerOutsideOneToEightChangesNothing) {
    for (int32_t count : {0, 9}) {
        auto alert = MakeAlert<QuizPaperAlertChoice>({{0, 0}, {548, 72}}, false);
        alert->setIndexAndCount(0, count);
        alert->setChoiceAnswer({0});
        EXPECT_FALSE(alert->button(0)->isSelected()) << count;
        alert->removeFromSuperview();
    }
}

TEST_F(QuizPaperBubbles, ResultAlertsIgnorePresses) {
    Heard choices("alertChoiceClicked"), trueFalse("alertTrueFalseClicked");
    auto choice = MakeAlert<QuizPaperAlertChoice>({{0, 0}, {140, 72}}, true);
    choice->setIndexAndCount(0, 2);
    choice->setChoiceAnswer({1});
    tap(choice->button(0));
    EXPECT_FALSE(choice->button(0)->isSelected());
    auto named = UIImage::imageNamed("button_answersheet_style2_normal.png");
    EXPECT_EQ(choice->button(0)->backgroundImageForState(UIControlStateNormal)->CGImage(),
              named->CGImage());
    auto tf = MakeAlert<QuizPaperAlertTrueFalse>({{0, 100}, {140, 72}}, true);
    tf->setAnswerWrong();
    tap(tf->trueButton());
    EXPECT_TRUE(tf->falseButton()->isSelected());
    EXPECT_FALSE(tf->trueButton()->isSelected());
    EXPECT_TRUE(choices.infos.empty());
    EXPECT_TRUE(trueFalse.infos.empty());
}

TEST_F(QuizPaperBubbles, TrueFalseAlertSelectsThePressedOneAndPostsIt) {
    Heard heard("alertTrueFalseClicked");
    auto alert = MakeAlert<QuizPaperAlertTrueFalse>({{0, 0}, {140, 72}}, false);
    alert->setIndex(7);
    alert->setAnswerCorrect();
    alert->layoutIfNeeded();
    EXPECT_EQ(alert->falseButton()->frame(), (CGRect{{72, 4}, {64, 64}}));
    tap(alert->trueButton());  // already the tick: still posted, still selected
    EXPECT_TRUE(alert->trueButton()->isSelected());
    tap(alert->falseButton());
    EXPECT_TRUE(alert->falseButton()->isSelected());
    EXPECT_FALSE(alert->trueButton()->isSelected());
    ASSERT_EQ(heard.infos.size(), 2u);
    EXPECT_EQ(heard.infos[0].at("index").toInt(), 7);
    EXPECT_TRUE(heard.infos[0].at("bool").toBool());
    EXPECT_FALSE(heard.infos[1].at("bool").toBool());
}

TEST_F(QuizPaperBubbles, CompletionResultNormalisesBothListsToTheBlankCount) {
    struct Case {
        const char* name;
        int blanks;
        std::vector<std::string> student, correct;
        std::vector<std::string> studentShown, correctShown;
    } cases[] = {
        {"first item empty",
         3,
         {"", "b", "c"},
         {"x", "y", "z"},
         {"____", "b", "c"},
         {"x", "y", "z"}},
        {"short student list",
         3,
         {"a", "b"},
         {"x", "y", "z"},
         {"____", "____", "____"},
         {"x", "y", "z"}},
        {"short correct list", 2, {"a", "b"}, {"x"}, {"a", "b"}, {"x", ""}},
        {"no blanks", 0, {"a"}, {"x"}, {}, {}},
        {"negative count", -2, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bubble = fnd::make<QuizPaperAlertCompletionResult>();
        bubble->initWithFrame({{0, 0}, {200, 200}});
        bubble->setBlankCount(c.blanks);
        bubble->setTeaContent(c.correct);
        bubble->setStuContent(c.student);
        ASSERT_EQ(bubble->studentLabels().size(), c.studentShown.size());
        for (size_t i = 0; i < c.studentShown.size(); ++i) {
            EXPECT_EQ(bubble->studentLabels()[i]->text(), c.studentShown[i]);
            EXPECT_EQ(bubble->correctLabels()[i]->text(), c.correctShown[i]);
        }
    }
}

TEST_F(QuizPaperBubbles, CompletionResultRowsAreInsetByFive) {
    auto one = fnd::make<QuizPaperAlertCompletionResult>();
    one->initWithFrame({{0, 0}, {200, 38}});
    one->setBlankCount(1);
    one->layoutIfNeeded();
    EXPECT_EQ(one->rows()[0]->frame(), (CGRect{{5, 5}, {190, 28}}));
    EXPECT_EQ(one->studentLabels()[0]->frame().size.width,
              one->correctLabels()[0]->frame().size.width);
    EXPECT_EQ(one->studentLabels()[0]->frame().origin.x, 30) << "after the number";
    one->setBlankCount(3);  // built once
    EXPECT_EQ(one->rows().size(), 1u);
}

TEST_F(QuizPaperBubbles, EssayResultPutsTheStudentsTextAboveTheCorrectOne) {
    auto bubble = fnd::make<QuizPaperAlertEssayResult>();
    bubble->initWithFrame({{0, 0}, {300, 200}});
    bubble->setAnswerWithTeacherAnsAndStudentAns("the right one", "mine");
    bubble->layoutIfNeeded();
    EXPECT_EQ(bubble->studentLabel()->text(), "mine");
    EXPECT_EQ(bubble->correctLabel()->text(), "the right one");
    EXPECT_LE(CGRectGetMaxY(bubble->studentLabel()->frame()),
              bubble->correctLabel()->frame().origin.y);
    EXPECT_EQ(bubble->studentLabel()->frame().origin, (CGPoint{5, 5}));
    EXPECT_EQ(CGRectGetMaxY(bubble->correctLabel()->frame()), 195);
}

TEST_F(QuizPaperBubbles, HandwritingViewerSwitchesBetweenTheTwoImages) {
    const auto dir = std::filesystem::temp_directory_path() / "quiz-paper-viewer";
    std::filesystem::create_directories(dir);
    const std::string student = (dir / "student.png").string();
    quizpaper_test::WritePng(student, gfx::scaledImage(UIImage::imageNamed("rightsymbol").get(),
                                                       {40, 30}, gfx::ScaleMode::Stretch)
                                          .get());
    auto viewer = fnd::make<QuizPaperPopupHandwritting>();
    viewer->initWithFrame({{0, 0}, {400, 300}});
    viewer->setImagesStuAndTea(student, (dir / "none.png").string());
    viewer->show();
    runUntilIdle();
    EXPECT_EQ(viewer->titleLabel()->text(), oc::localizedText("frm_answersheet_reference_answer"));
    ASSERT_TRUE(viewer->studentImage());
    EXPECT_EQ(viewer->imageView()->image(), viewer->studentImage());
    EXPECT_TRUE(viewer->leftButton()->isHidden());
    window()->layoutIfNeeded();  // the arrows are placed by constraints
    tap(viewer->rightButton());
    EXPECT_EQ(viewer->imageView()->image(), nullptr) << "a path without an image";
    EXPECT_FALSE(viewer->leftButton()->isHidden());
    EXPECT_TRUE(viewer->rightButton()->isHidden());
    tap(viewer->leftButton());
    EXPECT_EQ(viewer->imageView()->image(), viewer->studentImage());
    tap(buttonTitled(oc::localizedText("btn_close")));
    runUntilIdle();
    EXPECT_EQ(viewer->superview(), nullptr);
    std::filesystem::remove_all(dir);
}

}  // namespace
