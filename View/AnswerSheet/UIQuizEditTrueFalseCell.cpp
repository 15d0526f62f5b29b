#include "View/AnswerSheet/UIQuizEditTrueFalseCell.h"

#include "View/AnswerSheet/AnswerSheetStyle.h"

fnd::Ref<BaseButton> UIQuizEditTrueFalseCell::symbolButton(NSInteger tag, const char* normal,
                                                           const char* selected) {
    auto button = BaseButton::button();
    button->setTag(tag);
    button->setImageForState(UIImage::imageNamed(normal), UIControlStateNormal);
    button->setImageForState(UIImage::imageNamed(selected), UIControlStateSelected);
    answersheet::setStyle1Backgrounds(button.get());
    return button;
}

void UIQuizEditTrueFalseCell::initUI() {
    addNumberLabel();
    m_btnTrue = symbolButton(kTrueTag, "rightsymbol", "rightsymbol_checked");
    m_btnFalse = symbolButton(kFalseTag, "errosymbol", "errosymbol_checked");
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
