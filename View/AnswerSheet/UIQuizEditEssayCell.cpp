#include "View/AnswerSheet/UIQuizEditEssayCell.h"

#include "View/AnswerSheet/AnswerSheetStyle.h"
#include "View/AnswerSheet/TextLimit.h"

void UIQuizEditEssayCell::initUI() {
    addNumberLabel();
    m_textContent = fnd::make<UITextView>();
    m_textContent->initWithFrame(CGRectZero);
    m_textContent->setTextAlignment(NSTextAlignmentLeft);
    m_textContent->setFont(UIFont::systemFontOfSize(kFontSize));
    m_textContent->setDelegate(this);
    m_textContent->setBackgroundColor(UIColor::whiteColor());
    m_textContent->layer()->setBorderColor(UIColor::lightGrayColor().get());
    m_textContent->layer()->setBorderWidth(1);
    m_textContent->layer()->setCornerRadius(2);
    m_textContent->setClipsToBounds(true);
    contentView()->addSubview(m_textContent.get());
}

void UIQuizEditEssayCell::layoutView() {
    const CGSize size = bounds().size;
    placeNumberLabel(size.height);
    m_textContent->setFrame(
        {{kEditorX, kTextTop}, {size.width - kRightGap, size.height - kBottomGap}});
}

void UIQuizEditEssayCell::setContent(const std::string& text) { m_textContent->setText(text); }

void UIQuizEditEssayCell::setFocus() { m_textContent->becomeFirstResponder(); }

void UIQuizEditEssayCell::textViewDidBeginEditing(UITextView*) {
    auto* d = m_delegate.get();
    if (!d) return;
    const fnd::Ref<NSObject> keep = m_delegate.lockObject();
    d->onEssayBlankGetFocusAtCell(_iCellIndex);
}

void UIQuizEditEssayCell::textViewDidChange(UITextView* view) {
    auto* d = m_delegate.get();
    if (!d) return;
    const fnd::Ref<NSObject> keep = m_delegate.lockObject();
    d->onEssayAnswerChangedAtIndex(view->text(), _iCellIndex);
}

std::optional<bool> UIQuizEditEssayCell::textViewShouldChangeTextInRangeReplacementText(
    UITextView* view, NSRange range, const std::string& replacement) {
    return answersheet::editFits(view->text(), range, replacement, answersheet::kEssayLimit);
}
