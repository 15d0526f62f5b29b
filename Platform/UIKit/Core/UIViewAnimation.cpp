// The animation entry points are UIView's class methods (UIView.h); the timed mode's engine
// lives here.
#include "Platform/UIKit/Core/UIViewAnimation.h"

#include <QGraphicsOpacityEffect>
#include <algorithm>
#include <cmath>
#include <memory>

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Error.h"
#include "Platform/UIKit/Core/AnimationTick_p.h"
#include "Platform/UIKit/Core/UIView.h"
#include "Platform/UIKit/Core/UIWindow.h"
#include "Platform/UIKit/Core/ViewWidget_p.h"

namespace {

bool g_enabled = true;  // main thread only
uik::AnimationMode g_mode = uik::AnimationMode::Immediate;

using uik::detail::animationNow;
using uik::detail::scheduleAnimationTick;

// The platform's timing curves as cubic Béziers from (0,0) to (1,1).
struct Curve {
    double x1, y1, x2, y2;
};
Curve curveOf(unsigned options) {
    switch ((options >> 16) & 3u) {
        case 1:
            return {0.42, 0, 1, 1};  // ease in
        case 2:
            return {0, 0, 0.58, 1};  // ease out
        case 3:
            return {0, 0, 1, 1};  // linear
        default:
            return {0.42, 0, 0.58, 1};  // ease in-out
    }
}

double bezier(double a, double b, double t) {
    return 3 * a * (1 - t) * (1 - t) * t + 3 * b * (1 - t) * t * t + t * t * t;
}

struct ViewState {
    CGRect frame;
    CGFloat alpha;
    bool operator==(const ViewState&) const = default;
};

ViewState modelState(const UIView* v) { return {v->frame(), v->alpha()}; }

ViewState mix(const ViewState& a, const ViewState& b, double p) {
    auto lerp = [p](double x, double y) { return x + (y - x) * p; };
    return {CGRectMake(lerp(a.frame.origin.x, b.frame.origin.x),
                       lerp(a.frame.origin.y, b.frame.origin.y),
                       lerp(a.frame.size.width, b.frame.size.width),
                       lerp(a.frame.size.height, b.frame.size.height)),
            lerp(a.alpha, b.alpha)};
}

// Draws the view's widget at `s` without touching the model.
void present(UIView* v, const ViewState& s) {
    QWidget* w = uik::detail::ViewAccess::widget(v);
    const CGPoint o = v->superview() ? v->superview()->bounds().origin : CGPoint{};
    const double x0 = std::round(s.frame.origin.x - o.x), y0 = std::round(s.frame.origin.y - o.y);
    const double x1 = std::round(CGRectGetMaxX(s.frame) - o.x);
    const double y1 = std::round(CGRectGetMaxY(s.frame) - o.y);
    w->setGeometry(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                   static_cast<int>(y1 - y0));
    if (s.alpha < 1) {
        auto* effect = dynamic_cast<QGraphicsOpacityEffect*>(w->graphicsEffect());
        if (!effect) {
            effect = new QGraphicsOpacityEffect;
            w->setGraphicsEffect(effect);  // the widget owns it
        }
        effect->setOpacity(s.alpha);
    } else if (w->graphicsEffect()) {
        w->setGraphicsEffect(nullptr);
    }
}

// Back to the model's own geometry and alpha.
void presentModel(UIView* v) {
    v->setCenter(v->center());
    v->setAlpha(v->alpha());
}

struct Track {
    fnd::Weak<UIView> view;
    const UIView* key;
    ViewState from, to;
};

struct Animation {
    double start, delay, duration;
    unsigned options;
    std::vector<Track> tracks;
    uik::CompletionBlock completion;
    double progress(double t) const {
        if (duration <= 0) return 1;
        const double x = std::clamp((t - start - delay) / duration, 0.0, 1.0);
        return uik::animationCurveProgress(options, x);
    }
};

// Runs the timed animations: captures what blocks change, moves the widgets on ticks,
// finishes each animation at its end time. Main thread only.
class Animator {
public:
    static Animator& shared() {
        static auto* a = new Animator;  // never destroyed
        return *a;
    }
    void open() { m_captures.emplace_back(); }
    void willChange(UIView* v) {
        if (m_captures.empty() || !g_enabled || dynamic_cast<UIWindow*>(v)) return;
        auto& scope = m_captures.back();
        for (const auto& [weak, key, state] : scope) {
            if (key == v) return;
        }
        scope.push_back({fnd::Weak<UIView>(v), v, presentation(v)});
    }
    void close(double duration, double delay, unsigned options, uik::CompletionBlock completion);
    // Drops a capture without animating (immediate mode).
    void discard() { m_captures.pop_back(); }
    void dropAll() {
        m_running.clear();
        m_captures.clear();
    }

    const Track* trackOf(const UIView* v) const {
        for (const auto& a : m_running) {
            for (const Track& t : a->tracks) {
                if (t.key == v && !t.view.expired()) return &t;
            }
        }
        return nullptr;
    }
    const Animation* animationOf(const UIView* v) const {
        for (const auto& a : m_running) {
            for (const Track& t : a->tracks) {
                if (t.key == v && !t.view.expired()) return a.get();
            }
        }
        return nullptr;
    }
    ViewState presentation(const UIView* v) const {
        const Animation* a = animationOf(v);
        if (!a) return modelState(v);
        const Track* t = trackOf(v);
        return mix(t->from, t->to, a->progress(animationNow()));
    }

private:
    struct Captured {
        fnd::Weak<UIView> view;
        const UIView* key;
        ViewState state;
    };
    void tick();
    void finish(const std::shared_ptr<Animation>& a);

    std::vector<std::vector<Captured>> m_captures;  // one per open block, innermost last
    std::vector<std::shared_ptr<Animation>> m_running;
    bool m_ticking = false;
};

void Animator::close(double duration, double delay, unsigned options,
                     uik::CompletionBlock completion) {
    std::vector<Captured> scope = std::move(m_captures.back());
    m_captures.pop_back();
    auto a = std::make_shared<Animation>(
        Animation{animationNow(), delay, duration, options, {}, std::move(completion)});
    for (const Captured& c : scope) {
        fnd::Ref<UIView> v = c.view.lock();
        if (!v) continue;
        const ViewState to = modelState(v.get());
        // A newer animation of a view takes it over from wherever it is drawn now.
        for (auto& other : m_running) {
            std::erase_if(other->tracks, [&](const Track& t) { return t.key == c.key; });
        }
        if (c.state == to) continue;
        a->tracks.push_back({c.view, c.key, c.state, to});
        present(v.get(), c.state);
    }
    m_running.push_back(a);
    std::weak_ptr<Animation> weak(a);
    DispatchQueue::main().asyncAfter(delay + duration, [this, weak] {
        if (auto strong = weak.lock()) finish(strong);
    });
    if (!m_ticking) scheduleAnimationTick(m_ticking, [this] { tick(); });
}

void Animator::tick() {
    const double t = animationNow();
    for (const auto& a : m_running) {
        const double p = a->progress(t);
        for (const Track& track : a->tracks) {
            if (fnd::Ref<UIView> v = track.view.lock())
                present(v.get(), mix(track.from, track.to, p));
        }
    }
    if (!m_running.empty()) scheduleAnimationTick(m_ticking, [this] { tick(); });
}

void Animator::finish(const std::shared_ptr<Animation>& a) {
    std::erase(m_running, a);
    for (const Track& track : a->tracks) {
        if (fnd::Ref<UIView> v = track.view.lock()) presentModel(v.get());
    }
    // Taken-over animations still complete as finished (our simplification).
    if (a->completion) a->completion(true);
}

}  // namespace

namespace uik {

void setAnimationMode(AnimationMode mode) { g_mode = mode; }
AnimationMode animationMode() { return g_mode; }

CGRect presentationFrame(const UIView* view) { return Animator::shared().presentation(view).frame; }

CGFloat presentationAlpha(const UIView* view) {
    return Animator::shared().presentation(view).alpha;
}

bool isAnimating(const UIView* view) { return Animator::shared().animationOf(view) != nullptr; }

double animationCurveProgress(unsigned options, double t) {
    const Curve c = curveOf(options);
    if (t <= 0 || t >= 1) return std::clamp(t, 0.0, 1.0);
    if (c.x1 == c.y1 && c.x2 == c.y2) return t;  // linear
    // Solve x(s) = t by bisection (x is monotonic), then read y(s).
    double lo = 0, hi = 1, s = t;
    for (int i = 0; i < 40; ++i) {
        s = (lo + hi) / 2;
        (bezier(c.x1, c.x2, s) < t ? lo : hi) = s;
    }
    return bezier(c.y1, c.y2, s);
}

}  // namespace uik

namespace uik::detail {

void willChangeAnimatable(UIView* view) { Animator::shared().willChange(view); }

void dropLayerAnimations();  // CAAnimation.cpp

void dropAllAnimations() {
    Animator::shared().dropAll();
    dropLayerAnimations();
}

namespace {
bool g_hitTestsAsLaidOut = false;  // main thread only
}  // namespace

bool refusesTouchesWhileAnimating(const UIView* view) {
    if (g_hitTestsAsLaidOut) return false;
    const Animation* a = Animator::shared().animationOf(view);
    return a && !(a->options & UIViewAnimationOptionAllowUserInteraction);
}

}  // namespace uik::detail

void UIView::animateWithDurationDelayOptionsAnimationsCompletion(double duration, double delay,
                                                                 unsigned options,
                                                                 uik::AnimationBlock animations,
                                                                 uik::CompletionBlock completion) {
    FND_ASSERT_MAIN();
    const bool timed = g_mode == uik::AnimationMode::Timed && g_enabled && duration + delay > 0;
    Animator& animator = Animator::shared();
    animator.open();
    if (animations) animations();
    if (timed) {
        animator.close(duration, delay, options, std::move(completion));
        return;
    }
    animator.discard();
    if (completion)
        DispatchQueue::main().async([completion = std::move(completion)] { completion(true); });
}

void UIView::animateWithDurationAnimations(double duration, uik::AnimationBlock animations) {
    animateWithDurationDelayOptionsAnimationsCompletion(duration, 0, 0, std::move(animations), {});
}

void UIView::animateWithDurationAnimationsCompletion(double duration,
                                                     uik::AnimationBlock animations,
                                                     uik::CompletionBlock completion) {
    animateWithDurationDelayOptionsAnimationsCompletion(duration, 0, 0, std::move(animations),
                                                        std::move(completion));
}

namespace {
// Transitions (curl, flip, dissolve) apply at once and complete after their duration.
void completeAfter(double duration, uik::CompletionBlock completion) {
    if (!completion) return;
    if (g_mode == uik::AnimationMode::Timed && g_enabled && duration > 0) {
        DispatchQueue::main().asyncAfter(duration, [completion] { completion(true); });
    } else {
        DispatchQueue::main().async([completion] { completion(true); });
    }
}
}  // namespace

void UIView::transitionWithViewDurationOptionsAnimationsCompletion(
    UIView*, double duration, unsigned, uik::AnimationBlock animations,
    uik::CompletionBlock completion) {
    FND_ASSERT_MAIN();
    performWithoutAnimation(std::move(animations));
    completeAfter(duration, std::move(completion));
}

void UIView::transitionFromViewToViewDurationOptionsCompletion(UIView* from, UIView* to,
                                                               double duration, unsigned,
                                                               uik::CompletionBlock completion) {
    FND_ASSERT_MAIN();
    if (from && to && from->superview()) {
        fnd::Ref<UIView> keep(from);
        from->superview()->insertSubviewAboveSubview(to, from);
        from->removeFromSuperview();
    }
    completeAfter(duration, std::move(completion));
}

void UIView::performWithoutAnimation(uik::AnimationBlock actions) {
    const bool was = g_enabled;
    g_enabled = false;
    if (actions) actions();
    g_enabled = was;
}

void UIView::setAnimationsEnabled(bool enabled) { g_enabled = enabled; }
bool UIView::areAnimationsEnabled() { return g_enabled; }

UIView* uik::hitTestAsLaidOut(UIView* root, CGPoint point) {
    FND_ASSERT_MAIN();
    detail::g_hitTestsAsLaidOut = true;
    UIView* hit = root->hitTestWithEvent(point, nullptr);
    detail::g_hitTestsAsLaidOut = false;
    return hit;
}
