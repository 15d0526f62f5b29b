#include "View/AnswerSheet/UIQuizEditChoiceCell.h"

#include <algorithm>

#include "View/AnswerSheet/AnswerSheetStyle.h"

void UIQuizEditChoiceCell::initUI() {
    addNumberLabel();
    m_scrollAns = fnd::make<UIScrollView>();
    m_scrollAns->initWithFrame(CGRectZero);
    for (int32_t i = 0; i < kMaxChoices; ++i) {
        auto button = BaseButton::button();
        button->setTag(kFirstTag + i);
        button->setHidden(true);
        button->setTitleForState(answersheet::choiceLetter(i), UIControlStateNormal);
        answersheet::setStyle1Backgrounds(button.get());
        button->addTargetActionForControlEvents(this, &UIQuizEditChoiceCell::evTouchUpInside,
                                                UIControlEventTouchUpInside);
        m_scrollAns->addSubview(button.get());
        m_btnChoices.push_back(button);
    }
    contentView()->addSubview(m_scrollAns.get());
}

void UIQuizEditChoiceCell::layoutView() {
    setHeight(kHeight);
    placeNumberLabel(kHeight);
    m_scrollAns->setFrame({{kEditorX, 0}, {bounds().size.width - kEditorX, kHeight}});
    m_scrollAns->setContentSize({kButtonStep * _iQsCount + 6, kButtonSide});
    for (int32_t i = 0; i < kMaxChoices; ++i)
        m_btnChoices[i]->setFrame({{kButtonStep * i, kButtonTop}, {kButtonSide, kButtonSide}});
}

void UIQuizEditChoiceCell::setChoiceCount(int32_t count) {
    _iQsCount = count;
    for (int32_t i = 0; i < kMaxChoices; ++i) {
        BaseButton* button = m_btnChoices[i].get();
        button->setHidden(i >= count);
        if (i >= count) {
            button->setSelected(false);
            button->setTitleColorForState(UIColor::whiteColor(), UIControlStateNormal);
        }
    }
    setNeedsLayout();
}

void UIQuizEditChoiceCell::setChoiceAnswer(const std::vector<int32_t>& chosen) {
    if (_iQsCount < 1 || _iQsCount > kMaxChoices) return;
    for (int32_t i = 0; i < _iQsCount; ++i) {
        const bool on = std::find(chosen.begin(), chosen.end(), i) != chosen.end();
        m_btnChoices[i]->setSelected(on);
        m_btnChoices[i]->setTitleColorForState(on ? UIColor::whiteColor() : UIColor::blackColor(),
                                               UIControlStateNormal);
    }
}

void UIQuizEditChoiceCell::evTouchUpInside(NSObject* sender) {
    auto* button = dynamic_cast<UIView*>(sender);
    auto* d = m_delegate.get();
    if (!button || !d) return;
    const NSInteger tag = button->tag();
    if (tag < kFirstTag || tag >= kFirstTag + kMaxChoices) return;
    const fnd::Ref<NSObject> keep = m_delegate.lockObject();
    d->onChoiceCellBtnAnswerClickWithIndex(_iCellIndex, static_cast<int32_t>(tag - kFirstTag));
}
