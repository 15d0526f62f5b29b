// UIFont over the three DejaVu families, with the platform's common names aliased.
#include "Platform/Graphics/Font.h"

#include <map>

#include "Platform/Foundation/String.h"
#include "Platform/Graphics/src/QtBridge_p.h"

namespace {

constexpr const char* kSans = "DejaVu Sans";
constexpr const char* kSerif = "DejaVu Serif";
constexpr const char* kMono = "DejaVu Sans Mono";

struct Face {
    const char* family;
    uint32_t traits;
};

// Face names as the fonts name themselves; the serif family says Italic, the others Oblique.
const std::map<std::string, Face>& faces() {
    static const auto* m = new std::map<std::string, Face>{
        {"DejaVuSans", {kSans, 0}},
        {"DejaVuSans-Bold", {kSans, UIFontDescriptorTraitBold}},
        {"DejaVuSans-Oblique", {kSans, UIFontDescriptorTraitItalic}},
        {"DejaVuSans-BoldOblique",
         {kSans, UIFontDescriptorTraitBold | UIFontDescriptorTraitItalic}},
        {"DejaVuSerif", {kSerif, 0}},
        {"DejaVuSerif-Bold", {kSerif, UIFontDescriptorTraitBold}},
        {"DejaVuSerif-Italic", {kSerif, UIFontDescriptorTraitItalic}},
        {"DejaVuSerif-BoldItalic",
         {kSerif, UIFontDescriptorTraitBold | UIFontDescriptorTraitItalic}},
        {"DejaVuSansMono", {kMono, 0}},
        {"DejaVuSansMono-Bold", {kMono, UIFontDescriptorTraitBold}},
        {"DejaVuSansMono-Oblique", {kMono, UIFontDescriptorTraitItalic}},
        {"DejaVuSansMono-BoldOblique",
         {kMono, UIFontDescriptorTraitBold | UIFontDescriptorTraitItalic}},
    };
    return *m;
}

// Family names and the platform names the system's code asks for.
const std::map<std::string, Face>& families() {
    static const auto* m = new std::map<std::string, Face>{
        {kSans, {kSans, 0}},
        {kSerif, {kSerif, 0}},
        {kMono, {kMono, 0}},
        {"Georgia", {kSerif, 0}},
        {"Helvetica", {kSans, 0}},
        {"Helvetica-Bold", {kSans, UIFontDescriptorTraitBold}},
        {"Helvetica Neue", {kSans, 0}},
        {"HelveticaNeue", {kSans, 0}},
        {"HelveticaNeue-Bold", {kSans, UIFontDescriptorTraitBold}},
        {"Arial", {kSans, 0}},
        {"Courier", {kMono, 0}},
        {"Courier New", {kMono, 0}},
        {"Menlo", {kMono, 0}},
    };
    return *m;
}

std::string compact(std::string s) {
    std::erase(s, ' ');
    return s;
}

}  // namespace

fnd::Ref<UIFont> UIFont::systemFontOfSize(CGFloat size) {
    return fnd::make<UIFont>(kSans, 0, size);
}
fnd::Ref<UIFont> UIFont::boldSystemFontOfSize(CGFloat size) {
    return fnd::make<UIFont>(kSans, UIFontDescriptorTraitBold, size);
}
fnd::Ref<UIFont> UIFont::italicSystemFontOfSize(CGFloat size) {
    return fnd::make<UIFont>(kSans, UIFontDescriptorTraitItalic, size);
}

fnd::Ref<UIFont> UIFont::fontWithNameSize(const std::string& name, CGFloat size) {
    auto face = faces().find(name);
    if (face == faces().end()) face = families().find(name);
    if (face == families().end()) return nullptr;
    return fnd::make<UIFont>(face->second.family, face->second.traits, size);
}

fnd::Ref<UIFont> UIFont::fontWithDescriptorSize(const UIFontDescriptor* d, CGFloat size) {
    if (!d) return nullptr;
    return fnd::make<UIFont>(d->family(), d->symbolicTraits(), size > 0 ? size : d->pointSize());
}

std::vector<std::string> UIFont::familyNames() { return {kSans, kSerif, kMono}; }

std::vector<std::string> UIFont::fontNamesForFamilyName(const std::string& family) {
    std::vector<std::string> names;
    for (const auto& [name, face] : faces()) {
        if (family == face.family) names.push_back(name);
    }
    return names;
}

fnd::Ref<UIFont> UIFont::fontWithSize(CGFloat size) const {
    return fnd::make<UIFont>(m_family, m_traits, size);
}

std::string UIFont::fontName() const {
    const bool serif = m_family == kSerif;
    std::string name = compact(m_family);
    const bool bold = m_traits & UIFontDescriptorTraitBold,
               italic = m_traits & UIFontDescriptorTraitItalic;
    if (bold || italic) name += "-";
    if (bold) name += "Bold";
    if (italic) name += serif ? "Italic" : "Oblique";
    return name;
}

fnd::Ref<UIFontDescriptor> UIFont::fontDescriptor() const {
    return fnd::make<UIFontDescriptor>(m_family, m_traits, m_size);
}

fnd::Ref<UIFontDescriptor> UIFontDescriptor::fontDescriptorWithSymbolicTraits(
    uint32_t traits) const {
    // Every DejaVu family has all four faces; other trait bits have no face.
    if (traits & ~uint32_t{UIFontDescriptorTraitBold | UIFontDescriptorTraitItalic}) return nullptr;
    return fnd::make<UIFontDescriptor>(m_family, traits, m_size);
}

CGFloat UIFont::ascender() const { return gfx::detail::metricsFor(this).ascent(); }
CGFloat UIFont::descender() const { return -gfx::detail::metricsFor(this).descent(); }
CGFloat UIFont::leading() const { return gfx::detail::metricsFor(this).leading(); }
CGFloat UIFont::lineHeight() const {
    const QFontMetricsF m = gfx::detail::metricsFor(this);
    return m.ascent() + m.descent() + m.leading();
}
CGFloat UIFont::capHeight() const { return gfx::detail::metricsFor(this).capHeight(); }

bool UIFont::isEqual(const NSObject* other) const {
    const auto* f = dynamic_cast<const UIFont*>(other);
    return f && f->m_family == m_family && f->m_traits == m_traits && f->m_size == m_size;
}

std::string UIFont::description() const {
    return fnd::stringWithFormat("<UIFont %s %gpt>", fontName().c_str(), m_size);
}
