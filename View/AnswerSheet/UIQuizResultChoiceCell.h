// UIQuizResultChoiceCell: the result row of a choice question: the student's letters A to H
// in one scroll view, the correct letters in another to their right, as many as the question
// has choices; the chosen ones are marked. Main thread only.
#pragma once

#include <vector>

#include "Library/LibOcCustom/BaseButton.h"
#include "View/AnswerSheet/UIQuizResultAnswerSheetCell.h"

class UIQuizResultChoiceCell : public UIQuizResultAnswerSheetCell {
public:
    static constexpr CGFloat kHeight = 70;
    static constexpr int32_t kMaxChoices = 8;

    CGFloat getHeight() const override { return kHeight; }
    // Shows the first `count` buttons of both sides; the others are hidden and unmarked.
    void setChoiceCount(int32_t count);
    // Mark the chosen indexes (only with 1 to 8 choices). An empty correct list hides the
    // correct side.
    void setStuChoiceAns(const std::vector<int32_t>& chosen);
    void setTeaChoiceAns(const std::vector<int32_t>& chosen);
    void hideTeaAns() override;

    BaseButton* studentButton(int32_t i) const { return m_stuChoiceBtns.at(i).get(); }
    BaseButton* correctButton(int32_t i) const { return m_teaChoiceBtns.at(i).get(); }
    UIScrollView* studentScroll() const { return m_scrollStu.get(); }
    UIScrollView* correctScroll() const { return m_scrollTea.get(); }
    int32_t choiceCount() const { return _iQsCount; }

protected:
    void initData() override { _iQsCount = 4; }
    void initUI() override;
    void layoutView() override;
    void clearAnswers() override;

private:
    static constexpr CGFloat kScrollWidth = 356, kButtonStep = 70, kButtonSide = 64;
    static constexpr CGFloat kButtonTop = 3;

    fnd::Ref<UIScrollView> makeSide(std::vector<fnd::Ref<BaseButton>>& buttons, bool correct);
    void mark(std::vector<fnd::Ref<BaseButton>>& buttons, const std::vector<int32_t>& chosen);

    std::vector<fnd::Ref<BaseButton>> m_stuChoiceBtns;
    std::vector<fnd::Ref<BaseButton>> m_teaChoiceBtns;
    int32_t _iQsCount = 4;
    fnd::Ref<UIScrollView> m_scrollStu;
    fnd::Ref<UIScrollView> m_scrollTea;
};
