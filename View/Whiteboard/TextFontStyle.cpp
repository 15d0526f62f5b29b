#include "View/Whiteboard/TextFontStyle.h"

fnd::Ref<UIFont> TextFontStyle::font() const {
    const fnd::Ref<UIFont> named = UIFont::fontWithNameSize(fontName, fontSize);
    if (!named) return nullptr;
    fnd::Ref<UIFontDescriptor> descriptor = named->fontDescriptor();
    uint32_t traits = 0;
    if (bold) traits |= UIFontDescriptorTraitBold;
    if (italic) traits |= UIFontDescriptorTraitItalic;
    if (traits != 0) {
        descriptor =
            descriptor->fontDescriptorWithSymbolicTraits(descriptor->symbolicTraits() | traits);
    }
    return UIFont::fontWithDescriptorSize(descriptor.get(), fontSize);
}

fnd::Ref<NSAttributedString> TextFontStyle::attributedString(const std::string& text) const {
    auto out = fnd::make<NSAttributedString>();
    out->initWithString(text);
    const NSRange all{0, out->length()};
    if (all.length == 0) return out;
    out->addAttributeValueRange(NSForegroundColorAttributeName, fnd::Value(color), all);
    if (fnd::Ref<UIFont> f = font())
        out->addAttributeValueRange(NSFontAttributeName, fnd::Value(f), all);
    if (underline) {
        out->addAttributeValueRange(NSUnderlineStyleAttributeName,
                                    fnd::Value(int(NSUnderlineStyleSingle)), all);
    }
    return out;
}
