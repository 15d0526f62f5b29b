// answersheet-host's whole-quiz mode: the quiz frame in a real window, the teacher's side played
// by the harness (astest::QuizTeacherSide) on commands read from standard input, one a line:
// "paper" starts a quiz and hands over the sheet (no page images, so the list alone shows);
// "next paper" is the teacher's next quiz without a stop: a new sheet on a page image, so the
// quiz paper shows beside the list, the choice marker's place printed as "marker X Y W H";
// "submit" is the student's confirmed Submit; "submitted" is the teacher's side reporting the
// submission done; "result" starts the result and places the graded file; "stop" ends the
// quiz; "sent" prints what the teacher's side received, "sent" then "Q=C" for every answer
// (question index, chosen letters); "places" prints where the list shows the handwriting
// row's thumbnail and the completion row's first blank, as "drawing X Y W H" and "blank X Y W
// H"; "answered" prints the rows of the paper on screen that hold an answer, "answered" then
// " R" for each. After each the host prints "state N", N the frame's quiz state.
#pragma once

#include <string>
#include <vector>

#include "Library/LibAnswerSheetDataStruct/AnswerSheet.h"
#include "Platform/UIKit/App/UIApplication.h"
#include "Platform/UIKit/Core/UIWindow.h"
#include "View/AnswerSheet/AnswerSheetFrameView.h"
#include "tests/LibAnswerSheet/StudentQuizHarness.h"

class QuizHostDelegate : public NSObject, public UIApplicationDelegate {
public:
    QuizHostDelegate(std::string title, std::vector<QuestionPtr> questions);

    bool applicationDidFinishLaunchingWithOptions(UIApplication* app,
                                                  const fnd::Dictionary&) override;

private:
    // On a thread of its own: hands every line to the main queue.
    void readCommands();
    void perform(const std::string& command);
    void raise(int event, const std::vector<uint8_t>& bytes = {});
    void nextPaper();
    void printSent();
    void printPlaces();
    void printAnswered();

    CAnswerSheet m_sheet;  // what the teacher hands over, and grades
    std::vector<QuestionPtr> m_questions;
    astest::QuizTeacherSide m_teacher;
    fnd::Ref<UIWindow> m_window;
    fnd::Ref<AnswerSheetFrameView> m_frame;
    int m_quizzes = 0;
};
