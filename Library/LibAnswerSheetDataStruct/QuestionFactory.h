// Makes a question with an empty answer from a kind code. Any thread; keeps nothing.
#pragma once

#include <memory>

#include "Library/LibAnswerSheetDataStruct/Question.h"

// A new question of the kind with an empty answer: a choice question offers 4 choices, a
// completion question has 1 blank. Codes other than 0, 1, 2, 3 and 5 report a failed check
// and give null: callers must test the result.
[[nodiscard]] std::unique_ptr<AQuestion> CreateQuestionInstance(QUESTION_TYPE type, int32_t index);
