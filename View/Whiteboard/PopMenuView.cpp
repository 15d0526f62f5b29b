#include "View/Whiteboard/PopMenuView.h"

#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Gradient.h"
#include "Platform/Graphics/ImageIO.h"
#include "Platform/Graphics/Path.h"

namespace {

// Never destroyed: at exit the view would go after the application, asking Qt for a font it
// no longer has.
fnd::Ref<UIView>& SharedParent() {
    static auto* parent = new fnd::Ref<UIView>();
    return *parent;
}

constexpr CGFloat kArrowDepth = 15;     // the arrow's base lies this far inside its side
constexpr CGFloat kArrowHalfBase = 12;  // and the body gives up as much on that side
constexpr CGFloat kBodyCornerRadius = 8;
constexpr CGFloat kGrey240 = 240 / 255.0;
constexpr CGFloat kGrey247 = 247 / 255.0;

// The triangle's tip, and the two ends of its base, for an arrow on the given side of r.
void AddArrow(CGContext* c, CGRect r, int direction) {
    const CGFloat midX = CGRectGetMidX(r), midY = CGRectGetMidY(r);
    const CGFloat maxX = CGRectGetMaxX(r), maxY = CGRectGetMaxY(r);
    const CGFloat x = r.origin.x, y = r.origin.y;
    switch (direction) {
        case popMenuView::kTop:
            c->addLines({{midX, y},
                         {midX - kArrowHalfBase, y + kArrowDepth},
                         {midX + kArrowHalfBase, y + kArrowDepth}});
            break;
        case popMenuView::kBottom:
            c->addLines({{midX, maxY},
                         {midX - kArrowHalfBase, maxY - kArrowDepth},
                         {midX + kArrowHalfBase, maxY - kArrowDepth}});
            break;
        case popMenuView::kLeft:
            c->addLines({{x, midY},
                         {x + kArrowDepth, midY - kArrowHalfBase},
                         {x + kArrowDepth, midY + kArrowHalfBase}});
            break;
        default:
            c->addLines({{maxX, midY},
                         {maxX - kArrowDepth, midY - kArrowHalfBase},
                         {maxX - kArrowDepth, midY + kArrowHalfBase}});
            break;
    }
    c->closePath();
}

CGRect BodyBesideArrow(CGRect r, int direction) {
    switch (direction) {
        case popMenuView::kTop:
            return CGRectMake(r.origin.x, r.origin.y + kArrowHalfBase, r.size.width,
                              r.size.height - kArrowHalfBase);
        case popMenuView::kBottom:
            return CGRectMake(r.origin.x, r.origin.y, r.size.width, r.size.height - kArrowHalfBase);
        case popMenuView::kLeft:
            return CGRectMake(r.origin.x + kArrowHalfBase, r.origin.y,
                              r.size.width - kArrowHalfBase, r.size.height);
        case popMenuView::kRight:
            return CGRectMake(r.origin.x, r.origin.y, r.size.width - kArrowHalfBase, r.size.height);
        default:
            return r;
    }
}

// The catcher: every point of the parent but those over the pass-through view.
class Catcher : public UIButton {
public:
    void setPassthrough(UIView* view) { m_passthrough = fnd::Weak<UIView>(view); }
    UIView* hitTestWithEvent(CGPoint p, UIEvent* event) override {
        UIView* hit = UIButton::hitTestWithEvent(p, event);
        const fnd::Ref<UIView> passthrough = m_passthrough.lock();
        if (hit != this || !passthrough || !passthrough->window()) return hit;
        const CGRect over = passthrough->convertRectToView(passthrough->bounds(), this);
        return CGRectContainsPoint(over, p) ? nullptr : hit;
    }

private:
    fnd::Weak<UIView> m_passthrough;
};

}  // namespace

UIView* popMenuView::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    touchButton = fnd::make<Catcher>();
    touchButton->initWithFrame(CGRectZero);
    touchButton->setOpaque(false);
    touchButton->setBackgroundColor(UIColor::clearColor());
    touchButton->setAutoresizingMask(UIViewAutoresizingFlexibleWidth |
                                     UIViewAutoresizingFlexibleHeight);
    touchButton->addTargetActionForControlEvents(this, &popMenuView::touchButtonPressed,
                                                 UIControlEventTouchDown);
    setBackgroundColor(UIColor::clearColor());
    setAutoresizesSubviews(true);
    return this;
}

void popMenuView::setPassthroughView(UIView* view) {
    static_cast<Catcher*>(touchButton.get())->setPassthrough(view);
}

void popMenuView::setSuperView(fnd::Ref<UIView> parent) { SharedParent() = std::move(parent); }

UIView* popMenuView::getSuperView() { return SharedParent().get(); }

void popMenuView::setContentView(fnd::Ref<UIView> view) {
    setContentViewNoSize(std::move(view));
    const CGSize size = mContentView->frame().size;
    mContentView->setFrame(
        CGRectMake(nContentMargin + nBkImageLeftInset, 0, size.width, size.height));
}

void popMenuView::setContentViewNoSize(fnd::Ref<UIView> view) {
    mContentView = std::move(view);
    if (mContentView) addSubview(mContentView.get());
}

void popMenuView::setBkImageInSetLeftTopRightBottom(int left, int top, int right, int bottom) {
    nBkImageLeftInset = left;
    nBkImageTopInset = top;
    nBkImageRightInset = right;
    nBkImageBottomInset = bottom;
}

CGSize popMenuView::getAdaptSize() const {
    const CGSize content = mContentView ? mContentView->frame().size : CGSizeZero;
    return CGSizeMake(content.width + nBkImageLeftInset + 2 * nContentMargin,
                      content.height + nBkImageBottomInset + 2 * nContentMargin);
}

void popMenuView::show() {
    UIView* parent = getSuperView();
    if (!parent) return;
    // The whole parent, at any window size: a touch anywhere off the popup closes it.
    touchButton->setFrame(parent->bounds());
    parent->addSubview(touchButton.get());
    touchButton->setHidden(false);
    parent->addSubview(this);
    setHidden(false);
    setNeedsDisplay();
}

void popMenuView::dismiss() {
    setHidden(true);
    touchButton->setHidden(true);
    removeFromSuperview();
    touchButton->removeFromSuperview();
}

bool popMenuView::accessibilityPerformEscape() {
    touchButtonPressed();
    return true;
}

void popMenuView::touchButtonPressed() {
    fnd::Ref<popMenuView> keep(this);
    dismiss();
    if (dismissDelegate) dismissDelegate->popMenuViewDismiss(this);
}

void popMenuView::drawRect(CGRect /*dirty*/) {
    CGContext* c = UIGraphicsGetCurrentContext();
    if (!c) return;
    if (_arrowDirection == kNoArrow) {
        if (bkImage) gfx::drawInRect(bkImage.get(), bounds());
        return;
    }
    drawBackgroundInContext(bounds(), _arrowDirection, c);
}

void popMenuView::drawBackgroundInContext(CGRect r, int direction, CGContext* c) {
    const bool hasArrow = direction >= kTop && direction <= kRight;
    if (hasArrow) {
        const CGFloat grey = direction == kTop || direction == kLeft ? kGrey240 : kGrey247;
        c->saveGState();
        c->setRGBFillColor(grey, grey, grey, 1);
        AddArrow(c, r, direction);
        c->fillPath();
        c->restoreGState();
    }
    const CGRect body = BodyBesideArrow(r, direction);
    const bool across = direction == kLeft || direction == kRight;
    const fnd::Ref<CGGradient> gradient = CGGradient::createWithColors(
        {UIColor::colorWithWhiteAlpha(kGrey240, 1), UIColor::colorWithWhiteAlpha(kGrey247, 1)},
        {0, 1});
    c->saveGState();
    c->addPath(
        UIBezierPath::bezierPathWithRoundedRectCornerRadius(body, kBodyCornerRadius)->CGPath());
    c->clip();
    const CGPoint start = body.origin;
    const CGPoint end = across ? CGPointMake(CGRectGetMaxX(body), body.origin.y)
                               : CGPointMake(body.origin.x, CGRectGetMaxY(body));
    c->drawLinearGradient(gradient.get(), start, end, 0);
    c->restoreGState();
}
