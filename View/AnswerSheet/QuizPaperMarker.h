// The look of a question marker on the quiz paper: a 60×30 question button showing the
// question's kind or a short form of its answer, and a 30×30 score button beside it with the
// full score (answering) or the student's score (result). In result mode the backgrounds say
// right, partly right or wrong; a score above full marks looks right. The paper view dresses
// its markers with these operations and adds its own action. Main thread only.
#pragma once

#include <array>
#include <cstdint>

#include "Library/LibAnswerSheetDataStruct/Question.h"
#include "Library/LibAnswerSheetDataStruct/StudentAnswer.h"
#include "Platform/UIKit/UIKit.h"

class QuizPaperMarker {
public:
    static constexpr CGFloat kQuestionWidth = 60, kScoreSide = 30, kHeight = 30;
    static constexpr CGFloat kFontSize = 16, kCap = 5;

    // The score's orange.
    static fnd::Ref<UIColor> scoreColour();
    // The icon of the question's kind; an empty image for a kind without one.
    static fnd::Ref<UIImage> buttonImage(const AQuestion& question);
    // Question button normal and highlighted, score button normal. `studentAnswer` is the
    // student's answer to the question in result mode (null when there is none); unused when
    // answering.
    static std::array<fnd::Ref<UIImage>, 3> backgroundImages(const AQuestion& question,
                                                             bool resultMode,
                                                             const CStudentAnswer* studentAnswer);
    // Titles, backgrounds, tags and icon of a marker's two buttons.
    static void dress(UIButton* questionButton, UIButton* scoreButton, const AQuestion& question,
                      int32_t position, bool resultMode, const CStudentAnswer* studentAnswer);
    // Shows `answer` (the question's current one) on the question button.
    static void showAnswer(UIButton* questionButton, const AQuestion& question,
                           const AAnswer* answer);

private:
    static void showIcon(UIButton* questionButton, const AQuestion& question);
};
