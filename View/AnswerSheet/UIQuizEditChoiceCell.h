// UIQuizEditChoiceCell: letter buttons A to H in a scroll view, as many as the question has
// choices; a tap is reported, the list answers with the chosen letters. Main thread only.
#pragma once

#include "View/AnswerSheet/UIQuizEditAnswerSheetCell.h"

class UIQuizEditChoiceCellDelegate {
public:
    virtual ~UIQuizEditChoiceCellDelegate() = default;
    virtual void onChoiceCellBtnAnswerClickWithIndex(int32_t row, int32_t choice) = 0;
};

class UIQuizEditChoiceCell : public UIQuizEditAnswerSheetCell {
public:
    static constexpr CGFloat kHeight = 70;
    static constexpr int32_t kMaxChoices = 8;
    static constexpr NSInteger kFirstTag = 100;

    CGFloat getHeight() const override { return kHeight; }
    // Shows the first `count` buttons; the others are hidden and cleared.
    void setChoiceCount(int32_t count);
    // Selects the buttons of the given choices (only with 1 to 8 choices).
    void setChoiceAnswer(const std::vector<int32_t>& chosen);
    void evTouchUpInside(NSObject* sender);

    template <class T>
    void setQuizEditChoiceCellDelegate(T* d) {
        m_delegate = fnd::WeakProtocol<UIQuizEditChoiceCellDelegate>(d);
    }
    BaseButton* choiceButton(int32_t i) const { return m_btnChoices.at(i).get(); }
    UIScrollView* answerScrollView() const { return m_scrollAns.get(); }
    int32_t choiceCount() const { return _iQsCount; }

protected:
    void initData() override { _iQsCount = 4; }
    void initUI() override;
    void layoutView() override;

private:
    static constexpr CGFloat kButtonStep = 70, kButtonSide = 64, kButtonTop = 3;

    fnd::Ref<UIScrollView> m_scrollAns;
    std::vector<fnd::Ref<BaseButton>> m_btnChoices;
    int32_t _iQsCount = 4;
    fnd::WeakProtocol<UIQuizEditChoiceCellDelegate> m_delegate;
};
