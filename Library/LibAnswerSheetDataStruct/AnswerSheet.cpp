#include "Library/LibAnswerSheetDataStruct/AnswerSheet.h"

AQuestion* CAnswerSheet::GetQuestion(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= m_questions.size()) return nullptr;
    return m_questions[static_cast<size_t>(i)].get();
}
