// The true/false answer: one ANSWER_VALUE, AV_NULL while unanswered. Same ownership and
// thread rules as the other answers (Answer.h).
#pragma once

#include "Library/LibAnswerSheetDataStruct/Answer.h"

class CTrueFalseAnswer : public AAnswer {
public:
    // 32-bit on the wire; any other value can arrive in a stream and counts as answered.
    enum ANSWER_VALUE : int32_t { AV_CORRECT = 0, AV_WRONG = 1, AV_NULL = 2 };

    CTrueFalseAnswer() : AAnswer(QUESTION_TYPE_TRUE_FALSE) {}

    CTrueFalseAnswer* ToTrueFalseAnswer() override { return this; }
    const CTrueFalseAnswer* ToTrueFalseAnswer() const override { return this; }

    ANSWER_VALUE GetAnswer() const { return m_answer; }
    void SetAnswer(ANSWER_VALUE answer) { m_answer = answer; }

    std::unique_ptr<AAnswer> Clone() const override;
    bool Equal(const AAnswer* other) const override;
    bool IsValid() const override { return m_answer != AV_NULL; }
    void ToInValid() override { m_answer = AV_NULL; }
    std::string ToString() const override;

private:
    ANSWER_VALUE m_answer = AV_NULL;
};
