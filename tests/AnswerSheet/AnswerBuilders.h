// Answers of each kind in one line, for the answer-sheet view tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Library/LibAnswerSheetDataStruct/Answer.h"
#include "Library/LibAnswerSheetDataStruct/TrueFalseAnswer.h"

namespace answertest {

inline std::unique_ptr<CChoiceAnswer> Chosen(std::vector<int32_t> positions) {
    auto a = std::make_unique<CChoiceAnswer>();
    a->SetChoiceIndex(positions);
    return a;
}

inline std::unique_ptr<CTrueFalseAnswer> TrueFalse(CTrueFalseAnswer::ANSWER_VALUE v) {
    auto a = std::make_unique<CTrueFalseAnswer>();
    a->SetAnswer(v);
    return a;
}

// A completion, essay or handwriting answer with the text.
template <class A>
std::unique_ptr<A> Text(const std::string& text) {
    auto a = std::make_unique<A>();
    a->SetAnswer(text);
    return a;
}

// The answer string of a completion's blanks.
inline std::string Blanks(const std::vector<std::string>& items) {
    return CCompletionAnswer::AnswerItemToAnswerString(items);
}

}  // namespace answertest
