// Kind codes and small value types shared by the questions, the answers and the stream.
#pragma once

#include <cstdint>

// The kind of a question and of its answer; the same code travels in streams (tag 14).
enum QUESTION_TYPE : int32_t {
    QUESTION_TYPE_CHOICE = 0,
    QUESTION_TYPE_TRUE_FALSE = 1,
    QUESTION_TYPE_COMPLETION = 2,
    QUESTION_TYPE_ESSAY = 3,
    // 4 is not used.
    QUESTION_TYPE_HANDWRITING = 5,
    QUESTION_TYPE_UNKNOWN = 10000,  // what the question factory makes of any code above 5
};

// No question ever carries this index.
inline constexpr int32_t INVALID_QUESTION_INDEX = -1;

// Where a question's marker sits on the stacked paper images (y first, as stored).
struct _CPoint {
    int16_t y = 0;
    int16_t x = 0;
};
