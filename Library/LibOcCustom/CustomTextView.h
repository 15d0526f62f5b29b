// CustomTextView: a multi-line input over a background image, with a grey placeholder shown
// while the text is empty, adjustable insets and an optional limit on the UTF-8 size of the
// text that applies under the "zh-Hans" input language once the input method has committed.
// Its delegate hears the inner text view's events with this view as the sender. Main thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Library/LibOcCustom/BaseViews.h"
#include "Platform/UIKit/Layout/NSLayoutConstraint.h"

class CustomTextView;
class NSNotification;

// All optional; the defaults do nothing (and leave a change to the view).
class CustomTextViewDelegate {
public:
    virtual ~CustomTextViewDelegate() = default;
    virtual void textViewDidBeginEditing(CustomTextView*) {}
    virtual void textViewDidEndEditing(CustomTextView*) {}
    virtual std::optional<bool> textViewShouldChangeTextInRangeReplacementText(CustomTextView*,
                                                                               NSRange,
                                                                               const std::string&) {
        return std::nullopt;
    }
    virtual void textViewDidChange(CustomTextView*) {}
};

class CustomTextView : public UIView, public UITextViewDelegate {
public:
    CustomTextView();
    ~CustomTextView() override;
    UIView* initWithFrame(CGRect frame) override;

    void setBackgroundImage(fnd::Ref<UIImage> image);
    void setPlaceHolder(const std::string& text);
    template <class T>
    void setDelegate(T* d) {
        m_delegate = fnd::WeakProtocol<CustomTextViewDelegate>(d);
    }
    void setReturnKeyType(UIReturnKeyType t);
    void setTextViewEdgeInsets(double top, double left, double bottom, double right);
    std::string text() const;
    // Runs the same step as a change by the user: placeholder and delegate follow.
    void setText(const std::string& text);
    bool resignFirstResponder() override;
    int64_t maxBufferLength() const { return m_maxBufferLength; }
    void setMaxBufferLength(int64_t n) { m_maxBufferLength = n; }

    UILabel* placeHolderView() const { return m_placeHolderView.get(); }
    UITextView* inputTextView() const { return m_inputTextView.get(); }

    // The inner text view's delegate.
    std::optional<bool> textViewShouldBeginEditing(UITextView*) override { return true; }
    std::optional<bool> textViewShouldEndEditing(UITextView*) override { return true; }
    void textViewDidBeginEditing(UITextView*) override;
    void textViewDidEndEditing(UITextView*) override;
    std::optional<bool> textViewShouldChangeTextInRangeReplacementText(
        UITextView*, NSRange range, const std::string& text) override;
    void textViewDidChange(UITextView*) override;

private:
    void setup();
    void textFiledEditChanged(NSNotification* n);
    void constrain(const std::string& format, const std::string& name, UIView* v);

    fnd::Ref<UIImageView> m_backgroundImageView = fnd::make<UIImageView>();
    fnd::Ref<UILabel> m_placeHolderView = fnd::make<UILabel>();
    fnd::Ref<UITextView> m_inputTextView = fnd::make<UITextView>();
    std::string m_placeHolder;
    fnd::WeakProtocol<CustomTextViewDelegate> m_delegate;
    int64_t m_maxBufferLength = 0;
};
