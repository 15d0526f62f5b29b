// UIQuizEditEssayCell: a text area for an essay answer; every change reports the whole text.
// Main thread only.
#pragma once

#include "Platform/UIKit/Text/UITextView.h"
#include "View/AnswerSheet/UIQuizEditAnswerSheetCell.h"

class UIQuizEditEssayCellDelegate {
public:
    virtual ~UIQuizEditEssayCellDelegate() = default;
    virtual void onEssayBlankGetFocusAtCell(int32_t row) = 0;
    virtual void onEssayAnswerChangedAtIndex(const std::string& text, int32_t row) = 0;
};

class UIQuizEditEssayCell : public UIQuizEditAnswerSheetCell, public UITextViewDelegate {
public:
    static constexpr CGFloat kHeight = 140;

    CGFloat getHeight() const override { return kHeight; }
    void setContent(const std::string& text);
    void setFocus();

    std::optional<bool> textViewShouldBeginEditing(UITextView*) override { return true; }
    void textViewDidBeginEditing(UITextView*) override;
    void textViewDidChange(UITextView*) override;
    std::optional<bool> textViewShouldChangeTextInRangeReplacementText(
        UITextView* view, NSRange range, const std::string& replacement) override;

    template <class T>
    void setQuizEditEssayCellDelegate(T* d) {
        m_delegate = fnd::WeakProtocol<UIQuizEditEssayCellDelegate>(d);
    }
    UITextView* textView() const { return m_textContent.get(); }

protected:
    void initUI() override;
    void layoutView() override;

private:
    static constexpr CGFloat kTextTop = 4, kRightGap = 51, kBottomGap = 10, kFontSize = 20;

    fnd::Ref<UITextView> m_textContent;
    fnd::WeakProtocol<UIQuizEditEssayCellDelegate> m_delegate;
};
