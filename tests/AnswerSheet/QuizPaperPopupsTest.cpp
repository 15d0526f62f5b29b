// The quiz paper's answer popups: the essay and completion editors tell the paper which button
// was pressed and close; the completion rows, Return between blanks, the keyboard rise and the
// blank limit counted in UTF-16 units.
#include <gtest/gtest.h>

#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/UIKit/Text/KeyboardManager.h"
#include "View/AnswerSheet/QuizPaperPopupCompletion.h"
#include "View/AnswerSheet/QuizPaperPopupEssay.h"
#include "tests/AnswerSheet/QuizPaperTestSupport.h"

namespace {

class RecordingPaper : public NSObject, public QuizPaperPopupDelegate {
public:
    std::vector<int32_t> essay, completion;
    void clickedEssayPopupButtonWith(int32_t i) override { essay.push_back(i); }
    void clickedCompletionPopupButtonWith(int32_t i) override { completion.push_back(i); }
};

class QuizPaperPopups : public quizpaper_test::PopupHostTest {
protected:
    fnd::Ref<QuizPaperPopupCompletion> ShowCompletion(int32_t blanks) {
        auto popup = fnd::make<QuizPaperPopupCompletion>();
        popup->initWithFrame({{0, 0}, {600, 48.0 * std::min(blanks, 4) + 108}});
        popup->setBlankCount(blanks);
        popup->setPaperDelegate(paper.get());
        popup->show();
        window()->layoutIfNeeded();
        return popup;
    }
    fnd::Ref<RecordingPaper> paper = fnd::make<RecordingPaper>();
};

TEST_F(QuizPaperPopups, ButtonsAreReportedAndClose) {
    for (const char* title : {"btn_cancel", "btn_ok"}) {
        auto essay = fnd::make<QuizPaperPopupEssay>();
        essay->initWithFrame({{0, 0}, {600, 300}});
        essay->setPaperDelegate(paper.get());
        essay->show();
        window()->layoutIfNeeded();
        EXPECT_EQ(essay->titleLabel()->text(), oc::localizedText("IDS_QUESTION_TYPE_ESSAY"));
        tap(buttonTitled(oc::localizedText(title)));
        EXPECT_EQ(essay->superview(), nullptr) << title;
        auto completion = ShowCompletion(2);
        tap(buttonTitled(oc::localizedText(title)));
        EXPECT_EQ(completion->superview(), nullptr) << title;
    }
    EXPECT_EQ(paper->essay, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(paper->completion, (std::vector<int32_t>{0, 1}));
}

TEST_F(QuizPaperPopups, CompletionRowsNumberedOnlyWhenSeveral) {
    auto one = ShowCompletion(1);
    EXPECT_TRUE(one->numberLabels().empty());
    EXPECT_EQ(one->fields()[0]->frame().size.width, 560);
    one->dismiss();
    auto three = ShowCompletion(3);
    ASSERT_EQ(three->numberLabels().size(), 3u);
    EXPECT_EQ(three->numberLabels()[2]->text(), "3.");
    EXPECT_EQ(three->fields()[1]->frame().size.width, 530);
    EXPECT_EQ(three->scrollView()->contentSize().height, 44 * 3 + 4);
    three->setAnswer({"a", "b", "c"});
    EXPECT_EQ(three->getAnswer(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(QuizPaperPopups, ReturnWalksTheBlanksAndTheKeyboardRiseIsUndoneOnHide) {
    auto popup = ShowCompletion(3);
    const CGPoint centre = popup->center();
    popup->setFocus();
    runUntilIdle();
    EXPECT_TRUE(popup->fields()[0]->isFirstResponder());
    EXPECT_TRUE(popup->isShowingKeyboard());
    EXPECT_EQ(popup->center().y, centre.y - 190) << "a tablet";
    pressReturn();
    EXPECT_TRUE(popup->fields()[1]->isFirstResponder());
    pressReturn();
    EXPECT_TRUE(popup->fields()[2]->isFirstResponder());
    pressReturn();
    EXPECT_FALSE(popup->fields()[2]->isFirstResponder());
    EXPECT_EQ(popup->fields()[2]->text(), "") << "no line break";
    NSNotificationCenter::defaultCenter().postNotificationNameObject(UIKeyboardDidHideNotification,
                                                                     nullptr);
    runUntilIdle();
    EXPECT_FALSE(popup->isShowingKeyboard());
    EXPECT_EQ(popup->center().y, centre.y);
}

TEST_F(QuizPaperPopups, ABlankHoldsFewerThan1024Utf16UnitsAndIsNeverCut) {
    auto popup = ShowCompletion(1);
    UITextField* field = popup->fields()[0].get();
    const std::string almost(1021, 'a');
    field->setText(almost);
    const NSRange end{1021, 0};
    struct Case {
        const char* name;
        std::string typed;
        bool accepted;
    } cases[] = {
        {"to 1023", "bc", true},
        {"to 1024", "bcd", false},
        {"one astral character is two units: 1023", "\xF0\x9F\x98\x80", true},
        {"two astral characters would reach 1025, refused whole",
         "\xF0\x9F\x98\x80\xF0\x9F\x98\x80", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            popup->textFieldShouldChangeCharactersInRangeReplacementString(field, end, c.typed),
            c.accepted)
            << c.name;
    EXPECT_EQ(popup->textFieldShouldChangeCharactersInRangeReplacementString(field, {1022, 5}, ""),
              false)
        << "a range past the text";
}

}  // namespace
