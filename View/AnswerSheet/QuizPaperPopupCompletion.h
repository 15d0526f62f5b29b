// The completion editor opened from a marker on the quiz paper: one numbered field per blank
// with Cancel and OK. Return moves to the next blank; the popup rises while the keyboard is
// up. A blank holds fewer than 1024 UTF-16 units: an edit that would reach it is refused
// whole. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "Library/LibOcCustom/CPopupView.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/UIKit/Text/UITextField.h"
#include "View/AnswerSheet/QuizPaperPopupDelegate.h"

class QuizPaperPopupCompletion : public CPopupView, public UITextFieldDelegate {
public:
    static constexpr CGFloat kRowHeight = 40, kRowGap = 8, kRowPitch = 44;

    UIView* initWithFrame(CGRect frame) override;
    void setBlankCount(int32_t count);
    void setFocus();
    std::vector<std::string> getAnswer() const;
    // Field k gets item k; missing items leave their fields as they are.
    void setAnswer(const std::vector<std::string>& items);
    void clickedItem(NSInteger index) override;
    template <class T>
    void setPaperDelegate(T* d) {
        m_paperDelegate = fnd::WeakProtocol<QuizPaperPopupDelegate>(d);
    }

    void textFieldDidBeginEditing(UITextField*) override;
    std::optional<bool> textFieldShouldChangeCharactersInRangeReplacementString(
        UITextField* field, NSRange range, const std::string& replacement) override;
    std::optional<bool> textFieldShouldReturn(UITextField* field) override;

    const std::vector<fnd::Ref<UITextField>>& fields() const { return m_arrayText; }
    const std::vector<fnd::Ref<UILabel>>& numberLabels() const { return m_arrayLabel; }
    UIScrollView* scrollView() const { return m_scrollView.get(); }
    bool isShowingKeyboard() const { return b_isShowingKeyboard; }

protected:
    fnd::Ref<BaseView> createContentView() override;

private:
    fnd::Ref<UIView> makeRow(int32_t i, int32_t count, CGFloat width);
    void keyboardDidHide(NSNotification*);
    void rise(CGFloat by, double seconds);
    static CGFloat keyboardRise();

    std::vector<fnd::Ref<UILabel>> m_arrayLabel;
    std::vector<fnd::Ref<UITextField>> m_arrayText;
    fnd::Ref<UIScrollView> m_scrollView;
    bool b_isShowingKeyboard = false;
    fnd::WeakProtocol<QuizPaperPopupDelegate> m_paperDelegate;
    fnd::ObserverToken m_keyboardHidden;
};
