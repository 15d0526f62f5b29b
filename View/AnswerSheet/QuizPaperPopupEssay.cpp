#include "View/AnswerSheet/QuizPaperPopupEssay.h"

#include "Library/LibOcUtils/LocalizedText.h"
#include "View/AnswerSheet/AnswerSheetStyle.h"

UIView* QuizPaperPopupEssay::initWithFrame(CGRect frame) {
    CPopupView::initWithFrame(frame);
    setTitle(oc::localizedText("IDS_QUESTION_TYPE_ESSAY"));
    setItems({oc::localizedText("btn_cancel"), oc::localizedText("btn_ok")});
    return this;
}

fnd::Ref<BaseView> QuizPaperPopupEssay::createContentView() {
    auto content = fnd::make<BaseView>();
    content->initWithFrame(CGRectZero);
    _contentText = fnd::make<UITextView>();
    _contentText->initWithFrame(CGRectZero);
    _contentText->setTextAlignment(NSTextAlignmentLeft);
    _contentText->setFont(UIFont::systemFontOfSize(20));
    _contentText->setDelegate(this);
    answersheet::frameAsEditor(_contentText.get());
    _contentText->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(_contentText.get());
    UIView* text = _contentText.get();
    answersheet::constrain(content.get(), {"H:|-16-[text]-16-|", "V:|-8-[text]-8-|"},
                           UIK_VIEWS(text));
    return content;
}

void QuizPaperPopupEssay::rise(CGFloat by) {
    fnd::Weak<QuizPaperPopupEssay> weakSelf(this);
    UIView::animateWithDurationAnimations(0.25, [weakSelf, by] {
        if (auto self = weakSelf.lock()) self->moveView({0, -by});
    });
}

void QuizPaperPopupEssay::textViewDidBeginEditing(UITextView*) { rise(kRise); }
void QuizPaperPopupEssay::textViewDidEndEditing(UITextView*) { rise(0); }

void QuizPaperPopupEssay::clickedItem(NSInteger index) {
    const fnd::Ref<QuizPaperPopupEssay> keep(this);
    if (auto* d = m_paperDelegate.get())
        d->clickedEssayPopupButtonWith(static_cast<int32_t>(index));
    dismiss();
}
