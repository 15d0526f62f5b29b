#include "Library/LibAnswerSheetDataStruct/Question.h"

#include <cstdarg>
#include <cstdio>

#include "Library/LibAnswerSheetDataStruct/AnswerFactory.h"
#include "Library/LibAnswerSheetDataStruct/ModelAssert.h"

namespace {
constexpr float kObjectiveScore = 1.0f;    // choice, true/false and completion questions
constexpr float kSubjectiveScore = 10.0f;  // essay and handwriting questions

__attribute__((format(printf, 1, 2))) std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int size = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}
}  // namespace

// The base casts are reached only by a call on the wrong kind.
#define QUESTION_WRONG_CAST(Type, Name)      \
    Type* AQuestion::Name() {                \
        ModelAssert::Fail(kOrvFalse, #Name); \
        return nullptr;                      \
    }                                        \
    const Type* AQuestion::Name() const {    \
        ModelAssert::Fail(kOrvFalse, #Name); \
        return nullptr;                      \
    }
QUESTION_WRONG_CAST(CChoiceQuestion, ToChoiceQuestion)
QUESTION_WRONG_CAST(CCompletionQuestion, ToCompletionQuestion)
QUESTION_WRONG_CAST(CEssayQuestion, ToEssayQuestion)
QUESTION_WRONG_CAST(CTrueFalseQuestion, ToTrueFlaseQuestion)
QUESTION_WRONG_CAST(CHandWritingQuestion, ToHandWritingQuestion)
#undef QUESTION_WRONG_CAST

AQuestion::AQuestion(QUESTION_TYPE type, std::unique_ptr<AAnswer> answer, int32_t index,
                     float score)
    : m_strNumber(std::to_string(index)),
      m_fScore(score),
      m_type(type),
      m_pAnswer(std::move(answer)),
      m_iIndex(index) {
    if (m_iIndex == INVALID_QUESTION_INDEX) {
        ModelAssert::Fail("m_iIndex != INVALID_QUESTION_INDEX", "AQuestion");
    }
    if (m_pAnswer == nullptr || m_pAnswer->GetType() != type) {
        ModelAssert::Fail(m_pAnswer == nullptr ? "NULL != m_pAnswer" : kOrvFalse, "AQuestion");
        m_pAnswer = CreateAnswerInstance(type);
    }
}

AQuestion::AQuestion(const AQuestion& other)
    : m_strNumber(other.m_strNumber),
      m_strExtra(other.m_strExtra),
      m_ptPosition(other.m_ptPosition),
      m_fScore(other.m_fScore),
      m_type(other.m_type),
      m_pAnswer(other.m_pAnswer->Clone()),
      m_iIndex(other.m_iIndex) {}

std::string AQuestion::ToString() const { return "<<class-AQuestion>>(This is a question object)"; }

void AQuestion::SetIndex(int32_t index) {
    if (index == INVALID_QUESTION_INDEX) {
        ModelAssert::Fail("iIndex != INVALID_QUESTION_INDEX", "SetIndex");
        return;
    }
    m_iIndex = index;
}

void AQuestion::SetAnswer(std::unique_ptr<AAnswer> answer) {
    if (answer == nullptr || answer->GetType() != m_type) {
        ModelAssert::Fail(kOrvFalse, "SetAnswer");
        return;
    }
    m_pAnswer = std::move(answer);
}

// ---- choice ----

CChoiceQuestion::CChoiceQuestion(std::unique_ptr<AAnswer> answer, int32_t index,
                                 int32_t choiceCount)
    : AQuestion(QUESTION_TYPE_CHOICE, std::move(answer), index, kObjectiveScore),
      m_iChoiceCount(choiceCount) {}

void CChoiceQuestion::SetChoiceCount(int32_t count) {
    if (count == m_iChoiceCount) return;
    if (count < m_iChoiceCount) {
        CChoiceAnswer* answer = GetAnswer()->ToChoiceAnswer();
        std::vector<int32_t> kept;
        for (int32_t position : answer->GetChoiceIndex()) {
            if (position < count) kept.push_back(position);
        }
        answer->SetChoiceIndex(kept);
    }
    m_iChoiceCount = count;
}

std::unique_ptr<AQuestion> CChoiceQuestion::Clone() const {
    return std::make_unique<CChoiceQuestion>(*this);
}

std::string CChoiceQuestion::ToString() const {
    return Format(
        "<<class-CChoiceQuestion>>(I am a choice question object number is %d and have %d "
        "choice, my answer is {%s})",
        GetIndex(), m_iChoiceCount, GetAnswer()->ToString().c_str());
}

// ---- true/false ----

CTrueFalseQuestion::CTrueFalseQuestion(std::unique_ptr<AAnswer> answer, int32_t index)
    : AQuestion(QUESTION_TYPE_TRUE_FALSE, std::move(answer), index, kObjectiveScore) {}

std::unique_ptr<AQuestion> CTrueFalseQuestion::Clone() const {
    return std::make_unique<CTrueFalseQuestion>(*this);
}

std::string CTrueFalseQuestion::ToString() const {
    return Format(
        "<<class-CTrueFalseQuestion>>(I am a true-false question object number is %d, my "
        "answer is {%s})",
        GetIndex(), GetAnswer()->ToString().c_str());
}

// ---- completion ----

CCompletionQuestion::CCompletionQuestion(std::unique_ptr<AAnswer> answer, int32_t index,
                                         int32_t blankCount)
    : AQuestion(QUESTION_TYPE_COMPLETION, std::move(answer), index, kObjectiveScore),
      m_iBlankCount(blankCount) {}

void CCompletionQuestion::SetBlankCount(int32_t count) {
    if (count == m_iBlankCount) return;
    CCompletionAnswer* answer = GetAnswer()->ToCompletionAnswer();
    // All blanks empty stay all empty whatever the count: no need to spell them out.
    if (answer->GetAnswer().empty()) {
        m_iBlankCount = count;
        return;
    }
    std::vector<std::string> items =
        CCompletionAnswer::AnswerStringToAnswerItem(answer->GetAnswer(), m_iBlankCount);
    const int64_t change = static_cast<int64_t>(count) - m_iBlankCount;
    if (change < 0) {
        const size_t drop = static_cast<size_t>(-change);
        items.resize(drop >= items.size() ? 0 : items.size() - drop);
    } else {
        items.resize(items.size() + static_cast<size_t>(change));
    }
    answer->SetAnswer(CCompletionAnswer::AnswerItemToAnswerString(items));
    m_iBlankCount = count;
}

std::unique_ptr<AQuestion> CCompletionQuestion::Clone() const {
    return std::make_unique<CCompletionQuestion>(*this);
}

std::string CCompletionQuestion::ToString() const {
    return Format(
        "<<class-CCompletionQuestion>>(I am a completion question object, number is %d, my "
        "answer is {%s})",
        GetIndex(), GetAnswer()->ToString().c_str());
}

// ---- essay ----

CEssayQuestion::CEssayQuestion(std::unique_ptr<AAnswer> answer, int32_t index)
    : AQuestion(QUESTION_TYPE_ESSAY, std::move(answer), index, kSubjectiveScore) {}

std::unique_ptr<AQuestion> CEssayQuestion::Clone() const {
    return std::make_unique<CEssayQuestion>(*this);
}

std::string CEssayQuestion::ToString() const {
    return Format(
        "<<class-CEssayQuestion>>(I am a essay question object number is %d, my answer is {%s})",
        GetIndex(), GetAnswer()->ToString().c_str());
}

// ---- handwriting ----

CHandWritingQuestion::CHandWritingQuestion(std::unique_ptr<AAnswer> answer, int32_t index)
    : AQuestion(QUESTION_TYPE_HANDWRITING, std::move(answer), index, kSubjectiveScore) {}

std::unique_ptr<AQuestion> CHandWritingQuestion::Clone() const {
    return std::make_unique<CHandWritingQuestion>(*this);
}

std::string CHandWritingQuestion::ToString() const {
    return Format(
        "<<class-CHandWritingQuestion>>(I am a hand writing question object number is %d, my "
        "answer is {%s}",
        GetIndex(), GetAnswer()->ToString().c_str());
}
