// UIQuizEditTrueFalseCell: a tick and a cross; a tap is reported, the list answers with the
// stored value. Main thread only.
#pragma once

#include "View/AnswerSheet/UIQuizEditAnswerSheetCell.h"

class UIQuizEditTrueFalseCellDelegate {
public:
    virtual ~UIQuizEditTrueFalseCellDelegate() = default;
    virtual void onTrueFalseCellBtnTrueClick(int32_t row) = 0;
    virtual void onTrueFalseCellBtnFalseClick(int32_t row) = 0;
};

class UIQuizEditTrueFalseCell : public UIQuizEditAnswerSheetCell {
public:
    static constexpr CGFloat kHeight = 70;
    static constexpr NSInteger kTrueTag = 100, kFalseTag = 101;

    CGFloat getHeight() const override { return kHeight; }
    void setAnswerCorrect();
    void setAnswerWrong();
    void setAnswerNull();
    void evTouchUpInside(NSObject* sender);

    template <class T>
    void setQuizEditTrueFalseCellDelegate(T* d) {
        m_delegate = fnd::WeakProtocol<UIQuizEditTrueFalseCellDelegate>(d);
    }
    BaseButton* trueButton() const { return m_btnTrue.get(); }
    BaseButton* falseButton() const { return m_btnFalse.get(); }

protected:
    void initUI() override;
    void layoutView() override;

private:
    static constexpr CGFloat kButtonSide = 64, kButtonTop = 3, kTrueX = 45, kFalseX = 115;

    fnd::Ref<BaseButton> m_btnTrue, m_btnFalse;
    fnd::WeakProtocol<UIQuizEditTrueFalseCellDelegate> m_delegate;
};
