#include "Library/LibAnswerSheetDataStruct/Answer.h"

#include <algorithm>

#include "Library/LibAnswerSheetDataStruct/HelpFunction.h"
#include "Library/LibAnswerSheetDataStruct/ModelAssert.h"

// The base casts are reached only by a call on the wrong kind.
#define ANSWER_WRONG_CAST(Type, Name)        \
    Type* AAnswer::Name() {                  \
        ModelAssert::Fail(kOrvFalse, #Name); \
        return nullptr;                      \
    }                                        \
    const Type* AAnswer::Name() const {      \
        ModelAssert::Fail(kOrvFalse, #Name); \
        return nullptr;                      \
    }
ANSWER_WRONG_CAST(CChoiceAnswer, ToChoiceAnswer)
ANSWER_WRONG_CAST(CCompletionAnswer, ToCompletionAnswer)
ANSWER_WRONG_CAST(CEssayAnswer, ToEssayAnswer)
ANSWER_WRONG_CAST(CTrueFalseAnswer, ToTrueFalseAnswer)
ANSWER_WRONG_CAST(CHandWritingAnswer, ToHandWritingAnswer)
#undef ANSWER_WRONG_CAST

std::string AAnswer::ToAnswerString() const {
    ModelAssert::Fail(kOrvFalse, "ToAnswerString");
    return {};
}

// ---- choice ----

std::vector<std::string> CChoiceAnswer::m_sChoiceTexts;

void CChoiceAnswer::SetChoiceIndex(const std::vector<int32_t>& choiceIndex) {
    if (choiceIndex.size() > kMaxChoices) return;
    m_choiceIndex = choiceIndex;
}

void CChoiceAnswer::changeIndexSelectedState(std::vector<int32_t>& choiceIndex, int32_t position) {
    for (auto it = choiceIndex.begin(); it != choiceIndex.end(); ++it) {
        if (*it == position) {
            choiceIndex.erase(it);
            return;
        }
        if (*it > position) {
            choiceIndex.insert(it, position);
            return;
        }
    }
    choiceIndex.push_back(position);
}

std::unique_ptr<AAnswer> CChoiceAnswer::Clone() const {
    return std::make_unique<CChoiceAnswer>(*this);
}

bool CChoiceAnswer::Equal(const AAnswer* other) const {
    if (other == nullptr || other->GetType() != GetType()) return false;
    return static_cast<const CChoiceAnswer*>(other)->m_choiceIndex == m_choiceIndex;
}

std::string CChoiceAnswer::ToString() const {
    std::string labels;
    for (int32_t position : m_choiceIndex) {
        if (position >= 0 && static_cast<size_t>(position) < m_sChoiceTexts.size()) {
            labels += m_sChoiceTexts[position];
        }
    }
    return "<<class-CChoiceAnswer>>(I am a choice question answer, choice index is " + labels + ")";
}

std::string CChoiceAnswer::ToAnswerString() const {
    std::string letters;
    for (int32_t position : m_choiceIndex) {
        if (position >= 0 && static_cast<size_t>(position) < kMaxChoices) {
            letters += static_cast<char>('A' + position);
        }
    }
    return letters;
}

// ---- text answers ----

bool CTextAnswer::SameKindAndText(const AAnswer* other) const {
    if (other == nullptr || other->GetType() != GetType()) return false;
    return static_cast<const CTextAnswer*>(other)->m_strAnswer == m_strAnswer;
}

std::string CCompletionAnswer::AnswerItemToAnswerString(const std::vector<std::string>& items) {
    std::string joined;
    for (const std::string& item : items) {
        if (item.empty()) {
            joined += kEmptyBlank;
        } else {
            joined += item;
        }
        joined += kSeparator;
    }
    if (!joined.empty()) joined.pop_back();
    const bool onlyMarkers = std::all_of(
        joined.begin(), joined.end(), [](char c) { return c == kEmptyBlank || c == kSeparator; });
    if (onlyMarkers) joined.clear();
    return joined;
}

std::vector<std::string> CCompletionAnswer::AnswerStringToAnswerItem(const std::string& text,
                                                                     int32_t count) {
    std::vector<std::string> items;
    if (text.empty()) {
        items.resize(count > 0 ? static_cast<size_t>(count) : 0);
        return items;
    }
    size_t start = 0;
    while (true) {
        const size_t end = text.find(kSeparator, start);
        std::string piece =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // A piece with no bytes (never written by us) reads as an empty blank too.
        if (!piece.empty() && piece.front() == kEmptyBlank) piece.clear();
        items.push_back(std::move(piece));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return items;
}

std::unique_ptr<AAnswer> CCompletionAnswer::Clone() const {
    return std::make_unique<CCompletionAnswer>(*this);
}

std::string CCompletionAnswer::ToString() const {
    return "<<class-CCompletionAnswer>>(I am a completion question answer, answer is " +
           m_strAnswer + ")";
}

std::string CCompletionAnswer::ToAnswerString() const {
    if (m_strAnswer.empty()) return {};
    std::string text;
    int number = 1;
    for (const std::string& item : AnswerStringToAnswerItem(m_strAnswer, 0)) {
        text += std::to_string(number++);
        text += item.empty() ? ". ____ " : ". " + item;
    }
    return text;
}

std::unique_ptr<AAnswer> CEssayAnswer::Clone() const {
    return std::make_unique<CEssayAnswer>(*this);
}

std::string CEssayAnswer::ToString() const {
    return "<<class-CEssayAnswer>>(I am a essay question answer, answer is " + m_strAnswer + ")";
}

std::unique_ptr<AAnswer> CHandWritingAnswer::Clone() const {
    return std::make_unique<CHandWritingAnswer>(*this);
}

bool CHandWritingAnswer::Equal(const AAnswer* other) const {
    if (other == nullptr || other->GetType() != GetType()) return false;
    const auto* that = static_cast<const CHandWritingAnswer*>(other);
    if (IsValid() != that->IsValid()) return false;
    if (m_strAnswer == that->m_strAnswer) return true;
    return CHelpFunction::compareFileContext(m_strAnswer, that->m_strAnswer);
}

std::string CHandWritingAnswer::ToString() const {
    return "<<class-CHandWritingAnswer>(I am a hand writing question answer, file path is " +
           m_strAnswer + ")>";
}
