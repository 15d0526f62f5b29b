// Asked by the answer list (and the quiz paper) to open the handwriting editor for a question.
#pragma once

#include <cstdint>
#include <string>

class ASListDelegate {
public:
    virtual ~ASListDelegate() = default;
    // `row`: the question's position in the sheet; `path`: its current handwriting image.
    virtual void showHandWrittingViewAtAndAnswer(int32_t row, const std::string& path) = 0;
};
