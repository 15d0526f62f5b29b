// TextFontStyle: what the text panel's user chose for the text tool: the face by name, the
// size in points, bold, italic, underline, and the canvas's drawing colour. It turns a plain
// text into the attributed text the canvas lays out. A value; main thread only.
#pragma once

#include <string>

#include "Platform/Graphics/Text.h"

struct TextFontStyle {
    std::string fontName;
    int fontSize = 16;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    fnd::Ref<UIColor> color = UIColor::blackColor();

    // The named face at the chosen size with the chosen traits added; nullptr when the name
    // is unknown or no face has those traits.
    fnd::Ref<UIFont> font() const;
    // The text in the colour over its whole length, the font when there is one, and the single
    // underline when chosen.
    fnd::Ref<NSAttributedString> attributedString(const std::string& text) const;
};
