// StringSize: text measured in a font of a given name and size, on one line or wrapped into a
// bounding size. Results are as measured, not rounded to whole points. Main thread.
#pragma once

#include <string>

#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Object.h"

class UIFont;

class StringSize {
public:
    // The size of the text on one line in `font`'s face at `fontSize` points.
    static CGSize sizeForStringWithFontFontSize(const std::string& text,
                                                const fnd::Ref<UIFont>& font, double fontSize);
    // The size the text takes wrapped into `size` from the line-fragment origin.
    static CGSize sizeForStringWithFontFontSizeSize(const std::string& text,
                                                    const fnd::Ref<UIFont>& font, double fontSize,
                                                    CGSize size);
    // The height wrapped into `maxWidth` (bounding height 9999) at the font's own size.
    static float heightForStringWithFontMaxWidth(const std::string& text,
                                                 const fnd::Ref<UIFont>& font, double maxWidth);
};
