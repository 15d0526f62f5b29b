// AttributedStringLabel: draws a styled text inside its bounds; nothing before a text is set.
// Main thread only.
#pragma once

#include "Platform/UIKit/Core/UIView.h"

class NSAttributedString;

class AttributedStringLabel : public UIView {
public:
    void setText(fnd::Ref<NSAttributedString> text);
    NSAttributedString* text() const { return m_text.get(); }
    void drawRect(CGRect rect) override;

private:
    fnd::Ref<NSAttributedString> m_text;
};
