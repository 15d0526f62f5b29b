// The essay editor opened from a marker on the quiz paper: one text area with Cancel and OK.
// The popup rises while the text is edited so the keyboard leaves it visible. Main thread.
#pragma once

#include "Library/LibOcCustom/CPopupView.h"
#include "Platform/UIKit/Text/UITextView.h"
#include "View/AnswerSheet/QuizPaperPopupDelegate.h"

class QuizPaperPopupEssay : public CPopupView, public UITextViewDelegate {
public:
    static constexpr CGFloat kRise = 190;

    UIView* initWithFrame(CGRect frame) override;
    // Tells the paper delegate, then closes.
    void clickedItem(NSInteger index) override;
    template <class T>
    void setPaperDelegate(T* d) {
        m_paperDelegate = fnd::WeakProtocol<QuizPaperPopupDelegate>(d);
    }
    UITextView* contentText() const { return _contentText.get(); }

    void textViewDidBeginEditing(UITextView*) override;
    void textViewDidEndEditing(UITextView*) override;

protected:
    fnd::Ref<BaseView> createContentView() override;

private:
    void rise(CGFloat by);

    fnd::Ref<UITextView> _contentText;
    fnd::WeakProtocol<QuizPaperPopupDelegate> m_paperDelegate;
};
