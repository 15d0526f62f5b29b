// The question family: five kinds, each owning exactly one answer of its kind. Questions are
// held by their sheet through std::shared_ptr, so copies of a sheet see the same objects;
// they are built by the readers or the factory and edited on the main thread, without locks.
#pragma once

#include <memory>
#include <string>

#include "Library/LibAnswerSheetDataStruct/Answer.h"
#include "Library/LibAnswerSheetDataStruct/QuestionType.h"

class CChoiceQuestion;
class CCompletionQuestion;
class CEssayQuestion;
class CTrueFalseQuestion;
class CHandWritingQuestion;

class AQuestion {
public:
    virtual ~AQuestion() = default;

    // Each cast gives the object itself when it is of that kind; a wrong-kind cast reports a
    // failed Orv_FALSE check and gives null.
    virtual CChoiceQuestion* ToChoiceQuestion();
    virtual const CChoiceQuestion* ToChoiceQuestion() const;
    virtual CCompletionQuestion* ToCompletionQuestion();
    virtual const CCompletionQuestion* ToCompletionQuestion() const;
    virtual CEssayQuestion* ToEssayQuestion();
    virtual const CEssayQuestion* ToEssayQuestion() const;
    virtual CTrueFalseQuestion* ToTrueFlaseQuestion();
    virtual const CTrueFalseQuestion* ToTrueFlaseQuestion() const;
    virtual CHandWritingQuestion* ToHandWritingQuestion();
    virtual const CHandWritingQuestion* ToHandWritingQuestion() const;

    virtual std::unique_ptr<AQuestion> Clone() const = 0;
    virtual std::string ToString() const;

    QUESTION_TYPE GetType() const { return m_type; }
    int32_t GetIndex() const { return m_iIndex; }
    // INVALID_QUESTION_INDEX is refused (a failed check) and the index stays.
    void SetIndex(int32_t index);

    // Never null.
    AAnswer* GetAnswer() { return m_pAnswer.get(); }
    const AAnswer* GetAnswer() const { return m_pAnswer.get(); }
    // Replaces (and frees) the answer. A null answer or one of another kind is refused by a
    // failed check and the old answer stays.
    void SetAnswer(std::unique_ptr<AAnswer> answer);

    // Carried with the question, stored and forwarded only; no view shows the two texts.
    std::string m_strNumber;  // the index in decimal when made
    std::string m_strExtra;
    _CPoint m_ptPosition;
    float m_fScore = 1.0f;  // full marks

protected:
    // A null answer or one of another kind (a failed check) is replaced by an empty answer of
    // the question's kind.
    AQuestion(QUESTION_TYPE type, std::unique_ptr<AAnswer> answer, int32_t index, float score);
    AQuestion(const AQuestion& other);
    AQuestion& operator=(const AQuestion&) = delete;

private:
    QUESTION_TYPE m_type;
    std::unique_ptr<AAnswer> m_pAnswer;
    int32_t m_iIndex;
};

class CChoiceQuestion : public AQuestion {
public:
    CChoiceQuestion(std::unique_ptr<AAnswer> answer, int32_t index, int32_t choiceCount);

    CChoiceQuestion* ToChoiceQuestion() override { return this; }
    const CChoiceQuestion* ToChoiceQuestion() const override { return this; }

    int32_t GetChoiceCount() const { return m_iChoiceCount; }
    // Shrinking keeps only the chosen positions below the new count; growing keeps them all.
    void SetChoiceCount(int32_t count);

    std::unique_ptr<AQuestion> Clone() const override;
    std::string ToString() const override;

private:
    int32_t m_iChoiceCount;
};

class CTrueFalseQuestion : public AQuestion {
public:
    CTrueFalseQuestion(std::unique_ptr<AAnswer> answer, int32_t index);

    CTrueFalseQuestion* ToTrueFlaseQuestion() override { return this; }
    const CTrueFalseQuestion* ToTrueFlaseQuestion() const override { return this; }

    std::unique_ptr<AQuestion> Clone() const override;
    std::string ToString() const override;
};

class CCompletionQuestion : public AQuestion {
public:
    CCompletionQuestion(std::unique_ptr<AAnswer> answer, int32_t index, int32_t blankCount);

    CCompletionQuestion* ToCompletionQuestion() override { return this; }
    const CCompletionQuestion* ToCompletionQuestion() const override { return this; }

    int32_t GetBlankCount() const { return m_iBlankCount; }
    // Drops trailing blanks or appends empty ones so the answer has the new number of blanks.
    void SetBlankCount(int32_t count);

    std::unique_ptr<AQuestion> Clone() const override;
    std::string ToString() const override;

private:
    int32_t m_iBlankCount;
};

class CEssayQuestion : public AQuestion {
public:
    CEssayQuestion(std::unique_ptr<AAnswer> answer, int32_t index);

    CEssayQuestion* ToEssayQuestion() override { return this; }
    const CEssayQuestion* ToEssayQuestion() const override { return this; }

    std::unique_ptr<AQuestion> Clone() const override;
    std::string ToString() const override;
};

class CHandWritingQuestion : public AQuestion {
public:
    CHandWritingQuestion(std::unique_ptr<AAnswer> answer, int32_t index);

    CHandWritingQuestion* ToHandWritingQuestion() override { return this; }
    const CHandWritingQuestion* ToHandWritingQuestion() const override { return this; }

    std::unique_ptr<AQuestion> Clone() const override;
    std::string ToString() const override;
};
