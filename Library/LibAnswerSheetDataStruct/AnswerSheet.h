// CAnswerSheet: one quiz paper (name, numbering style, duration, paper images, questions).
// Copies of a sheet share the same question objects, so an answer edited through one copy is
// seen through all; a question lives until the last copy lets it go. Filled by the stream
// readers, then read and edited on the main thread; no locks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Library/LibAnswerSheetDataStruct/Question.h"

// How the sheet numbers its questions; only stored and forwarded.
enum QUESTION_NUMBER_TYPE : int32_t { QUESTION_NUMBER_TYPE_DEFAULT = 0 };

using QuestionPtr = std::shared_ptr<AQuestion>;

class CAnswerSheet {
public:
    static constexpr uint32_t kDefaultDuration = 10;

    void SetName(const std::string& name) { m_strName = name; }
    const std::string& GetName() const { return m_strName; }
    void SetQuestionNumberType(QUESTION_NUMBER_TYPE type) { m_questionNumberType = type; }
    QUESTION_NUMBER_TYPE GetQuestionNumberType() const { return m_questionNumberType; }
    void SetDuration(uint32_t duration) { m_dwDuration = duration; }
    uint32_t GetDuration() const { return m_dwDuration; }

    // Full paths of the paper images in page order.
    void SetPapers(const std::vector<std::string>& papers) { m_papers = papers; }
    const std::vector<std::string>& GetPapers() const { return m_papers; }
    size_t GetImageCount() const { return m_papers.size(); }

    void SetQuestions(const std::vector<QuestionPtr>& questions) { m_questions = questions; }
    const std::vector<QuestionPtr>& GetQuestion() const { return m_questions; }
    // The i-th question in sheet order, or null when i is out of range.
    AQuestion* GetQuestion(int i) const;
    size_t GetQuestionCount() const { return m_questions.size(); }
    // Lets this sheet's questions go; each is destroyed (with its answer) once no other copy
    // of the sheet holds it.
    void DeleteAllQuestion() { m_questions.clear(); }

private:
    std::string m_strName;
    QUESTION_NUMBER_TYPE m_questionNumberType = QUESTION_NUMBER_TYPE_DEFAULT;
    uint32_t m_dwDuration = kDefaultDuration;
    std::vector<std::string> m_papers;
    std::vector<QuestionPtr> m_questions;
};
