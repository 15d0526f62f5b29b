// UIFont over the DejaVu families Graphics registers: "DejaVu Sans" is the system font,
// with "DejaVu Serif" and "DejaVu Sans Mono"; common platform names are aliased onto them.
// Sizes are in points, one point a device-independent pixel. Immutable; any thread for the
// value, metrics need gfx::initialize() first.
#pragma once

#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Object.h"

#include <string>
#include <vector>

enum UIFontDescriptorSymbolicTraits : uint32_t {
    UIFontDescriptorTraitItalic = 1,
    UIFontDescriptorTraitBold = 2,
};

class UIFontDescriptor : public NSObject {
public:
    UIFontDescriptor(std::string family, uint32_t traits, CGFloat size)
        : m_family(std::move(family)), m_traits(traits), m_size(size) {}
    uint32_t symbolicTraits() const { return m_traits; }
    // nullptr when the family has no face with those traits.
    fnd::Ref<UIFontDescriptor> fontDescriptorWithSymbolicTraits(uint32_t traits) const;
    const std::string& family() const { return m_family; }
    CGFloat pointSize() const { return m_size; }

private:
    std::string m_family;
    uint32_t m_traits;
    CGFloat m_size;
};

class UIFont : public NSObject {
public:
    static fnd::Ref<UIFont> systemFontOfSize(CGFloat size);
    static fnd::Ref<UIFont> boldSystemFontOfSize(CGFloat size);
    static fnd::Ref<UIFont> italicSystemFontOfSize(CGFloat size);
    // A face name ("DejaVuSans-Bold"), a family name or an alias; nullptr when unknown.
    static fnd::Ref<UIFont> fontWithNameSize(const std::string& name, CGFloat size);
    static fnd::Ref<UIFont> fontWithDescriptorSize(const UIFontDescriptor* d, CGFloat size);
    static std::vector<std::string> familyNames();
    static std::vector<std::string> fontNamesForFamilyName(const std::string& family);

    fnd::Ref<UIFont> fontWithSize(CGFloat size) const;
    std::string fontName() const;
    const std::string& familyName() const { return m_family; }
    CGFloat pointSize() const { return m_size; }
    uint32_t traits() const { return m_traits; }
    fnd::Ref<UIFontDescriptor> fontDescriptor() const;

    CGFloat ascender() const;
    CGFloat descender() const;  // negative
    CGFloat leading() const;
    CGFloat lineHeight() const;  // ascender - descender + leading
    CGFloat capHeight() const;

    bool isEqual(const NSObject* other) const override;
    std::string description() const override;

    UIFont(std::string family, uint32_t traits, CGFloat size)
        : m_family(std::move(family)), m_traits(traits), m_size(size) {}

private:
    std::string m_family;
    uint32_t m_traits;
    CGFloat m_size;
};
