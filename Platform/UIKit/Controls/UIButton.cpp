#include "Platform/UIKit/Controls/UIButton.h"

#include <cmath>
#include <numbers>

#include "Platform/Graphics/ImageIO.h"

namespace {
constexpr CGFloat kContactAddSide = 22;
constexpr CGFloat kSystemTitleSize = 15;  // the platform's system button title
}  // namespace

fnd::Ref<UIButton> UIButton::buttonWithType(UIButtonType type) {
    auto b = fnd::make<UIButton>();
    b->m_type = type;
    b->initWithFrame(type == UIButtonTypeContactAdd
                         ? CGRectMake(0, 0, kContactAddSide, kContactAddSide)
                         : CGRectZero);
    b->setOpaque(false);
    if (type == UIButtonTypeSystem)
        b->titleLabel()->setFont(UIFont::systemFontOfSize(kSystemTitleSize));
    return b;
}

template <class V>
const V* UIButton::lookup(const std::map<unsigned, V>& values, unsigned state) {
    auto find = [&](unsigned s) -> const V* {
        auto it = values.find(s);
        return it == values.end() ? nullptr : &it->second;
    };
    if (const V* v = find(state)) return v;
    for (unsigned part :
         {UIControlStateHighlighted, UIControlStateSelected, UIControlStateDisabled}) {
        if (state & part) {
            if (const V* v = find(part)) return v;
        }
    }
    return find(UIControlStateNormal);
}

void UIButton::setTitleForState(const std::string& title, unsigned state) {
    m_titles[state] = title;
    refreshParts();
}
std::string UIButton::titleForState(unsigned state) const {
    const std::string* t = lookup(m_titles, state);
    return t ? *t : std::string();
}
void UIButton::setTitleColorForState(fnd::Ref<UIColor> colour, unsigned state) {
    m_titleColours[state] = std::move(colour);
    refreshParts();
}
UIColor* UIButton::titleColorForState(unsigned state) const {
    if (const auto* c = lookup(m_titleColours, state)) return c->get();
    return nullptr;
}
void UIButton::setImageForState(fnd::Ref<UIImage> image, unsigned state) {
    m_images[state] = std::move(image);
    refreshParts();
}
UIImage* UIButton::imageForState(unsigned state) const {
    if (const auto* i = lookup(m_images, state)) return i->get();
    return nullptr;
}
void UIButton::setBackgroundImageForState(fnd::Ref<UIImage> image, unsigned state) {
    m_backgrounds[state] = std::move(image);
    setNeedsDisplay();
}
UIImage* UIButton::backgroundImageForState(unsigned state) const {
    if (const auto* i = lookup(m_backgrounds, state)) return i->get();
    return nullptr;
}

UILabel* UIButton::titleLabel() {
    if (!m_titleLabel) {
        m_titleLabel = fnd::make<UILabel>();
        m_titleLabel->initWithFrame(CGRectZero);
        m_titleLabel->setFont(UIFont::systemFontOfSize(kSystemTitleSize));
        m_titleLabel->setLineBreakMode(NSLineBreakByTruncatingMiddle);
        addSubview(m_titleLabel.get());
        refreshParts();
    }
    return m_titleLabel.get();
}

UIImageView* UIButton::imageView() {
    if (!m_imageView) {
        m_imageView = fnd::make<UIImageView>();
        m_imageView->initWithFrame(CGRectZero);
        m_imageView->setContentMode(UIViewContentModeCenter);
        insertSubviewAtIndex(m_imageView.get(), 0);
        refreshParts();
    }
    return m_imageView.get();
}

void UIButton::setContentEdgeInsets(UIEdgeInsets i) {
    m_contentInsets = i;
    setNeedsLayout();
}
void UIButton::setTitleEdgeInsets(UIEdgeInsets i) {
    m_titleInsets = i;
    setNeedsLayout();
}
void UIButton::setImageEdgeInsets(UIEdgeInsets i) {
    m_imageInsets = i;
    setNeedsLayout();
}

void UIButton::stateChanged() {
    refreshParts();
    UIControl::stateChanged();
}

void UIButton::refreshParts() {
    const unsigned s = state();
    if (!m_titles.empty() || m_titleLabel) {
        UILabel* label = titleLabel();
        label->setText(titleForState(s));
        UIColor* colour = titleColorForState(s);
        fnd::Ref<UIColor> fallback;
        if (!colour) {
            if (m_type == UIButtonTypeSystem) {
                fallback = uik::systemBlue();
                if (isHighlighted()) fallback = fallback->colorWithAlphaComponent(0.2);
                if (!isEnabled()) fallback = UIColor::colorWithWhiteAlpha(0.5, 1);
            } else {
                fallback = UIColor::whiteColor();
            }
            colour = fallback.get();
        }
        label->setTextColor(fnd::Ref<UIColor>(colour));
    }
    if (UIImage* image = imageForState(s); image || m_imageView) {
        imageView()->setImage(fnd::Ref<UIImage>(image));
        // Highlighted and disabled images are dimmed unless the state has its own.
        const bool own = m_images.count(s) != 0;
        CGFloat alpha = 1;
        if (!own && isHighlighted() && m_adjustsWhenHighlighted) alpha = 0.6;
        if (!own && !isEnabled() && m_adjustsWhenDisabled) alpha = 0.4;
        m_imageView->setAlpha(alpha);
    }
    invalidateIntrinsicContentSize();
    setNeedsLayout();
    setNeedsDisplay();
}

CGSize UIButton::titleSize() const {
    if (!m_titleLabel || m_titleLabel->text().empty()) return {0, 0};
    return m_titleLabel->sizeThatFits({0, 0});
}

CGSize UIButton::imageSize() const {
    if (!m_imageView || !m_imageView->image()) return {0, 0};
    return m_imageView->image()->size();
}

namespace {

// Places a block of `size` in `content` by the control's alignments.
CGRect alignBlock(CGSize size, CGRect content, UIControlContentHorizontalAlignment h,
                  UIControlContentVerticalAlignment v) {
    CGRect r{content.origin, size};
    switch (h) {
        case UIControlContentHorizontalAlignmentLeft:
            break;
        case UIControlContentHorizontalAlignmentRight:
            r.origin.x = CGRectGetMaxX(content) - size.width;
            break;
        case UIControlContentHorizontalAlignmentFill:
            r.size.width = content.size.width;
            break;
        default:
            r.origin.x = content.origin.x + (content.size.width - size.width) / 2;
            break;
    }
    switch (v) {
        case UIControlContentVerticalAlignmentTop:
            break;
        case UIControlContentVerticalAlignmentBottom:
            r.origin.y = CGRectGetMaxY(content) - size.height;
            break;
        case UIControlContentVerticalAlignmentFill:
            r.size.height = content.size.height;
            break;
        default:
            r.origin.y = content.origin.y + (content.size.height - size.height) / 2;
            break;
    }
    return r;
}

}  // namespace

CGRect UIButton::imageRectForContentRect(CGRect content) const {
    const CGSize image = imageSize(), title = titleSize();
    const CGSize pair{std::min(image.width + title.width, content.size.width),
                      std::max(image.height, title.height)};
    const CGRect block =
        alignBlock(pair, content, contentHorizontalAlignment(), contentVerticalAlignment());
    const CGRect r =
        CGRectMake(block.origin.x, content.origin.y + (content.size.height - image.height) / 2,
                   image.width, image.height);
    return UIEdgeInsetsInsetRect(r, m_imageInsets);
}

CGRect UIButton::titleRectForContentRect(CGRect content) const {
    const CGSize image = imageSize(), title = titleSize();
    const CGSize pair{std::min(image.width + title.width, content.size.width),
                      std::max(image.height, title.height)};
    const CGRect block =
        alignBlock(pair, content, contentHorizontalAlignment(), contentVerticalAlignment());
    const CGFloat width = std::max(0.0, std::min(title.width, block.size.width - image.width));
    CGRect r = CGRectMake(block.origin.x + image.width,
                          content.origin.y + (content.size.height - title.height) / 2, width,
                          title.height);
    if (contentHorizontalAlignment() == UIControlContentHorizontalAlignmentFill) {
        r.size.width = std::max(0.0, content.size.width - image.width);
    }
    return UIEdgeInsetsInsetRect(r, m_titleInsets);
}

void UIButton::layoutSubviews() {
    UIControl::layoutSubviews();
    const CGRect content = contentRectForBounds(bounds());
    if (m_imageView) m_imageView->setFrame(imageRectForContentRect(content));
    if (m_titleLabel) m_titleLabel->setFrame(titleRectForContentRect(content));
}

CGSize UIButton::sizeThatFits(CGSize) const {
    if (m_type == UIButtonTypeContactAdd) return {kContactAddSide, kContactAddSide};
    const CGSize image = imageSize(), title = titleSize();
    return {image.width + title.width + m_contentInsets.left + m_contentInsets.right,
            std::max(image.height, title.height) + m_contentInsets.top + m_contentInsets.bottom};
}

void UIButton::drawBackground(CGContext* c, CGRect b) {
    if (UIImage* bg = backgroundImageForState(state())) gfx::drawImageInContext(c, bg, b);
}

void UIButton::drawRect(CGRect) {
    if (m_type != UIButtonTypeContactAdd) return;
    // A circled plus in the tint colour.
    CGContext* c = UIGraphicsGetCurrentContext();
    if (!c) return;
    const CGRect b = bounds();
    const CGFloat side = std::min(b.size.width, b.size.height) - 2;
    const CGRect circle =
        CGRectMake(CGRectGetMidX(b) - side / 2, CGRectGetMidY(b) - side / 2, side, side);
    fnd::Ref<UIColor> tint(tintColor());
    if (isHighlighted()) tint = tint->colorWithAlphaComponent(0.2);
    c->setStrokeColorWithColor(tint.get());
    c->setLineWidth(1.5);
    c->strokeEllipseInRect(circle);
    const CGFloat arm = side * 0.27;
    c->strokeLineSegments({{CGRectGetMidX(b) - arm, CGRectGetMidY(b)},
                           {CGRectGetMidX(b) + arm, CGRectGetMidY(b)},
                           {CGRectGetMidX(b), CGRectGetMidY(b) - arm},
                           {CGRectGetMidX(b), CGRectGetMidY(b) + arm}});
}
