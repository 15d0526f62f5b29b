#include "Library/LibAnswerSheetDataStruct/TrueFalseAnswer.h"

#include "Library/LibAnswerSheetDataStruct/ModelAssert.h"

std::unique_ptr<AAnswer> CTrueFalseAnswer::Clone() const {
    return std::make_unique<CTrueFalseAnswer>(*this);
}

bool CTrueFalseAnswer::Equal(const AAnswer* other) const {
    if (other == nullptr || other->GetType() != GetType()) return false;
    return static_cast<const CTrueFalseAnswer*>(other)->m_answer == m_answer;
}

std::string CTrueFalseAnswer::ToString() const {
    const char* value = "";
    switch (m_answer) {
        case AV_CORRECT:
            value = " corrent ";
            break;
        case AV_WRONG:
            value = " wrong ";
            break;
        case AV_NULL:
            value = " null ";
            break;
        default:
            ModelAssert::Fail(kOrvFalse, "ToString");
            break;
    }
    return std::string("<<class-CTrueFalseAnswer>>(I am a true-flase question answer, answer is ") +
           value + ")";
}
