// The toasts of the cloud screens: each a box added to the top-most controller's view, centred
// on it, held for two seconds, faded out over one and then removed; a tip about a field sits
// beside that field instead (beside the whole card of a dialog, clear of its buttons), wrapped
// to the card's or the screen's width, over no other control, and is held long enough to read.
#include <algorithm>
#include <functional>
#include <optional>

#include "Library/LibCloud/CommonUtils.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Text.h"
#include "Platform/UIKit/Controllers/UIViewController.h"
#include "Platform/UIKit/Controls/UIControl.h"
#include "Platform/UIKit/Controls/UILabel.h"
#include "Platform/UIKit/Core/CALayer.h"
#include "Platform/UIKit/Core/UIWindow.h"
#include "View/Cloud/CommonUtilsUI.h"
#include "View/Cloud/QZInputView.h"

namespace {

constexpr CGFloat kTipFontSize = 24;
constexpr CGFloat kTipExtraWidth = 40;
constexpr CGFloat kTipExtraHeight = 20;
constexpr CGFloat kTipCornerRadius = 10;
constexpr CGFloat kTipShownAlpha = 0.99;
constexpr CGFloat kFieldTipMargin = 16;  // from the sides of the screen

constexpr CGSize kToastSize{420, 130};
constexpr CGFloat kToastCornerRadius = 15;
constexpr CGFloat kToastBackgroundAlpha = 0.7;
constexpr CGFloat kToastTitleFontSize = 30;
constexpr CGFloat kToastTitleTop = 10;
constexpr CGFloat kToastTitleShare = 0.6;  // of the box's height
constexpr CGFloat kToastBottomMargin = 20;
constexpr CGFloat kToastShownAlpha = 0.9;

UIView* topView() {
    UIWindow* window = UIWindow::keyWindow();
    UIViewController* top = window ? uik::topViewController(window) : nullptr;
    return top ? top->view() : nullptr;
}

fnd::Ref<UILabel> makeLabel(const std::string& text, CGRect frame) {
    auto label = fnd::make<UILabel>();
    label->initWithFrame(frame);
    label->setText(text);
    label->setTextAlignment(NSTextAlignmentCenter);
    label->setBackgroundColor(UIColor::clearColor());
    return label;
}

// Adds the box to the host, then: to shownAlpha over `show` seconds, to 0 over one, removed.
void animateToast(UIView* host, const fnd::Ref<UIView>& box, CGFloat shownAlpha, double show) {
    host->addSubview(box.get());
    UIView::animateWithDurationAnimationsCompletion(
        show, [box, shownAlpha] { box->setAlpha(shownAlpha); },
        [box](bool) {
            UIView::animateWithDurationAnimationsCompletion(
                CommonUtilsUI::kToastFadeSeconds, [box] { box->setAlpha(0); },
                [box](bool) { box->removeFromSuperview(); });
        });
}

// Centred on the host, for the usual two seconds.
void presentToast(UIView* host, const fnd::Ref<UIView>& box, CGFloat shownAlpha) {
    const CGRect bounds = host->bounds();
    box->setCenter(CGPointMake(CGRectGetMidX(bounds), CGRectGetMidY(bounds)));
    animateToast(host, box, shownAlpha, CommonUtilsUI::kToastShowSeconds);
}

// The box of a tip: grey, rounded, the text in white, sized from its text.
fnd::Ref<UIView> tipBox(const std::string& text) {
    auto font = UIFont::systemFontOfSize(kTipFontSize);
    const CGSize line = gfx::sizeWithFont(text, font.get());
    const CGSize boxSize{line.width + kTipExtraWidth, line.height + kTipExtraHeight};
    auto box = fnd::make<UIView>();
    box->initWithFrame({{0, 0}, boxSize});
    box->setBackgroundColor(UIColor::lightGrayColor());
    box->layer()->setCornerRadius(kTipCornerRadius);
    auto label = makeLabel(
        text, {{(boxSize.width - line.width) / 2, (boxSize.height - line.height) / 2}, line});
    label->setNumberOfLines(0);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setFont(font);
    label->setTextColor(UIColor::whiteColor());
    box->addSubview(label.get());
    return box;
}

// A field tip's box: the text wrapped to at most `width`, the box no wider than it needs.
fnd::Ref<UIView> wrappedTipBox(const std::string& text, CGFloat width) {
    auto font = UIFont::systemFontOfSize(kTipFontSize);
    auto label = makeLabel(text, CGRectZero);
    label->setNumberOfLines(0);
    label->setFont(font);
    label->setTextColor(UIColor::whiteColor());
    const CGSize lines = label->sizeThatFits(CGSizeMake(width - kTipExtraWidth, 0));
    const CGSize boxSize{lines.width + kTipExtraWidth, lines.height + kTipExtraHeight};
    label->setFrame({{kTipExtraWidth / 2, kTipExtraHeight / 2}, lines});
    auto box = fnd::make<UIView>();
    box->initWithFrame({{0, 0}, boxSize});
    box->setBackgroundColor(UIColor::lightGrayColor());
    box->layer()->setCornerRadius(kTipCornerRadius);
    box->addSubview(label.get());
    return box;
}

// The card of the dialog a field is in: a tip about the field keeps clear of the whole card,
// its buttons included.
UIView* dialogCardOf(UIView* field) {
    for (UIView* view = field; view; view = view->superview())
        if (auto* dialog = dynamic_cast<QZInputView*>(view)) return dialog->cardView();
    return nullptr;
}

// Whether `rect` (in `host`) lies over a shown, enabled control: a tip there would hide the
// button the teacher presses next.
bool OverAControl(UIView* host, UIView* v, CGRect rect) {
    if (v->isHidden() || v->alpha() < 0.01) return false;
    if (const auto* control = dynamic_cast<const UIControl*>(v);
        control && control->isEnabled() &&
        CGRectIntersectsRect(host->convertRectFromView(v->bounds(), v), rect))
        return true;
    for (const auto& sub : v->subviews())
        if (OverAControl(host, sub.get(), rect)) return true;
    return false;
}

// The field tip on screen, so that the next one about a field takes its place.
fnd::Weak<UIView>& shownFieldTip() {
    static fnd::Weak<UIView> tip;
    return tip;
}

}  // namespace

void CommonUtilsUI::showTipMessage(const OptText& text) {
    if (!text) return;
    UIView* host = topView();
    if (!host) return;
    presentToast(host, tipBox(*text), kTipShownAlpha);
}

void CommonUtilsUI::showTipMessageBesideField(const OptText& text, UIView* field) {
    if (!text) return;
    UIView* host = topView();
    if (!host || !field || !field->window() || field->window() != host->window()) {
        showTipMessage(text);
        return;
    }
    if (auto shown = shownFieldTip().lock()) shown->removeFromSuperview();
    const CGRect bounds = host->bounds();
    UIView* card = dialogCardOf(field);
    UIView* beside = card ? card : field;
    const CGRect around = host->convertRectFromView(beside->bounds(), beside);
    const CGFloat widest = std::max(CGFloat(0), bounds.size.width - 2 * kFieldTipMargin);
    const CGFloat gap = kFieldTipGap;
    // Below, else above, centred on it; else at its right or left, wrapped to the room there:
    // the first inside the screen and over no control (a login's button lies just below its
    // password); the first inside the screen when every side holds one.
    const auto below = [&](CGSize size) {
        return CGRectMake(CGRectGetMidX(around) - size.width / 2, CGRectGetMaxY(around) + gap,
                          size.width, size.height);
    };
    const auto above = [&](CGSize size) {
        return CGRectMake(CGRectGetMidX(around) - size.width / 2,
                          CGRectGetMinY(around) - gap - size.height, size.width, size.height);
    };
    const auto right = [&](CGSize size) {
        return CGRectMake(CGRectGetMaxX(around) + gap, CGRectGetMidY(around) - size.height / 2,
                          size.width, size.height);
    };
    const auto left = [&](CGSize size) {
        return CGRectMake(CGRectGetMinX(around) - gap - size.width,
                          CGRectGetMidY(around) - size.height / 2, size.width, size.height);
    };
    const CGFloat across = card ? std::min(widest, around.size.width) : widest;
    const CGFloat rightRoom = bounds.size.width - kFieldTipMargin - CGRectGetMaxX(around) - gap;
    const CGFloat leftRoom = CGRectGetMinX(around) - gap - kFieldTipMargin;
    struct Side {
        std::function<CGRect(CGSize)> place;
        CGFloat width;
    };
    const Side sides[] = {{below, across}, {above, across}, {right, rightRoom}, {left, leftRoom}};
    fnd::Ref<UIView> box;
    std::optional<CGRect> frame;
    for (const bool clear : {true, false}) {
        for (const Side& side : sides) {
            if (side.width < 2 * kTipExtraWidth) continue;
            auto made = wrappedTipBox(*text, side.width);
            CGRect at = side.place(made->frame().size);
            at.origin.x = std::clamp(at.origin.x, CGFloat(0),
                                     std::max(CGFloat(0), bounds.size.width - at.size.width));
            if (!CGRectContainsRect(bounds, at) || (clear && OverAControl(host, host, at)))
                continue;
            box = made;
            frame = at;
            break;
        }
        if (frame) break;
    }
    if (!frame) {
        box = wrappedTipBox(*text, across);
        frame = below(box->frame().size);
        frame->origin.x = std::clamp(frame->origin.x, CGFloat(0),
                                     std::max(CGFloat(0), bounds.size.width - frame->size.width));
        frame->origin.y = std::clamp(frame->origin.y, CGFloat(0),
                                     std::max(CGFloat(0), bounds.size.height - frame->size.height));
    }
    box->setFrame(*frame);
    shownFieldTip() = fnd::Weak<UIView>(box.get());
    animateToast(host, box, kTipShownAlpha, kFieldTipShowSeconds);
}

void CommonUtilsUI::showToastAlertMessage(const OptText& title, const OptText& message) {
    if (!title && !message) return;
    UIView* host = topView();
    if (!host) return;
    auto box = fnd::make<UIView>();
    box->initWithFrame({{0, 0}, kToastSize});
    box->setBackgroundColor(UIColor::colorWithWhiteAlpha(0, kToastBackgroundAlpha));
    box->layer()->setCornerRadius(kToastCornerRadius);
    const CGRect whole{{0, 0}, kToastSize};
    const CGRect titleFrame{{0, kToastTitleTop},
                            {kToastSize.width, kToastSize.height * kToastTitleShare}};
    const CGFloat messageTop = CGRectGetMaxY(titleFrame);
    const CGRect messageFrame{
        {0, messageTop}, {kToastSize.width, kToastSize.height - kToastBottomMargin - messageTop}};
    if (title) {
        auto label = makeLabel(*title, message ? titleFrame : whole);
        label->setFont(UIFont::boldSystemFontOfSize(kToastTitleFontSize));
        label->setTextColor(UIColor::whiteColor());
        box->addSubview(label.get());
    }
    if (message) {
        auto label = makeLabel(*message, title ? messageFrame : whole);
        label->setTextColor(UIColor::colorWithRedGreenBlueAlpha(1.0, 196.0 / 255, 0, 1.0));
        box->addSubview(label.get());
    }
    presentToast(host, box, kToastShownAlpha);
}
