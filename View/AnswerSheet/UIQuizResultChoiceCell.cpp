#include "View/AnswerSheet/UIQuizResultChoiceCell.h"

#include <algorithm>

#include "View/AnswerSheet/AnswerSheetStyle.h"

fnd::Ref<UIScrollView> UIQuizResultChoiceCell::makeSide(std::vector<fnd::Ref<BaseButton>>& buttons,
                                                        bool correct) {
    auto scroll = fnd::make<UIScrollView>();
    scroll->initWithFrame(CGRectZero);
    for (int32_t i = 0; i < kMaxChoices; ++i) {
        auto button = BaseButton::button();
        button->setHidden(true);
        button->setTitleForState(answersheet::choiceLetter(i), UIControlStateNormal);
        if (correct)
            answersheet::setStyle2Backgrounds(button.get());
        else
            answersheet::setStyle1Backgrounds(button.get());
        scroll->addSubview(button.get());
        buttons.push_back(button);
    }
    return scroll;
}

void UIQuizResultChoiceCell::initUI() {
    addLabels();
    m_scrollStu = makeSide(m_stuChoiceBtns, false);
    m_scrollTea = makeSide(m_teaChoiceBtns, true);
    contentView()->addSubview(m_scrollStu.get());
    contentView()->addSubview(m_scrollTea.get());
}

void UIQuizResultChoiceCell::layoutView() {
    setHeight(kHeight);
    placeLabels(kHeight);
    const CGSize content{kButtonStep * _iQsCount + 6, kHeight};
    for (UIScrollView* side : {m_scrollStu.get(), m_scrollTea.get()}) side->setContentSize(content);
    m_scrollStu->setFrame({{kStudentX, 0}, {kScrollWidth, kHeight}});
    m_scrollTea->setFrame({{kCorrectX, 0}, {kScrollWidth, kHeight}});
    for (int32_t i = 0; i < kMaxChoices; ++i) {
        const CGRect place{{kButtonStep * i, kButtonTop}, {kButtonSide, kButtonSide}};
        m_stuChoiceBtns[i]->setFrame(place);
        m_teaChoiceBtns[i]->setFrame(place);
    }
}

void UIQuizResultChoiceCell::setChoiceCount(int32_t count) {
    _iQsCount = count;
    for (auto* side : {&m_stuChoiceBtns, &m_teaChoiceBtns}) {
        for (int32_t i = 0; i < kMaxChoices; ++i) {
            BaseButton* button = (*side)[i].get();
            button->setHidden(i >= count);
            if (i >= count) {
                button->setSelected(false);
                button->setTitleColorForState(UIColor::blackColor(), UIControlStateNormal);
            }
        }
    }
    setNeedsLayout();
}

void UIQuizResultChoiceCell::mark(std::vector<fnd::Ref<BaseButton>>& buttons,
                                  const std::vector<int32_t>& chosen) {
    if (_iQsCount < 1 || _iQsCount > kMaxChoices) return;
    for (int32_t i = 0; i < _iQsCount; ++i) {
        const bool on = std::find(chosen.begin(), chosen.end(), i) != chosen.end();
        buttons[i]->setSelected(on);
        buttons[i]->setTitleColorForState(on ? UIColor::whiteColor() : UIColor::blackColor(),
                                          UIControlStateNormal);
    }
}

void UIQuizResultChoiceCell::setStuChoiceAns(const std::vector<int32_t>& chosen) {
    mark(m_stuChoiceBtns, chosen);
}

void UIQuizResultChoiceCell::setTeaChoiceAns(const std::vector<int32_t>& chosen) {
    if (chosen.empty()) hideTeaAns();
    mark(m_teaChoiceBtns, chosen);
}

void UIQuizResultChoiceCell::hideTeaAns() {
    for (int32_t i = 0; i < std::min(_iQsCount, kMaxChoices); ++i)
        m_teaChoiceBtns[i]->setHidden(true);
}

void UIQuizResultChoiceCell::clearAnswers() {
    for (auto* side : {&m_stuChoiceBtns, &m_teaChoiceBtns}) {
        for (const auto& button : *side) {
            button->setSelected(false);
            button->setTitleColorForState(UIColor::blackColor(), UIControlStateNormal);
        }
    }
    setChoiceCount(_iQsCount);  // the correct side visible again
}
