#include "View/AnswerSheet/UIQuizEditTrueFalseCell.h"

#include "View/AnswerSheet/AnswerSheetStyle.h"

void UIQuizEditTrueFalseCell::initUI() {
    addNumberLabel();
    m_btnTrue = answersheet::symbolButton("rightsymbol", "rightsymbol_checked");
    m_btnTrue->setTag(kTrueTag);
    m_btnFalse = answersheet::symbolButton("errosymbol", "errosymbol_checked");
    m_btnFalse->setTag(kFalseTag);
    for (BaseButton* b : {m_btnTrue.get(), m_btnFalse.get()}) {
        b->addTargetActionForControlEvents(this, &UIQuizEditTrueFalseCell::evTouchUpInside,
                                           UIControlEventTouchUpInside);
        contentView()->addSubview(b);
    }
}

void UIQuizEditTrueFalseCell::layoutView() {
    setHeight(kHeight);
    placeNumberLabel(bounds().size.height);
    m_btnTrue->setFrame({{kTrueX, kButtonTop}, {kButtonSide, kButtonSide}});
    m_btnFalse->setFrame({{kFalseX, kButtonTop}, {kButtonSide, kButtonSide}});
}

void UIQuizEditTrueFalseCell::setAnswerCorrect() {
    m_btnTrue->setSelected(true);
    m_btnFalse->setSelected(false);
}

void UIQuizEditTrueFalseCell::setAnswerWrong() {
    m_btnTrue->setSelected(false);
    m_btnFalse->setSelected(true);
}

void UIQuizEditTrueFalseCell::setAnswerNull() {
    m_btnTrue->setSelected(false);
    m_btnFalse->setSelected(false);
}

void UIQuizEditTrueFalseCell::evTouchUpInside(NSObject* sender) {
    auto* button = dynamic_cast<UIView*>(sender);
    auto* d = m_delegate.get();
    if (!button || !d) return;
    const fnd::Ref<NSObject> keep = m_delegate.lockObject();
    if (button->tag() == kTrueTag)
        d->onTrueFalseCellBtnTrueClick(_iCellIndex);
    else if (button->tag() == kFalseTag)
        d->onTrueFalseCellBtnFalseClick(_iCellIndex);
}
