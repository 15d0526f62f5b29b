// UIQuizEditCompletionCell: one text field per blank of a completion question. Every
// keystroke, and the end of editing a blank, reports the texts of all blanks; the return key
// moves to the next blank, or leaves the last. The fields are built once the blank count is
// given, and a cell keeps its count for life (its reuse identifier carries it). Main thread.
#pragma once

#include "Platform/UIKit/Text/UITextField.h"
#include "View/AnswerSheet/UIQuizEditAnswerSheetCell.h"

class UIQuizEditCompletionCellDelegate {
public:
    virtual ~UIQuizEditCompletionCellDelegate() = default;
    // `top`: the field's vertical position in the cell's content.
    virtual void onCompletionBlankGetFocusAtCellAndEditTop(int32_t row, double top) = 0;
    virtual void onCompletionAnswerChanged(const std::vector<std::string>& texts) = 0;
    virtual void onCompletionAnswerChangedIndexAndAns(int32_t row,
                                                      const std::vector<std::string>& texts) = 0;
};

class UIQuizEditCompletionCell : public UIQuizEditAnswerSheetCell, public UITextFieldDelegate {
public:
    static constexpr CGFloat kBlankHeight = 74;

    static CGFloat heightFor(int32_t blanks) { return kBlankHeight * blanks + 4; }
    CGFloat getHeight() const override { return heightFor(m_blankCount); }
    void setCurrentBlankCount(int32_t count);
    // Shows the texts when there is one per blank; otherwise changes nothing.
    void setContent(const std::vector<std::string>& texts);
    void setFocus();
    void textValueChanged(NSObject* sender);

    std::optional<bool> textFieldShouldBeginEditing(UITextField*) override { return true; }
    void textFieldDidBeginEditing(UITextField* field) override;
    void textFieldDidEndEditing(UITextField* field) override;
    std::optional<bool> textFieldShouldChangeCharactersInRangeReplacementString(
        UITextField* field, NSRange range, const std::string& replacement) override;
    std::optional<bool> textFieldShouldReturn(UITextField* field) override;

    template <class T>
    void setQuizEditCompletionCellDelegate(T* d) {
        m_delegate = fnd::WeakProtocol<UIQuizEditCompletionCellDelegate>(d);
    }
    int32_t blankCount() const { return m_blankCount; }
    UITextField* field(int32_t i) const { return arrayText.at(i).get(); }

protected:
    void initUI() override;
    void layoutView() override;

private:
    static constexpr CGFloat kBlankTop = 4, kBlankLabelWidth = 35, kBlankLabelHeight = 70;
    static constexpr CGFloat kFieldTop = 15, kFieldHeight = 40, kFieldInset = 41, kMargin = 5;
    static constexpr CGFloat kFieldFontSize = 20, kRightGap = 51;

    void reportTexts();

    int32_t m_blankCount = 0;
    std::vector<fnd::Ref<BaseLabel>> arrayLabel;
    std::vector<fnd::Ref<UITextField>> arrayText;
    fnd::Ref<BaseView> m_contentView;
    fnd::WeakProtocol<UIQuizEditCompletionCellDelegate> m_delegate;
};
