// Told by the quiz paper's answer popups which of their buttons was pressed (0 Cancel, 1 OK).
#pragma once

#include <cstdint>

class QuizPaperPopupDelegate {
public:
    virtual ~QuizPaperPopupDelegate() = default;
    virtual void clickedEssayPopupButtonWith(int32_t index) = 0;
    virtual void clickedCompletionPopupButtonWith(int32_t index) = 0;
};
