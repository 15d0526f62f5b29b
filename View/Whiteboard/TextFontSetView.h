// TextFontSetView: the text tool's entry panel. A stand-in with the operations the canvas
// uses, until the tool widgets replace it: it holds the text and colour and tells its
// delegate the text when item 1 (confirm) is pressed; any item closes it. Main thread only.
#pragma once

#include "Platform/Graphics/Text.h"
#include "Platform/UIKit/Core/UIView.h"

class TextFontSetView;

class TextFontSetViewDelegate {
public:
    virtual ~TextFontSetViewDelegate() = default;
    virtual void textFontSetViewSetText(TextFontSetView* view, NSAttributedString* text) = 0;
};

class TextFontSetView : public UIView {
public:
    void setDelegate(TextFontSetViewDelegate* delegate) { m_delegate = delegate; }
    void setText(fnd::Ref<NSAttributedString> text) { m_text = std::move(text); }
    void setFontColor(fnd::Ref<UIColor> color) { m_color = std::move(color); }
    void showFontSetView() { m_shown = true; }
    void cPopupViewClickedItemAtIndex(UIView* popup, NSInteger index);

    bool isShown() const { return m_shown; }

private:
    TextFontSetViewDelegate* m_delegate = nullptr;
    fnd::Ref<NSAttributedString> m_text;
    fnd::Ref<UIColor> m_color;
    bool m_shown = false;
};
