// QuizPaperQuestionView: a question marker as a view of its own (the quiz paper dresses its
// markers in place and does not use it): the question and score buttons at the origin it was
// made with. Main thread only.
#pragma once

#include "Library/LibAnswerSheetDataStruct/Question.h"
#include "Library/LibOcCustom/BaseViews.h"

class QuizPaperQuestionView : public BaseView {
public:
    UIView* initWithFrame(CGRect frame) override;
    // Keeps the question (not owned) and its position; tags, full score and kind icon.
    void setTestQuestionAndIndex(AQuestion* question, int32_t position);
    UIButton* getQuesBtn() const { return m_quesBtn.get(); }
    UIButton* getScoreBtn() const { return m_scoreBtn.get(); }
    int32_t getQuesId() const { return m_quesIndex; }
    QuizPaperQuestionView* getQuestionView() { return this; }
    // Whether the point lies in the view's frame, edges included.
    bool touchInsideView(CGPoint p) const;
    void show();
    void dismiss() { removeFromSuperview(); }

private:
    fnd::Ref<UIButton> m_quesBtn, m_scoreBtn;
    AQuestion* m_Question = nullptr;
    int32_t m_quesIndex = 0;
    float pX = 0, pY = 0;
};
