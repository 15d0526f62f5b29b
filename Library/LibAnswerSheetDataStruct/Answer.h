// The answer family: one answer object per question, of the question's kind. Answers are
// plain values owned by their question (or by a CStudentAnswer) through std::unique_ptr; they
// are made and edited on the main thread and carry no locks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Library/LibAnswerSheetDataStruct/QuestionType.h"

class CChoiceAnswer;
class CCompletionAnswer;
class CEssayAnswer;
class CTrueFalseAnswer;
class CHandWritingAnswer;

class AAnswer {
public:
    explicit AAnswer(QUESTION_TYPE type) : m_type(type) {}
    virtual ~AAnswer() = default;

    QUESTION_TYPE GetType() const { return m_type; }

    // Each cast gives the object itself when it is of that kind. Callers test the kind first;
    // a wrong-kind cast reports a failed Orv_FALSE check and gives null.
    virtual CChoiceAnswer* ToChoiceAnswer();
    virtual const CChoiceAnswer* ToChoiceAnswer() const;
    virtual CCompletionAnswer* ToCompletionAnswer();
    virtual const CCompletionAnswer* ToCompletionAnswer() const;
    virtual CEssayAnswer* ToEssayAnswer();
    virtual const CEssayAnswer* ToEssayAnswer() const;
    virtual CTrueFalseAnswer* ToTrueFalseAnswer();
    virtual const CTrueFalseAnswer* ToTrueFalseAnswer() const;
    virtual CHandWritingAnswer* ToHandWritingAnswer();
    virtual const CHandWritingAnswer* ToHandWritingAnswer() const;

    virtual std::unique_ptr<AAnswer> Clone() const = 0;
    virtual bool Equal(const AAnswer* other) const = 0;
    virtual bool IsValid() const = 0;
    virtual void ToInValid() = 0;
    virtual std::string ToString() const = 0;
    // The answer as a readable text; kinds without one report a failed check and give "".
    virtual std::string ToAnswerString() const;

protected:
    AAnswer(const AAnswer&) = default;
    AAnswer& operator=(const AAnswer&) = default;

private:
    QUESTION_TYPE m_type;
};

// The chosen choice positions (0 is the first choice), ascending, never more than 8.
class CChoiceAnswer : public AAnswer {
public:
    static constexpr size_t kMaxChoices = 8;

    CChoiceAnswer() : AAnswer(QUESTION_TYPE_CHOICE) {}

    CChoiceAnswer* ToChoiceAnswer() override { return this; }
    const CChoiceAnswer* ToChoiceAnswer() const override { return this; }

    const std::vector<int32_t>& GetChoiceIndex() const { return m_choiceIndex; }
    // Replaces the list; a list longer than kMaxChoices is ignored and the old one stays.
    void SetChoiceIndex(const std::vector<int32_t>& choiceIndex);
    // Toggles a position in an ascending list: removes it when present, else inserts it.
    static void changeIndexSelectedState(std::vector<int32_t>& choiceIndex, int32_t position);

    std::unique_ptr<AAnswer> Clone() const override;
    bool Equal(const AAnswer* other) const override;
    bool IsValid() const override { return !m_choiceIndex.empty(); }
    void ToInValid() override { m_choiceIndex.clear(); }
    std::string ToString() const override;
    // The chosen positions as the letters the views show ("A" for 0), e.g. {1, 3} is "BD".
    std::string ToAnswerString() const override;

    // Display labels of choice positions used by ToString; nothing fills it.
    static std::vector<std::string> m_sChoiceTexts;

private:
    std::vector<int32_t> m_choiceIndex;
};

// A text answer kept as one UTF-8 string: the base of the completion, essay and handwriting
// answers, which differ in what the string means.
class CTextAnswer : public AAnswer {
public:
    const std::string& GetAnswer() const { return m_strAnswer; }
    void SetAnswer(const std::string& answer) { m_strAnswer = answer; }
    bool IsValid() const override { return !m_strAnswer.empty(); }
    void ToInValid() override { m_strAnswer.clear(); }

protected:
    explicit CTextAnswer(QUESTION_TYPE type) : AAnswer(type) {}
    // True when the other answer is of this kind and holds the same bytes.
    bool SameKindAndText(const AAnswer* other) const;

    std::string m_strAnswer;
};

// The texts of all blanks joined: each followed by 0x12 (the last one not), an empty blank
// written as the single byte 0x11; all blanks empty is the empty string.
class CCompletionAnswer : public CTextAnswer {
public:
    static constexpr char kSeparator = 0x12;
    static constexpr char kEmptyBlank = 0x11;

    CCompletionAnswer() : CTextAnswer(QUESTION_TYPE_COMPLETION) {}

    CCompletionAnswer* ToCompletionAnswer() override { return this; }
    const CCompletionAnswer* ToCompletionAnswer() const override { return this; }

    static std::string AnswerItemToAnswerString(const std::vector<std::string>& items);
    // An empty text gives `count` empty items; otherwise one item per piece, count unused.
    static std::vector<std::string> AnswerStringToAnswerItem(const std::string& text,
                                                             int32_t count);

    std::unique_ptr<AAnswer> Clone() const override;
    bool Equal(const AAnswer* other) const override { return SameKindAndText(other); }
    std::string ToString() const override;
    std::string ToAnswerString() const override;
};

class CEssayAnswer : public CTextAnswer {
public:
    CEssayAnswer() : CTextAnswer(QUESTION_TYPE_ESSAY) {}

    CEssayAnswer* ToEssayAnswer() override { return this; }
    const CEssayAnswer* ToEssayAnswer() const override { return this; }

    std::unique_ptr<AAnswer> Clone() const override;
    bool Equal(const AAnswer* other) const override { return SameKindAndText(other); }
    std::string ToString() const override;
    std::string ToAnswerString() const override { return m_strAnswer; }
};

// The path of the image file that holds the student's handwriting.
class CHandWritingAnswer : public CTextAnswer {
public:
    CHandWritingAnswer() : CTextAnswer(QUESTION_TYPE_HANDWRITING) {}

    CHandWritingAnswer* ToHandWritingAnswer() override { return this; }
    const CHandWritingAnswer* ToHandWritingAnswer() const override { return this; }

    std::unique_ptr<AAnswer> Clone() const override;
    // Equal paths, or two files with the same contents.
    bool Equal(const AAnswer* other) const override;
    std::string ToString() const override;
};
