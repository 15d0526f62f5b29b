// The true/false bubble under a marker on the quiz paper: a tick and a cross. A press shows
// the pressed one selected and posts "alertTrueFalseClicked"; the answer list stores the
// answer. In result mode it only shows the correct one. Main thread only.
#pragma once

#include <cstdint>

#include "Platform/UIKit/UIKit.h"

class QuizPaperAlertTrueFalse : public UIView {
public:
    static constexpr NSInteger kTrueTag = 100, kFalseTag = 101;
    static constexpr CGFloat kWidth = 140, kHeight = 72;

    UIView* initWithFrame(CGRect frame) override;
    void setIsTeaResult(bool result);
    void setIndex(int32_t index) { m_Index = index; }
    void setAnswerCorrect() { show(true, false); }
    void setAnswerWrong() { show(false, true); }
    void setAnswerNull() { show(false, false); }
    void evTouchUpInside(NSObject* sender);

    UIButton* trueButton() const { return m_btnTrue.get(); }
    UIButton* falseButton() const { return m_btnFalse.get(); }
    int32_t index() const { return m_Index; }

private:
    void createView();
    fnd::Ref<UIButton> makeButton(NSInteger tag, const char* normal, const char* selected);
    void show(bool tick, bool cross);

    fnd::Ref<UIButton> m_btnTrue;
    fnd::Ref<UIButton> m_btnFalse;
    CGRect m_frame{};
    bool b_isTeaResult = false;
    int32_t m_Index = 0;
};
