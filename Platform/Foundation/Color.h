// UIColor: an immutable sRGB colour (components 0..1) or a pattern of an image. Data only, so
// headless models can hold colours; Graphics turns it into paint. Thread-safe once made.
#pragma once

#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Object.h"

class UIImage;

class UIColor : public NSObject {
public:
    static fnd::Ref<UIColor> colorWithRedGreenBlueAlpha(CGFloat r, CGFloat g, CGFloat b, CGFloat a);
    static fnd::Ref<UIColor> colorWithWhiteAlpha(CGFloat white, CGFloat a);
    static fnd::Ref<UIColor> colorWithPatternImage(fnd::Ref<UIImage> image);

    static fnd::Ref<UIColor> blackColor();
    static fnd::Ref<UIColor> whiteColor();
    static fnd::Ref<UIColor> clearColor();
    static fnd::Ref<UIColor> grayColor();
    static fnd::Ref<UIColor> lightGrayColor();
    static fnd::Ref<UIColor> darkGrayColor();
    static fnd::Ref<UIColor> redColor();
    static fnd::Ref<UIColor> greenColor();
    static fnd::Ref<UIColor> blueColor();
    static fnd::Ref<UIColor> cyanColor();
    static fnd::Ref<UIColor> yellowColor();
    static fnd::Ref<UIColor> magentaColor();
    static fnd::Ref<UIColor> orangeColor();
    static fnd::Ref<UIColor> purpleColor();
    static fnd::Ref<UIColor> brownColor();

    fnd::Ref<UIColor> colorWithAlphaComponent(CGFloat a) const;
    // False for a pattern colour (its components are unknown).
    bool getRedGreenBlueAlpha(CGFloat* r, CGFloat* g, CGFloat* b, CGFloat* a) const;
    bool isEqual(const NSObject* other) const override;
    size_t hash() const override;
    std::string description() const override;
    // The platform hands out a CGColor; here it is the same object.
    const UIColor* CGColor() const { return this; }

    CGFloat red() const { return m_r; }
    CGFloat green() const { return m_g; }
    CGFloat blue() const { return m_b; }
    CGFloat alpha() const { return m_a; }
    UIImage* patternImage() const { return m_pattern.get(); }

private:
    CGFloat m_r = 0, m_g = 0, m_b = 0, m_a = 1;
    fnd::Ref<UIImage> m_pattern;
};

namespace uik {
fnd::Ref<UIColor> systemBlue();  // (0, 122, 255) / 255
}
