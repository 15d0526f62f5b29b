// The look of a question marker on the quiz paper: a 60×30 question part showing the question's
// kind or a short form of its answer, and a 30×30 score part beside it with the full score
// (answering) or the student's score (result). In result mode the backgrounds say right, partly
// right or wrong; a score above full marks looks right. The marker layer draws these looks.
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "Library/LibAnswerSheetDataStruct/Question.h"
#include "Library/LibAnswerSheetDataStruct/StudentAnswer.h"
#include "Platform/UIKit/UIKit.h"

class QuizPaperMarker {
public:
    static constexpr CGFloat kQuestionWidth = 60, kScoreSide = 30, kHeight = 30;
    static constexpr CGFloat kFontSize = 16, kCap = 5;

    // What one marker shows.
    struct Look {
        int32_t position = -1;
        std::string title;             // on the question part; empty: the image alone
        fnd::Ref<UIImage> image;       // the kind's icon, a true/false mark or a drawing
        std::string imageFile;         // a drawing not read yet: the layer reads it when drawn
        bool drawingInset = false;     // a drawing keeps a point clear of the edges
        fnd::Ref<UIImage> background;  // question part, normal
        fnd::Ref<UIImage> pressedBackground;
        fnd::Ref<UIImage> scoreBackground;
        std::string scoreTitle;
    };

    // The score's orange.
    static fnd::Ref<UIColor> scoreColour();
    // The icon of the question's kind; an empty image for a kind without one.
    static fnd::Ref<UIImage> buttonImage(const AQuestion& question);
    // Question part normal and pressed, score part. `studentAnswer` is the student's answer to
    // the question in result mode (null when there is none); unused when answering.
    static std::array<fnd::Ref<UIImage>, 3> backgroundImages(const AQuestion& question,
                                                             bool resultMode,
                                                             const CStudentAnswer* studentAnswer);
    // Backgrounds, score, position and icon of a marker.
    static Look lookOf(const AQuestion& question, int32_t position, bool resultMode,
                       const CStudentAnswer* studentAnswer);
    // Shows `answer` (the question's current one) on the question part.
    static void showAnswer(Look& look, const AQuestion& question, const AAnswer* answer);
};
