// CStudentAnswer: one student's graded answer to one question, as a result file carries it;
// tagCLIENTID: the 6-byte address that names a student's device. Made by the result reader,
// read by the result views on the main thread; no locks.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "Library/LibAnswerSheetDataStruct/Answer.h"
#include "Library/LibAnswerSheetDataStruct/QuestionType.h"

struct tagCLIENTID {
    std::array<uint8_t, 6> abMac{};

    bool operator==(const tagCLIENTID&) const = default;
};

class CStudentAnswer {
public:
    static constexpr float kNoScore = -1.0f;

    // Null until set; owned.
    const AAnswer* GetAnswer() const { return m_pAnswer.get(); }
    void SetAnswer(std::unique_ptr<AAnswer> answer) { m_pAnswer = std::move(answer); }

    int32_t GetQuestionIndex() const { return m_iQuestionIndex; }
    void SetQuestionIndex(int32_t index) { m_iQuestionIndex = index; }

    void SetStudentInfo(const std::string& name, const tagCLIENTID& clientID);
    const std::string& GetStudentName() const { return m_strStudentName; }
    const tagCLIENTID& GetClientID() const { return m_clientID; }

    void SetScore(float score) { m_fScore = score; }
    float GetScore() const { return m_fScore; }

private:
    std::unique_ptr<AAnswer> m_pAnswer;
    int32_t m_iQuestionIndex = INVALID_QUESTION_INDEX;
    std::string m_strStudentName;
    tagCLIENTID m_clientID;
    float m_fScore = kNoScore;
};

using StudentAnswerPtr = std::shared_ptr<CStudentAnswer>;
