#include "Library/LibAnswerSheetDataStruct/QuestionFactory.h"

#include "Library/LibAnswerSheetDataStruct/AnswerFactory.h"
#include "Library/LibAnswerSheetDataStruct/ModelAssert.h"

namespace {
constexpr int32_t kDefaultChoiceCount = 4;
constexpr int32_t kDefaultBlankCount = 1;
}  // namespace

std::unique_ptr<AQuestion> CreateQuestionInstance(QUESTION_TYPE type, int32_t index) {
    if (type > QUESTION_TYPE_HANDWRITING) type = QUESTION_TYPE_UNKNOWN;
    std::unique_ptr<AAnswer> answer = CreateAnswerInstance(type);
    if (answer == nullptr) {
        ModelAssert::Fail(kOrvFalse, "CreateQuestionInstance");
        return nullptr;
    }
    switch (type) {
        case QUESTION_TYPE_CHOICE:
            return std::make_unique<CChoiceQuestion>(std::move(answer), index, kDefaultChoiceCount);
        case QUESTION_TYPE_TRUE_FALSE:
            return std::make_unique<CTrueFalseQuestion>(std::move(answer), index);
        case QUESTION_TYPE_COMPLETION:
            return std::make_unique<CCompletionQuestion>(std::move(answer), index,
                                                         kDefaultBlankCount);
        case QUESTION_TYPE_ESSAY:
            return std::make_unique<CEssayQuestion>(std::move(answer), index);
        default:
            return std::make_unique<CHandWritingQuestion>(std::move(answer), index);
    }
}
