#include "Platform/Foundation/Color.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "Platform/Foundation/Image.h"

namespace {
CGFloat clamp01(CGFloat v) { return std::clamp(v, 0.0, 1.0); }

fnd::Ref<UIColor> named(CGFloat r, CGFloat g, CGFloat b, CGFloat a = 1) {
    return UIColor::colorWithRedGreenBlueAlpha(r, g, b, a);
}
}  // namespace

fnd::Ref<UIColor> UIColor::colorWithRedGreenBlueAlpha(CGFloat r, CGFloat g, CGFloat b, CGFloat a) {
    auto c = fnd::make<UIColor>();
    c->m_r = clamp01(r);
    c->m_g = clamp01(g);
    c->m_b = clamp01(b);
    c->m_a = clamp01(a);
    return c;
}

fnd::Ref<UIColor> UIColor::colorWithWhiteAlpha(CGFloat white, CGFloat a) {
    return colorWithRedGreenBlueAlpha(white, white, white, a);
}

fnd::Ref<UIColor> UIColor::colorWithPatternImage(fnd::Ref<UIImage> image) {
    auto c = fnd::make<UIColor>();
    c->m_pattern = std::move(image);
    return c;
}

fnd::Ref<UIColor> UIColor::blackColor() { return named(0, 0, 0); }
fnd::Ref<UIColor> UIColor::whiteColor() { return named(1, 1, 1); }
fnd::Ref<UIColor> UIColor::clearColor() { return named(0, 0, 0, 0); }
fnd::Ref<UIColor> UIColor::grayColor() { return named(0.5, 0.5, 0.5); }
fnd::Ref<UIColor> UIColor::lightGrayColor() { return named(2.0 / 3, 2.0 / 3, 2.0 / 3); }
fnd::Ref<UIColor> UIColor::darkGrayColor() { return named(1.0 / 3, 1.0 / 3, 1.0 / 3); }
fnd::Ref<UIColor> UIColor::redColor() { return named(1, 0, 0); }
fnd::Ref<UIColor> UIColor::greenColor() { return named(0, 1, 0); }
fnd::Ref<UIColor> UIColor::blueColor() { return named(0, 0, 1); }
fnd::Ref<UIColor> UIColor::cyanColor() { return named(0, 1, 1); }
fnd::Ref<UIColor> UIColor::yellowColor() { return named(1, 1, 0); }
fnd::Ref<UIColor> UIColor::magentaColor() { return named(1, 0, 1); }
fnd::Ref<UIColor> UIColor::orangeColor() { return named(1, 0.5, 0); }
fnd::Ref<UIColor> UIColor::purpleColor() { return named(0.5, 0, 0.5); }
fnd::Ref<UIColor> UIColor::brownColor() { return named(0.6, 0.4, 0.2); }

fnd::Ref<UIColor> UIColor::colorWithAlphaComponent(CGFloat a) const {
    auto c = fnd::make<UIColor>();
    c->m_r = m_r;
    c->m_g = m_g;
    c->m_b = m_b;
    c->m_a = clamp01(a);
    c->m_pattern = m_pattern;
    return c;
}

bool UIColor::getRedGreenBlueAlpha(CGFloat* r, CGFloat* g, CGFloat* b, CGFloat* a) const {
    if (m_pattern) return false;
    if (r) *r = m_r;
    if (g) *g = m_g;
    if (b) *b = m_b;
    if (a) *a = m_a;
    return true;
}

bool UIColor::isEqual(const NSObject* other) const {
    const auto* o = dynamic_cast<const UIColor*>(other);
    if (!o) return false;
    return o == this || (m_r == o->m_r && m_g == o->m_g && m_b == o->m_b && m_a == o->m_a &&
                         m_pattern.get() == o->m_pattern.get());
}

size_t UIColor::hash() const {
    const auto h = std::hash<double>();
    return h(m_r) ^ (h(m_g) << 1) ^ (h(m_b) << 2) ^ (h(m_a) << 3);
}

std::string UIColor::description() const {
    if (m_pattern) return "UIColor pattern";
    char buf[96];
    std::snprintf(buf, sizeof buf, "UIExtendedSRGBColorSpace %g %g %g %g", m_r, m_g, m_b, m_a);
    return buf;
}

fnd::Ref<UIColor> uik::systemBlue() { return named(0, 122.0 / 255, 1); }
