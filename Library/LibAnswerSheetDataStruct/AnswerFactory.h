// Makes an empty answer from a kind code. Any thread; keeps nothing.
#pragma once

#include <memory>

#include "Library/LibAnswerSheetDataStruct/Answer.h"

// A new empty answer for the codes 0, 1, 2, 3 and 5. Any other code (4, 10000, negative
// values, which can arrive in received streams) reports a failed check and gives null:
// callers must test the result.
[[nodiscard]] std::unique_ptr<AAnswer> CreateAnswerInstance(QUESTION_TYPE type);
