#include "Library/LibOcCustom/StringSize.h"

#include "Library/LibOcUtils/QZDevice.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Text.h"

namespace {
constexpr double kMaxHeight = 9999;
// Systems below this measure with the font itself (older calls, word wrapping), so the size
// argument has no effect there.
constexpr double kAttributedMeasuringVersion = 7.0;

// The font to measure with: the named face at `size`, or the font itself on older systems.
// Without a font the system font stands in.
fnd::Ref<UIFont> measuringFont(const fnd::Ref<UIFont>& font, double size) {
    if (!font) return UIFont::systemFontOfSize(size);
    if (QZDevice::isBelowVersion(kAttributedMeasuringVersion)) return font;
    if (auto named = UIFont::fontWithNameSize(font->fontName(), size)) return named;
    return font->fontWithSize(size);
}

CGSize wrappedSize(const std::string& text, const fnd::Ref<UIFont>& font, CGSize size) {
    const NSAttributes attributes{{NSFontAttributeName, fnd::Value(font)}};
    return gfx::boundingRectWithSizeOptionsAttributesContext(
               text, size, NSStringDrawingUsesLineFragmentOrigin, attributes)
        .size;
}
}  // namespace

CGSize StringSize::sizeForStringWithFontFontSize(const std::string& text,
                                                 const fnd::Ref<UIFont>& font, double fontSize) {
    return gfx::sizeWithFont(text, measuringFont(font, fontSize).get());
}

CGSize StringSize::sizeForStringWithFontFontSizeSize(const std::string& text,
                                                     const fnd::Ref<UIFont>& font, double fontSize,
                                                     CGSize size) {
    return wrappedSize(text, measuringFont(font, fontSize), size);
}

float StringSize::heightForStringWithFontMaxWidth(const std::string& text,
                                                  const fnd::Ref<UIFont>& font, double maxWidth) {
    const double ownSize = font ? font->pointSize() : UIFont::systemFontOfSize(17)->pointSize();
    const auto measured = measuringFont(font, ownSize);
    return static_cast<float>(wrappedSize(text, measured, CGSizeMake(maxWidth, kMaxHeight)).height);
}
