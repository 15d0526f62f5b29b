#include "View/AnswerSheet/QuizPaperPopupCompletion.h"

#include <algorithm>

#include "Library/LibOcCustom/BaseViews.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/Foundation/String.h"
#include "Platform/UIKit/Text/KeyboardManager.h"
#include "View/AnswerSheet/AnswerSheetStyle.h"
#include "View/AnswerSheet/TextLimit.h"

UIView* QuizPaperPopupCompletion::initWithFrame(CGRect frame) {
    CPopupView::initWithFrame(frame);
    setTitle(oc::localizedText("IDS_QUESTION_TYPE_COMPLETION"));
    setItems({oc::localizedText("btn_cancel"), oc::localizedText("btn_ok")});
    fnd::Weak<QuizPaperPopupCompletion> weakSelf(this);
    m_keyboardHidden =
        NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
            UIKeyboardDidHideNotification, nullptr, nullptr, [weakSelf](NSNotification* n) {
                if (auto self = weakSelf.lock()) self->keyboardDidHide(n);
            });
    return this;
}

fnd::Ref<BaseView> QuizPaperPopupCompletion::createContentView() {
    auto content = fnd::make<BaseView>();
    content->initWithFrame(CGRectZero);
    m_scrollView = fnd::make<UIScrollView>();
    m_scrollView->initWithFrame({{0, 0}, frame().size});
    m_scrollView->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(m_scrollView.get());
    UIView* scroll = m_scrollView.get();
    answersheet::constrain(content.get(), {"H:|-0-[scroll]-0-|", "V:|-0-[scroll]-0-|"},
                           UIK_VIEWS(scroll));
    return content;
}

// Rows stack from the top, 8 apart, each as wide as the popup.
void QuizPaperPopupCompletion::setBlankCount(int32_t count) {
    if (!m_arrayText.empty()) return;
    const CGFloat width = frame().size.width;
    for (int32_t i = 0; i < count; ++i) {
        auto row = makeRow(i, count, width);
        row->setFrame({{0, kRowGap + (kRowHeight + kRowGap) * i}, {width, kRowHeight}});
        m_scrollView->addSubview(row.get());
    }
    m_scrollView->setContentSize({width, kRowPitch * std::max(count, 0) + 4});
}

fnd::Ref<UIView> QuizPaperPopupCompletion::makeRow(int32_t i, int32_t count, CGFloat width) {
    auto row = fnd::make<UIView>();
    row->initWithFrame(CGRectZero);
    auto contentText = fnd::make<UITextField>();
    contentText->initWithFrame(CGRectZero);
    contentText->setTextAlignment(NSTextAlignmentLeft);
    contentText->setFont(UIFont::systemFontOfSize(20));
    contentText->setTag(i);
    contentText->setDelegate(this);
    answersheet::frameAsEditor(contentText.get());
    contentText->setReturnKeyType(i == count - 1 ? UIReturnKeyDone : UIReturnKeyNext);
    auto margin = fnd::make<UIView>();
    margin->initWithFrame({{0, 0}, {5, kRowHeight}});
    contentText->setLeftView(margin);
    contentText->setLeftViewMode(UITextFieldViewModeAlways);
    row->addSubview(contentText.get());
    m_arrayText.push_back(contentText);
    if (count == 1) {
        contentText->setFrame({{20, 0}, {width - 40, kRowHeight}});
        return row;
    }
    auto indexLabel = fnd::make<BaseLabel>();
    indexLabel->initWithFrame({{10, 0}, {30, kRowHeight}});
    indexLabel->setText(fnd::stringWithFormat("%d.", i + 1));
    indexLabel->setTextAlignment(NSTextAlignmentCenter);
    indexLabel->setNumberOfLines(1);
    row->addSubview(indexLabel.get());
    m_arrayLabel.push_back(indexLabel);
    contentText->setFrame({{50, 0}, {width - 70, kRowHeight}});
    return row;
}

void QuizPaperPopupCompletion::setFocus() {
    if (!m_arrayText.empty()) m_arrayText.front()->becomeFirstResponder();
}

std::vector<std::string> QuizPaperPopupCompletion::getAnswer() const {
    std::vector<std::string> texts;
    for (const auto& field : m_arrayText) texts.push_back(field->text());
    return texts;
}

void QuizPaperPopupCompletion::setAnswer(const std::vector<std::string>& items) {
    for (size_t k = 0; k < m_arrayText.size() && k < items.size(); ++k)
        m_arrayText[k]->setText(items[k]);
}

CGFloat QuizPaperPopupCompletion::keyboardRise() { return answersheet::isPad() ? 190 : 110; }

void QuizPaperPopupCompletion::rise(CGFloat by, double seconds) {
    fnd::Weak<QuizPaperPopupCompletion> weakSelf(this);
    UIView::animateWithDurationAnimations(seconds, [weakSelf, by] {
        if (auto self = weakSelf.lock()) self->moveView({0, -by});
    });
}

void QuizPaperPopupCompletion::textFieldDidBeginEditing(UITextField*) {
    if (b_isShowingKeyboard) return;
    b_isShowingKeyboard = true;
    rise(keyboardRise(), 0.25);
}

void QuizPaperPopupCompletion::keyboardDidHide(NSNotification*) {
    if (!b_isShowingKeyboard) return;
    b_isShowingKeyboard = false;
    rise(0, 0.2);
}

std::optional<bool>
QuizPaperPopupCompletion::textFieldShouldChangeCharactersInRangeReplacementString(
    UITextField* field, NSRange range, const std::string& replacement) {
    return answersheet::editFits(field->text(), range, replacement, answersheet::kBlankLimit);
}

std::optional<bool> QuizPaperPopupCompletion::textFieldShouldReturn(UITextField* field) {
    const size_t next = static_cast<size_t>(field->tag()) + 1;
    if (field->tag() >= 0 && next < m_arrayText.size())
        m_arrayText[next]->becomeFirstResponder();
    else
        field->resignFirstResponder();
    return false;
}

void QuizPaperPopupCompletion::clickedItem(NSInteger index) {
    const fnd::Ref<QuizPaperPopupCompletion> keep(this);
    if (auto* d = m_paperDelegate.get())
        d->clickedCompletionPopupButtonWith(static_cast<int32_t>(index));
    dismiss();
}
