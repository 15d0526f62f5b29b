// The answer list's tests: the teacher's side of the quiz on the UI fixture, a sheet of all
// five kinds (question indexes differ from rows, so a test sees which one is sent), the list
// in the key window's root view, and the answers as the teacher receives them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Library/LibAnswerSheetDataStruct/AnswerSheetStream.h"
#include "Platform/UIKit/Testing/UITestCase.h"
#include "View/AnswerSheet/AnswersheetListView.h"
#include "tests/LibAnswerSheet/StudentQuizHarness.h"

namespace answerlist_test {

inline const _GUID kSheet{{0xC7, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}};
inline constexpr int32_t kIndexBase = 40;  // question index = kIndexBase + row
enum Row : int32_t { kChoiceRow, kTrueFalseRow, kCompletionRow, kEssayRow, kHandwritingRow };
inline constexpr int32_t kBlanks = 2;

// Questions of the five kinds in row order, then `extraChoices` more choice questions.
std::vector<QuestionPtr> FiveKinds(int extraChoices = 0);
// The one-answer stream the teacher should receive for the answer.
std::vector<uint8_t> Encoded(int32_t questionIndex, const AAnswer& answer);
// A PNG of noise, large enough to need several pieces.
std::string WriteHandwritingImage(const std::string& path);

class AnswerListTest : public astest::QuizTeacherFixture<uik::test::UITestCase> {
protected:
    void SetUp() override;
    void TearDown() override;
    // Shows the sheet in a new list view.
    void ShowSheet(std::vector<QuestionPtr> questions, std::vector<std::string> papers = {});

    // The answers sent so far (the network run first), and forgets them.
    std::vector<AnswerPiece> TakeSentAnswers();
    // The bytes of the answers file; empty when there is none.
    std::vector<uint8_t> AnswersFile() const;
    std::vector<uint8_t> ExpectedAnswersFile(const std::vector<QuestionPtr>& withAnswers) const;

    template <class Cell>
    Cell* CellAt(int32_t row) {
        return dynamic_cast<Cell*>(list->tableView()->cellForRowAtIndexPath(
            NSIndexPath::indexPathForRowInSection(row, 0)));
    }
    AQuestion* Question(int32_t row) { return sheet.GetQuestion(row); }

    CAnswerSheet sheet;
    std::string answersPath;
    fnd::Ref<UIViewController> host;
    fnd::Ref<AnswersheetListView> list;
};

}  // namespace answerlist_test
