#include "Library/LibAnswerSheetDataStruct/AnswerFactory.h"

#include "Library/LibAnswerSheetDataStruct/ModelAssert.h"
#include "Library/LibAnswerSheetDataStruct/TrueFalseAnswer.h"

std::unique_ptr<AAnswer> CreateAnswerInstance(QUESTION_TYPE type) {
    switch (type) {
        case QUESTION_TYPE_CHOICE:
            return std::make_unique<CChoiceAnswer>();
        case QUESTION_TYPE_TRUE_FALSE:
            return std::make_unique<CTrueFalseAnswer>();
        case QUESTION_TYPE_COMPLETION:
            return std::make_unique<CCompletionAnswer>();
        case QUESTION_TYPE_ESSAY:
            return std::make_unique<CEssayAnswer>();
        case QUESTION_TYPE_HANDWRITING:
            return std::make_unique<CHandWritingAnswer>();
        default:
            break;
    }
    ModelAssert::Fail(kOrvFalse, "CreateAnswerInstance");
    return nullptr;
}
