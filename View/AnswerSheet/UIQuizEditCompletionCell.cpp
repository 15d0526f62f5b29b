#include "View/AnswerSheet/UIQuizEditCompletionCell.h"

#include "Platform/Foundation/String.h"
#include "View/AnswerSheet/AnswerSheetStyle.h"
#include "View/AnswerSheet/TextLimit.h"

void UIQuizEditCompletionCell::setCurrentBlankCount(int32_t count) {
    m_blankCount = count;
    initUI();
}

// Built only once the blank count is known.
void UIQuizEditCompletionCell::initUI() {
    if (m_blankCount <= 0 || m_contentView) return;
    addNumberLabel();
    m_contentView = fnd::make<BaseView>();
    m_contentView->initWithFrame(CGRectZero);
    arrayLabel.reserve(static_cast<size_t>(m_blankCount));
    arrayText.reserve(static_cast<size_t>(m_blankCount));
    for (int32_t i = 1; i <= m_blankCount; ++i) {
        auto blankLabel = fnd::make<BaseLabel>();
        blankLabel->initWithFrame(CGRectZero);
        blankLabel->setTextAlignment(NSTextAlignmentCenter);
        blankLabel->setLineBreakMode(NSLineBreakByWordWrapping);
        blankLabel->setNumberOfLines(1);
        blankLabel->setText(fnd::stringWithFormat("(%d).", i));
        auto text = fnd::make<UITextField>();
        text->initWithFrame(CGRectZero);
        text->setTextAlignment(NSTextAlignmentLeft);
        text->setFont(UIFont::systemFontOfSize(kFieldFontSize));
        text->setTag(i);
        text->setBackgroundColor(UIColor::whiteColor());
        text->setDelegate(this);
        text->addTargetActionForControlEvents(this, &UIQuizEditCompletionCell::textValueChanged,
                                              UIControlEventEditingChanged);
        text->layer()->setBorderColor(UIColor::lightGrayColor().get());
        text->layer()->setBorderWidth(1);
        text->layer()->setCornerRadius(2);
        text->setClipsToBounds(true);
        text->setReturnKeyType(i == m_blankCount ? UIReturnKeyDone : UIReturnKeyNext);
        auto margin = fnd::make<UIView>();
        margin->initWithFrame({{0, 0}, {kMargin, kFieldHeight}});
        text->setLeftView(margin);
        text->setLeftViewMode(UITextFieldViewModeAlways);
        m_contentView->addSubview(blankLabel.get());
        m_contentView->addSubview(text.get());
        arrayLabel.push_back(blankLabel);
        arrayText.push_back(text);
    }
    contentView()->addSubview(m_contentView.get());
}

void UIQuizEditCompletionCell::layoutView() {
    if (!m_contentView) return;
    const CGFloat fieldsWidth = bounds().size.width - kRightGap;
    const CGFloat height = getHeight();
    for (size_t i = 0; i < arrayText.size(); ++i) {
        const CGFloat y = kBlankTop + kBlankHeight * static_cast<CGFloat>(i);
        arrayLabel[i]->setFrame({{0, y}, {kBlankLabelWidth, kBlankLabelHeight}});
        arrayText[i]->setFrame(
            {{kBlankLabelWidth, y + kFieldTop}, {fieldsWidth - kFieldInset, kFieldHeight}});
    }
    placeNumberLabel(height);
    m_contentView->setFrame({{kEditorX, 0}, {fieldsWidth, height}});
}

void UIQuizEditCompletionCell::setContent(const std::vector<std::string>& texts) {
    if (m_blankCount <= 0 || texts.size() != static_cast<size_t>(m_blankCount)) return;
    for (size_t i = 0; i < texts.size(); ++i) arrayText[i]->setText(texts[i]);
}

void UIQuizEditCompletionCell::setFocus() {
    if (arrayText.empty()) return;
    arrayText.front()->becomeFirstResponder();
    arrayText.front()->setTintColor(UIColor::blueColor());
}

void UIQuizEditCompletionCell::reportTexts() {
    auto* d = m_delegate.get();
    if (!d) return;
    std::vector<std::string> texts;
    texts.reserve(arrayText.size());
    for (const auto& field : arrayText) texts.push_back(field->text());
    const fnd::Ref<NSObject> keep = m_delegate.lockObject();
    d->onCompletionAnswerChangedIndexAndAns(_iCellIndex, texts);
}

void UIQuizEditCompletionCell::textValueChanged(NSObject*) { reportTexts(); }

void UIQuizEditCompletionCell::textFieldDidEndEditing(UITextField*) { reportTexts(); }

void UIQuizEditCompletionCell::textFieldDidBeginEditing(UITextField* field) {
    auto* d = m_delegate.get();
    if (!d) return;
    const fnd::Ref<NSObject> keep = m_delegate.lockObject();
    d->onCompletionBlankGetFocusAtCellAndEditTop(_iCellIndex, field->frame().origin.y);
}

std::optional<bool>
UIQuizEditCompletionCell::textFieldShouldChangeCharactersInRangeReplacementString(
    UITextField* field, NSRange range, const std::string& replacement) {
    return answersheet::editFits(field->text(), range, replacement, answersheet::kBlankLimit);
}

std::optional<bool> UIQuizEditCompletionCell::textFieldShouldReturn(UITextField* field) {
    UIView* next = field->superview() ? field->superview()->viewWithTag(field->tag() + 1) : nullptr;
    if (next)
        next->becomeFirstResponder();
    else
        field->resignFirstResponder();
    return false;
}
