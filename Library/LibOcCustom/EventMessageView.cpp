#include "Library/LibOcCustom/EventMessageView.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "Library/LibOcCustom/StringSize.h"
#include "Library/LibOcCustom/UIExtScrollView.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/UIKit/Containers/UICollectionView.h"
#include "Platform/UIKit/Containers/UICollectionViewCell.h"
#include "Platform/UIKit/Containers/UITableView.h"
#include "Platform/UIKit/Containers/UITableViewCell.h"
#include "Platform/UIKit/Controllers/UIViewController.h"
#include "Platform/UIKit/Controls/UIControl.h"
#include "Platform/UIKit/Core/UIViewAnimation.h"
#include "Platform/UIKit/Core/UIWindow.h"
#include "Platform/UIKit/Text/UITextView.h"

namespace {

constexpr CGFloat kFontSize = 16;
constexpr CGFloat kBorder = 10;  // black border round the label, and the corner margin
constexpr CGFloat kExtraWidth = 25;
constexpr CGFloat kExtraHeight = 5;
constexpr NSInteger kMaxLines = 1000;
constexpr CGFloat kUnlimited = 100000;  // no width or height limit when measuring

}  // namespace

EventMessageView* EventMessageView::shareInstance() {
    static std::mutex lock;
    // Never destroyed: at exit its widget would go after the application, asking Qt for a font
    // it no longer has.
    static auto* shared = new fnd::Ref<EventMessageView>();
    std::lock_guard<std::mutex> guard(lock);
    if (!*shared) {
        *shared = fnd::make<EventMessageView>();
        (*shared)->init();
    }
    return shared->get();
}

EventMessageView* EventMessageView::init() {
    initWithFrame(CGRectZero);
    setBackgroundColor(UIColor::blackColor());
    setUserInteractionEnabled(false);
    m_messageView = fnd::make<UIVerticallyAlignedLabel>();
    m_messageView->initWithFrame(CGRectZero);
    m_messageView->setBackgroundColor(UIColor::clearColor());
    m_messageView->setTextColor(UIColor::whiteColor());
    m_messageView->setFont(UIFont::systemFontOfSize(kFontSize));
    m_messageView->setNumberOfLines(kMaxLines);
    m_messageView->setVerticalAlignment(VerticalAlignmentMiddle);
    m_messageView->setTextAlignment(NSTextAlignmentLeft);
    addSubview(m_messageView.get());
    m_appName = oc::oemText("toast_title");
    NSNotificationCenter::defaultCenter().addObserverSelectorNameObject(
        this, &EventMessageView::windowDidLayout, UIWindowDidLayoutNotification);
    return this;
}

namespace {

// A full screen presented over `vc` or over one of its children (the console's cloud box
// under a navigation root), and so on up; `vc` when there is none. Popovers do not count.
UIViewController* screenOnTop(UIViewController* vc) {
    const auto over = [](UIViewController* c) {
        UIViewController* p = c->presentedViewController();
        return p && p->modalPresentationStyle() != UIModalPresentationPopover ? p : nullptr;
    };
    if (UIViewController* p = over(vc)) return screenOnTop(p);
    for (const auto& child : vc->childViewControllers())
        if (UIViewController* p = over(child.get())) return screenOnTop(p);
    return vc;
}

}  // namespace

UIView* EventMessageView::host() {
    UIWindow* window = UIWindow::keyWindow();
    UIViewController* root = window ? uik::rootViewController(window) : nullptr;
    return root ? screenOnTop(root)->view() : nullptr;
}

void EventMessageView::sizeToText(const std::string& text, NSTextAlignment alignment,
                                  CGFloat maxWidth) {
    const CGSize size = StringSize::sizeForStringWithFontFontSizeSize(
        text, UIFont::systemFontOfSize(kFontSize), kFontSize, CGSizeMake(maxWidth, kUnlimited));
    m_messageView->setText(text);
    m_messageView->setTextAlignment(alignment);
    // The box takes the height the label needs at its final width: measured at another
    // width, its last line could fall below the box.
    const CGFloat width = size.width + kExtraWidth;
    const CGFloat height =
        std::max(size.height, m_messageView->sizeThatFits({width, kUnlimited}).height);
    m_messageView->setFrame(CGRectMake(kBorder, kBorder, width, height + kExtraHeight));
    const CGRect label = m_messageView->frame();
    placeAt(CGRectMake(0, 0, label.size.width + 2 * kBorder, label.size.height + 2 * kBorder));
}

// Wrapped to the corner area's width when a screen named one.
void EventMessageView::setMessage(const std::string& message) {
    CGFloat maxWidth = kUnlimited;
    if (const auto area = cornerAreaIn(host()))
        maxWidth = std::max<CGFloat>(area->size.width - 4 * kBorder - kExtraWidth, kFontSize);
    m_message = message;
    sizeToText(fnd::stringWithFormat("%@\n%@", m_appName, message), NSTextAlignmentLeft, maxWidth);
}

void EventMessageView::setMidViewMessage(const std::string& message) {
    sizeToText(message, NSTextAlignmentCenter, kUnlimited);
}

std::optional<CGRect> EventMessageView::cornerAreaIn(UIView* host) const {
    if (!host || !m_cornerArea) return std::nullopt;
    const auto area = m_cornerArea();
    if (!area || CGRectIsEmpty(*area)) return std::nullopt;
    return host->convertRectFromView(*area, nullptr);
}

namespace {

// Whether a tap reaches `control` on the middle of `part` (in `host`) or on its own middle, once
// what slides in has arrived: a control under a page presented over it is not one a notice
// hides, while one partly under a label still is.
bool TapReaches(UIView* host, CGRect part, UIView* control) {
    UIWindow* window = host->window();
    if (!window) return true;
    const auto reaches = [&](CGPoint middle) {
        const UIView* hit = uik::hitTestAsLaidOut(window, middle);
        return hit && (hit == control || hit->isDescendantOfView(control));
    };
    const CGRect own = control->convertRectToView(control->bounds(), window);
    return reaches(host->convertPointToView(CGPointMake(CGRectGetMidX(part), CGRectGetMidY(part)),
                                            window)) ||
           reaches(CGPointMake(CGRectGetMidX(own), CGRectGetMidY(own)));
}

// What a notice over `v` would keep from the teacher.
enum class Takes { Nothing, Later, Now };

template <class List>
bool InListThatSelects(const UIView* cell) {
    for (const UIView* v = cell->superview(); v; v = v->superview())
        if (const auto* list = dynamic_cast<const List*>(v)) return list->allowsSelection();
    return false;
}

// A control (a disabled one may come on while a notice shows), text one may type into, and a
// list's cell a tap selects.
Takes TakesTeacher(const UIView* v) {
    if (const auto* control = dynamic_cast<const UIControl*>(v))
        return control->isEnabled() ? Takes::Now : Takes::Later;
    if (const auto* text = dynamic_cast<const UITextView*>(v))
        return text->isEditable() ? Takes::Now : Takes::Nothing;
    if (dynamic_cast<const UIExtView*>(v) && dynamic_cast<const UIExtScrollView*>(v->superview()))
        return Takes::Now;
    if (dynamic_cast<const UITableViewCell*>(v))
        return InListThatSelects<UITableView>(v) ? Takes::Now : Takes::Nothing;
    if (dynamic_cast<const UICollectionViewCell*>(v))
        return InListThatSelects<UICollectionView>(v) ? Takes::Now : Takes::Nothing;
    return Takes::Nothing;
}

// The shown controls, editable text and selectable cells a tap reaches that lie over `rect`
// (in `host`), in `host`'s coordinates, other than inside `except`; only those that take taps
// now with `enabledOnly`.
void ControlsOver(UIView* root, UIView* host, const UIView* except, CGRect rect, bool enabledOnly,
                  std::vector<CGRect>& found) {
    if (root == except || root->isHidden() || root->alpha() < 0.01 ||
        !root->isUserInteractionEnabled())
        return;
    if (const Takes takes = TakesTeacher(root);
        takes == Takes::Now || (takes == Takes::Later && !enabledOnly)) {
        const CGRect own = root->convertRectToView(root->bounds(), host);
        const CGRect part = CGRectIntersection(own, rect);
        if (!CGRectIsEmpty(part) && TapReaches(host, part, root)) found.push_back(own);
    }
    for (const auto& sub : root->subviews())
        ControlsOver(sub.get(), host, except, rect, enabledOnly, found);
}

bool CoversControl(UIView* root, UIView* host, const UIView* except, CGRect rect,
                   bool enabledOnly) {
    std::vector<CGRect> found;
    ControlsOver(root, host, except, rect, enabledOnly, found);
    return !found.empty();
}

// Whether `toast` moving straight from `from` to `to` (in `host`) passes over no control on
// its way.
bool PathIsClear(UIView* host, const UIView* toast, CGRect from, CGRect to) {
    UIWindow* window = host->window();
    return !window || !CoversControl(window, host, toast, CGRectUnion(from, to), false);
}

}  // namespace

// Where along a row of the host (the toast's top at `top`) a toast may sit: the right corner,
// then leftwards just beside every control that reaches into the row, then the left corner, so
// the gaps between controls are all tried.
std::vector<CGFloat> EventMessageView::placesAlong(UIView* host, CGFloat top) const {
    const CGFloat width = frame().size.width;
    const CGFloat rightmost = host->bounds().size.width - width - kBorder;
    std::vector<CGFloat> places{rightmost, kBorder};
    if (UIWindow* window = host->window()) {
        std::vector<CGRect> under;
        ControlsOver(window, host, this,
                     CGRectMake(0, top, host->bounds().size.width, frame().size.height), false,
                     under);
        for (const CGRect& r : under) {
            places.push_back(CGRectGetMaxX(r) + kBorder);
            places.push_back(r.origin.x - width - kBorder);
        }
    }
    std::erase_if(places, [&](CGFloat x) { return x < kBorder || x > rightmost; });
    std::sort(places.begin(), places.end(), std::greater<>());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    return places;
}

// At the foot of the corner area, right-aligned in it, or in the host's bottom-right corner;
// never above the area's top, in an area lower than the toast. Where that would cover a control,
// text being typed or a list's cell, or pass the host's edge, the area's other corners are
// tried, bottom left first, then the host's foot and, where that leaves no room (a page's
// button as wide as the page), the host's top; with no place free it stays in its corner. It slides
// in from the nearer of the host's top and bottom edges, crossing nothing else. In an area of a top
// bar (all of it in the host's top half) the toast is centred on the area instead.
EventMessageView::CornerPlace EventMessageView::cornerPlace(UIView* host) const {
    const CGSize hostSize = host->bounds().size;
    const CGSize size = frame().size;
    const CGRect area = cornerAreaIn(host).value_or(CGRect{{0, 0}, hostSize});
    const bool topBar = CGRectGetMaxY(area) <= hostSize.height / 2;
    const CGFloat left = area.origin.x + kBorder;
    CGFloat x = std::max(left, topBar ? CGRectGetMidX(area) - size.width / 2
                                      : CGRectGetMaxX(area) - size.width - kBorder);
    CGFloat y = std::max(area.origin.y, CGRectGetMaxY(area) - size.height - kBorder);
    bool fromTop = CGRectGetMidY(area) < hostSize.height / 2;
    UIWindow* window = host->window();
    // Whole inside the host and over no control: first none at all (a disabled one may come
    // on while the toast shows), then no enabled one.
    const auto free = [&](CGPoint at, bool enabledOnly) {
        const CGRect r = CGRectMake(at.x, at.y, size.width, size.height);
        return CGRectContainsRect(CGRect{{0, 0}, hostSize}, r) &&
               !(window && CoversControl(window, host, this, r, enabledOnly));
    };
    if (!topBar) {
        // The area's corners, then the host's foot and then its top, each from its right
        // corner leftwards: an area lower than the toast, or one a page over it fills with its
        // controls, leaves its notices no free corner. A toast wider than its area (wrapped
        // for the area before a resize) keeps to where the resize put it.
        const CGFloat top = area.origin.y + kBorder;
        std::vector<CGPoint> corners{{x, y}, {left, y}, {x, top}, {left, top}};
        const bool inHost = std::any_of(corners.begin(), corners.end(), [&](CGPoint at) {
            return CGRectContainsRect(CGRect{{0, 0}, hostSize}, CGRect{at, size});
        });
        if (inHost || size.height > area.size.height)
            for (const CGFloat row : {hostSize.height - size.height - kBorder, kBorder})
                for (const CGFloat atX : placesAlong(host, row)) corners.push_back({atX, row});
        const CGPoint* chosen = nullptr;
        for (const bool enabledOnly : {false, true})
            for (const CGPoint& corner : corners)
                if (!chosen && free(corner, enabledOnly)) chosen = &corner;
        if (chosen && (chosen->x != x || chosen->y != y)) {
            x = chosen->x;
            y = chosen->y;
            fromTop = y + size.height / 2 < hostSize.height / 2;
        }
    }
    const bool rightEdge = x + size.width + kBorder >= hostSize.width - 1;
    return {x, y, fromTop ? -size.height : hostSize.height, fromTop, rightEdge};
}

// A page or popup laid out under a resting corner toast: it moves off the controls it now
// covers, where another corner is free.
void EventMessageView::windowDidLayout(NSNotification*) {
    UIView* in = superview();
    if (!in || !m_bIsShow || m_sliding || m_toastType != EventMessageCornerToast) return;
    UIWindow* window = in->window();
    if (!window || !CoversControl(window, in, this, frame(), true)) return;
    const CornerPlace place = cornerPlace(in);
    placeAt(CGRectMake(place.x, place.y, frame().size.width, frame().size.height));
}

void EventMessageView::placeAt(CGRect frame) {
    m_placing = true;
    setFrame(frame);
    m_placing = false;
}

void EventMessageView::setFrame(CGRect frame) {
    UIView::setFrame(frame);
    if (m_placing || !m_bIsShow || m_toastType != EventMessageCornerToast) return;
    // Moved along by its host's resize: placed again once the host has laid out at its new
    // size, where its corner area may now hold a control or be lower than the toast.
    fnd::Weak<EventMessageView> weak(this);
    DispatchQueue::main().async([weak] {
        if (auto self = weak.lock()) self->placeAgain();
    });
}

void EventMessageView::placeAgain() {
    UIView* in = superview();
    if (!in || !m_bIsShow || m_toastType != EventMessageCornerToast) return;
    if (UIWindow* window = in->window()) window->layoutIfNeeded();
    const CornerPlace place = cornerPlace(in);
    const CGRect again = CGRectMake(place.x, place.y, frame().size.width, frame().size.height);
    // Sized for the old area, it may not fit a corner of the new one: it then stays where the
    // resize kept it, whole inside the host.
    if (CGRectContainsRect(in->bounds(), again)) placeAt(again);
}

void EventMessageView::showWithType(int32_t type) {
    if (type != EventMessageCornerToast && type != EventMessageCentredToast) return;
    if (m_bIsShow) {
        dismissToast(false);
        releaseTimer();
    }
    UIView* h = host();
    if (!h) return;
    m_bIsShow = true;
    setAlpha(1);  // a toast that faded out
    const CGSize hostSize = h->bounds().size;
    const CGSize size = frame().size;
    fnd::Weak<EventMessageView> weak(this);
    auto startTimer = [weak](bool) {
        if (auto self = weak.lock()) {
            self->m_sliding = false;
            self->createTimer();
            // A page laid out while it slid in may have put a control under it.
            self->windowDidLayout(nullptr);
        }
    };
    m_sliding = true;
    if (type == EventMessageCentredToast) {
        setAutoresizingMask(
            UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin |
            UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleBottomMargin);
        placeAt(CGRectMake((hostSize.width - size.width) / 2, (hostSize.height - size.height) / 2,
                           size.width, size.height));
        h->addSubview(this);
        UIView::animateWithDurationAnimationsCompletion(
            kSlideSeconds,
            [weak] {
                if (auto self = weak.lock()) self->setHidden(false);
            },
            startTimer);
    } else {
        const CornerPlace place = cornerPlace(h);
        m_slidesFromTop = place.fromTop;
        // A window resized meanwhile keeps the toast at its edge of the window: whole inside
        // it, never cut by its bottom edge; a toast of a top bar stays centred on it.
        unsigned mask = place.fromTop ? UIViewAutoresizingFlexibleBottomMargin |
                                            UIViewAutoresizingFlexibleLeftMargin |
                                            UIViewAutoresizingFlexibleRightMargin
                                      : UIViewAutoresizingFlexibleTopMargin;
        if (!place.fromTop && place.followsRightEdge) mask |= UIViewAutoresizingFlexibleLeftMargin;
        setAutoresizingMask(mask);
        const CGRect rest = CGRectMake(place.x, place.y, size.width, size.height);
        const CGRect out = CGRectMake(place.x, place.outY, size.width, size.height);
        // Resting above a bar, its way up from the edge would sweep over the bar's buttons:
        // there it fades in where it rests instead.
        const bool slides = PathIsClear(h, this, out, rest);
        placeAt(slides ? out : rest);
        setAlpha(slides ? 1 : 0);
        h->addSubview(this);
        setHidden(false);
        UIView::animateWithDurationAnimationsCompletion(
            kSlideSeconds,
            [weak, rest] {
                if (auto self = weak.lock()) {
                    self->placeAt(rest);
                    self->setAlpha(1);
                }
            },
            startTimer);
    }
    m_eType = type;
    m_toastType = type;
}

void EventMessageView::showMessageWithType(const std::string& message, int32_t type) {
    switch (type) {
        case EventMessageCornerToast:
            setMessage(message);
            showWithType(EventMessageCornerToast);
            break;
        case EventMessageCentredToast:
            setMidViewMessage(message);
            showWithType(EventMessageCentredToast);
            break;
        case EventMessageAlert:
            showAlert("", message);
            break;
        default:
            break;
    }
    m_eType = type;
}

void EventMessageView::showMessageTitleWithType(const std::string& message,
                                                const std::string& title, int32_t type) {
    if (type == EventMessageCornerToast) {
        setMessage(message);
        showWithType(EventMessageCornerToast);
    } else if (type == EventMessageAlert) {
        showAlert(title, message);
    }
}

void EventMessageView::showAlert(const std::string& title, const std::string& message) {
    if (m_alertView) {
        m_alertView->dismissWithClickedButtonIndexAnimated(0, false);
        m_alertView = nullptr;
    }
    m_alertView = fnd::make<UIAlertView>();
    m_alertView->initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles(
        title, message, this, oc::localizedText("btn_ok"), {});
    m_alertView->show();
    createAlertTimer();
}

void EventMessageView::dismissWithAnimation(bool animated) {
    if (m_alertView) {
        fnd::Ref<UIAlertView> alert = std::move(m_alertView);
        releaseAlertTimer();
        alert->dismissWithClickedButtonIndexAnimated(0, animated);
        return;
    }
    dismissToast(animated);
}

void EventMessageView::dismissToast(bool animated) {
    stopTimer(m_placeTimer);
    if (m_toastType == EventMessageCornerToast) {
        // Out through the edge it came in from, of the view it lives in: the area and the top
        // screen may have changed since, and a toast crossing the window to the other edge
        // would sweep over everything on the way. Where even that way crosses a control, it
        // fades out where it is and only then goes out of sight.
        UIView* in = superview();
        const CGSize size = frame().size;
        const CGRect out =
            in ? CGRectMake(frame().origin.x,
                            m_slidesFromTop ? -size.height : in->bounds().size.height, size.width,
                            size.height)
               : frame();
        fnd::Weak<EventMessageView> weak(this);
        if (!animated) {
            placeAt(out);
        } else if (!in || PathIsClear(in, this, frame(), out)) {
            UIView::animateWithDurationAnimations(kSlideSeconds, [weak, out] {
                if (auto self = weak.lock()) self->placeAt(out);
            });
        } else {
            UIView::animateWithDurationAnimationsCompletion(
                kSlideSeconds,
                [weak] {
                    if (auto self = weak.lock()) self->setAlpha(0);
                },
                [weak, out](bool) {
                    auto self = weak.lock();
                    if (self && !self->m_bIsShow) self->placeAt(out);
                });
        }
    } else if (m_toastType == EventMessageCentredToast) {
        if (animated) {
            fnd::Weak<EventMessageView> weak(this);
            UIView::animateWithDurationAnimations(kSlideSeconds, [weak] {
                if (auto self = weak.lock()) self->setHidden(true);
            });
        } else {
            setHidden(true);
        }
    }
    m_bIsShow = false;
}

void EventMessageView::alertViewClickedButtonAtIndex(UIAlertView* alert, NSInteger) {
    if (alert != m_alertView.get()) return;
    m_alertView = nullptr;
    releaseAlertTimer();
}

void EventMessageView::startTimer(fnd::Ref<NSTimer>& timer,
                                  void (EventMessageView::*fire)(NSTimer*)) {
    stopTimer(timer);
    timer = NSTimer::scheduledTimerWithTimeIntervalTargetSelectorUserInfoRepeats(
        kShownSeconds, this, fire, {}, false);
}

void EventMessageView::stopTimer(fnd::Ref<NSTimer>& timer) {
    if (timer && timer->isValid()) timer->invalidate();
    timer = nullptr;
}

// While it rests it looks again now and then: a page that slides in or a control shown
// without a layout pass puts a control under it just as a layout would.
void EventMessageView::createTimer() {
    startTimer(m_timer, &EventMessageView::dismissAuto);
    stopTimer(m_placeTimer);
    m_placeTimer = NSTimer::scheduledTimerWithTimeIntervalTargetSelectorUserInfoRepeats(
        kPlaceCheckSeconds, this, &EventMessageView::checkPlace, {}, true);
}

void EventMessageView::releaseTimer() {
    stopTimer(m_timer);
    stopTimer(m_placeTimer);
}

void EventMessageView::checkPlace(NSTimer*) { windowDidLayout(nullptr); }

void EventMessageView::dismissAuto(NSTimer*) {
    releaseTimer();
    dismissToast(true);
}

void EventMessageView::createAlertTimer() {
    startTimer(m_alertTimer, &EventMessageView::dismissAlertAuto);
}

void EventMessageView::releaseAlertTimer() { stopTimer(m_alertTimer); }

void EventMessageView::dismissAlertAuto(NSTimer*) {
    releaseAlertTimer();
    if (!m_alertView) return;
    fnd::Ref<UIAlertView> alert = std::move(m_alertView);
    alert->dismissWithClickedButtonIndexAnimated(0, true);
}
