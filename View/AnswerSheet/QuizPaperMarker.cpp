#include "View/AnswerSheet/QuizPaperMarker.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Library/LibAnswerSheetDataStruct/TrueFalseAnswer.h"
#include "Platform/Foundation/String.h"
#include "View/AnswerSheet/AnswerSheetStyle.h"

fnd::Ref<UIColor> QuizPaperMarker::scoreColour() {
    return UIColor::colorWithRedGreenBlueAlpha(1, 165 / 255.0, 0, 1);
}

fnd::Ref<UIImage> QuizPaperMarker::buttonImage(const AQuestion& question) {
    switch (question.GetType()) {
        case QUESTION_TYPE_CHOICE:
            return UIImage::imageNamed("answer_sheet_choice_question.png");
        case QUESTION_TYPE_TRUE_FALSE:
            return UIImage::imageNamed("answer_sheet_true_false_question.png");
        case QUESTION_TYPE_COMPLETION:
            return UIImage::imageNamed("answer_sheet_fill_in_blank_question.png");
        case QUESTION_TYPE_ESSAY:
            return UIImage::imageNamed("answer_sheet_essay_question.png");
        case QUESTION_TYPE_HANDWRITING:
            return UIImage::imageNamed("answer_sheet_handwriting_question.png");
        default:
            return fnd::make<UIImage>();
    }
}

std::array<fnd::Ref<UIImage>, 3> QuizPaperMarker::backgroundImages(
    const AQuestion& question, bool resultMode, const CStudentAnswer* studentAnswer) {
    enum class Look { Right, HalfRight, Wrong };
    Look look = Look::Right;
    if (resultMode) {
        const float score = studentAnswer ? studentAnswer->GetScore() : 0;
        if (!studentAnswer || score <= 0)
            look = Look::Wrong;
        else if (score < question.m_fScore)
            look = Look::HalfRight;
    }
    const auto set = [](const char* normal, const char* pressed, const char* score) {
        return std::array<fnd::Ref<UIImage>, 3>{answersheet::stretchable(normal, kCap),
                                                answersheet::stretchable(pressed, kCap),
                                                answersheet::stretchable(score, kCap)};
    };
    switch (look) {
        case Look::Wrong:
            return set("ques_button_style_normal_wrong.png", "ques_button_style_pressed_wrong.png",
                       "ques_score_style_wrong.png");
        case Look::HalfRight:
            return set("ques_button_style_normal_halfright.png",
                       "ques_button_style_pressed_halfright.png", "ques_score_style_halfright.png");
        default:
            return set("ques_button_style_normal.png", "ques_button_style_pressed.png",
                       "ques_score_style.png");
    }
}

QuizPaperMarker::Look QuizPaperMarker::lookOf(const AQuestion& question, int32_t position,
                                              bool resultMode,
                                              const CStudentAnswer* studentAnswer) {
    Look look;
    look.position = position;
    const auto images = backgroundImages(question, resultMode, studentAnswer);
    look.background = images[0];
    look.pressedBackground = images[1];
    look.scoreBackground = images[2];
    int score = 0;
    if (!resultMode)
        score = static_cast<int>(question.m_fScore);
    else if (studentAnswer)
        score = std::max(0, static_cast<int>(studentAnswer->GetScore()));
    look.scoreTitle = fnd::stringWithFormat("%d", score);
    look.image = buttonImage(question);
    return look;
}

void QuizPaperMarker::showAnswer(Look& look, const AQuestion& question, const AAnswer* answer) {
    if (!answer || answer->GetType() != question.GetType()) return;
    std::string title;
    switch (question.GetType()) {
        case QUESTION_TYPE_CHOICE:
            // Positions past "H" have no letter; the reader drops them, the marker never
            // looks one up.
            for (int32_t i : answer->ToChoiceAnswer()->GetChoiceIndex())
                if (i >= 0 && i < 8) title += static_cast<char>('A' + i);
            break;
        case QUESTION_TYPE_TRUE_FALSE:
            // The mark replaces the icon; the title stays as it was.
            look.imageFile.clear();
            switch (answer->ToTrueFalseAnswer()->GetAnswer()) {
                case CTrueFalseAnswer::AV_CORRECT:
                    look.image = UIImage::imageNamed("rightsymbol_checked");
                    return;
                case CTrueFalseAnswer::AV_WRONG:
                    look.image = UIImage::imageNamed("errosymbol_checked");
                    return;
                default:
                    look.image = buttonImage(question);
                    return;
            }
        case QUESTION_TYPE_COMPLETION: {
            const std::vector<std::string> items = CCompletionAnswer::AnswerStringToAnswerItem(
                answer->ToCompletionAnswer()->GetAnswer(), 0);
            bool any = false;
            for (size_t i = 0; i < items.size(); ++i) {
                any = any || !items[i].empty();
                title += (i ? "," : "") + (items[i].empty() ? std::string("_") : items[i]);
            }
            if (!any) title.clear();
            break;
        }
        case QUESTION_TYPE_ESSAY:
            title = answer->ToEssayAnswer()->GetAnswer();
            break;
        case QUESTION_TYPE_HANDWRITING: {
            const std::string& path = answer->ToHandWritingAnswer()->GetAnswer();
            if (path.empty()) break;
            // Read when the marker is first drawn: a paper of many drawings shows at once.
            look.image = nullptr;
            look.imageFile = path;
            look.title.clear();
            look.drawingInset = true;
            return;
        }
        default:
            return;
    }
    look.imageFile.clear();
    if (title.empty()) {
        look.image = buttonImage(question);
        look.title.clear();
        return;
    }
    look.image = nullptr;
    look.title = title;
}
