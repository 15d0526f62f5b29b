// Layer animations and CALayer's animation members.
#include "Platform/UIKit/Core/CAAnimation.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Error.h"
#include "Platform/UIKit/Core/AnimationTick_p.h"
#include "Platform/UIKit/Core/CALayer.h"
#include "Platform/UIKit/Core/UIViewAnimation.h"

const char* const kCAFillModeForwards = "forwards";
const char* const kCAFillModeBackwards = "backwards";
const char* const kCAFillModeBoth = "both";
const char* const kCAFillModeRemoved = "removed";

fnd::Ref<CABasicAnimation> CABasicAnimation::animationWithKeyPath(const std::string& keyPath) {
    auto a = fnd::make<CABasicAnimation>();
    a->m_keyPath = keyPath;
    return a;
}

namespace {

using uik::detail::animationNow;
using uik::detail::scheduleAnimationTick;

// The animatable key paths: read and write a layer's value.
fnd::Value valueOf(const CALayer* layer, const std::string& path) {
    const auto* shape = dynamic_cast<const CAShapeLayer*>(layer);
    if (path == "opacity") return fnd::Value(static_cast<double>(layer->opacity()));
    if (path == "cornerRadius") return fnd::Value(layer->cornerRadius());
    if (path == "borderWidth") return fnd::Value(layer->borderWidth());
    if (path == "position") {
        const CGRect f = layer->frame();
        return fnd::Value(CGPointMake(CGRectGetMidX(f), CGRectGetMidY(f)));
    }
    if (shape && path == "strokeEnd") return fnd::Value(shape->strokeEnd());
    if (shape && path == "strokeStart") return fnd::Value(shape->strokeStart());
    if (shape && path == "lineWidth") return fnd::Value(shape->lineWidth());
    return {};
}

void setValue(CALayer* layer, const std::string& path, const fnd::Value& v) {
    auto* shape = dynamic_cast<CAShapeLayer*>(layer);
    if (path == "opacity") layer->setOpacity(static_cast<float>(v.toDouble()));
    if (path == "cornerRadius") layer->setCornerRadius(v.toDouble());
    if (path == "borderWidth") layer->setBorderWidth(v.toDouble());
    if (path == "position") {
        const CGRect f = layer->frame();
        const CGPoint c = v.toPoint();
        layer->setFrame(CGRectMake(c.x - f.size.width / 2, c.y - f.size.height / 2, f.size.width,
                                   f.size.height));
    }
    if (shape && path == "strokeEnd") shape->setStrokeEnd(v.toDouble());
    if (shape && path == "strokeStart") shape->setStrokeStart(v.toDouble());
    if (shape && path == "lineWidth") shape->setLineWidth(v.toDouble());
}

fnd::Value mix(const fnd::Value& a, const fnd::Value& b, double p) {
    if (a.isPoint() || b.isPoint()) {
        const CGPoint x = a.toPoint(), y = b.toPoint();
        return fnd::Value(CGPointMake(x.x + (y.x - x.x) * p, x.y + (y.y - x.y) * p));
    }
    return fnd::Value(a.toDouble() + (b.toDouble() - a.toDouble()) * p);
}

struct Running {
    fnd::Weak<CALayer> layer;
    const CALayer* owner;
    std::string key;
    fnd::Ref<CABasicAnimation> animation;
    fnd::Value model, from, to;
    double start;
    bool finished = false;
    bool kept() const {
        const std::string& fill = animation->fillMode();
        return !animation->isRemovedOnCompletion() &&
               (fill == kCAFillModeForwards || fill == kCAFillModeBoth);
    }
};

// Every running (or kept) layer animation; main thread only.
std::vector<std::shared_ptr<Running>> g_running;
bool g_ticking = false;

std::shared_ptr<Running> find(const CALayer* layer, const std::string& key) {
    for (const auto& r : g_running) {
        if (r->owner == layer && r->key == key && !r->layer.expired()) return r;
    }
    return nullptr;
}

void tellStop(const std::shared_ptr<Running>& r, bool finished) {
    if (CAAnimationDelegate* d = r->animation->delegate()) {
        fnd::Ref<NSObject> keep = r->animation->delegateObject();
        d->animationDidStopFinished(r->animation.get(), finished);
    }
}

void finish(const std::shared_ptr<Running>& r) {
    if (r->finished || std::find(g_running.begin(), g_running.end(), r) == g_running.end()) return;
    r->finished = true;
    fnd::Ref<CALayer> layer = r->layer.lock();
    if (layer) setValue(layer.get(), r->animation->keyPath(), r->kept() ? r->to : r->model);
    if (!r->kept()) std::erase(g_running, r);
    tellStop(r, true);
}

void tick() {
    const double t = animationNow();
    for (const auto& r : std::vector(g_running)) {
        if (r->finished) continue;
        fnd::Ref<CALayer> layer = r->layer.lock();
        const double d = r->animation->duration();
        const double p = d > 0 ? std::clamp((t - r->start) / d, 0.0, 1.0) : 1;
        if (layer) setValue(layer.get(), r->animation->keyPath(), mix(r->from, r->to, p));
    }
    if (std::any_of(g_running.begin(), g_running.end(), [](const auto& r) { return !r->finished; }))
        scheduleAnimationTick(g_ticking, tick);
}

}  // namespace

void CALayer::addAnimationForKey(CAAnimation* animation, const std::string& key) {
    FND_ASSERT_MAIN();
    auto* basic = dynamic_cast<CABasicAnimation*>(animation);
    if (!basic) return;
    removeAnimationForKey(key);
    std::erase_if(g_running, [](const auto& r) { return r->layer.expired(); });
    const std::string& path = basic->keyPath();
    auto r = std::make_shared<Running>();
    r->layer = fnd::Weak<CALayer>(this);
    r->owner = this;
    r->key = key;
    r->animation = fnd::Ref<CABasicAnimation>(basic);
    r->model = valueOf(this, path);
    if (r->model.isNull()) {
        fnd::diag(fnd::DiagLevel::Warning, "ui", "layer animation of \"%s\" draws nothing",
                  path.c_str());
    }
    r->from = basic->fromValue().isNull() ? r->model : basic->fromValue();
    r->to = basic->toValue().isNull() ? r->model : basic->toValue();
    r->start = animationNow();
    g_running.push_back(r);
    if (CAAnimationDelegate* d = basic->delegate()) {
        fnd::Ref<NSObject> keep = basic->delegateObject();
        d->animationDidStart(basic);
    }
    std::weak_ptr<Running> weak(r);
    auto end = [weak] {
        if (auto strong = weak.lock()) finish(strong);
    };
    const double duration = basic->duration();
    if (uik::animationMode() != uik::AnimationMode::Timed || duration <= 0) {
        if (r->kept()) setValue(this, path, r->to);
        DispatchQueue::main().async(end);
        return;
    }
    setValue(this, path, r->from);
    DispatchQueue::main().asyncAfter(duration, end);
    if (!g_ticking) scheduleAnimationTick(g_ticking, tick);
}

void CALayer::removeAnimationForKey(const std::string& key) {
    std::shared_ptr<Running> r = find(this, key);
    if (!r) return;
    std::erase(g_running, r);
    setValue(this, r->animation->keyPath(), r->model);
    if (!r->finished) tellStop(r, false);
}

void CALayer::removeAllAnimations() {
    std::vector<std::string> keys;
    for (const auto& r : g_running) {
        if (r->owner == this) keys.push_back(r->key);
    }
    for (const std::string& k : keys) removeAnimationForKey(k);
}

CAAnimation* CALayer::animationForKey(const std::string& key) const {
    std::shared_ptr<Running> r = find(this, key);
    return r ? r->animation.get() : nullptr;
}

namespace uik::detail {
void dropLayerAnimations() { g_running.clear(); }
}  // namespace uik::detail

// CATransaction: groups changes; with no implicit animations there is nothing to defer.

namespace {
struct TransactionState {
    int depth = 0;
    bool disableActions = false;
    double duration = 0.25;
};
TransactionState g_transaction;  // main thread only
}  // namespace

void CATransaction::begin() { ++g_transaction.depth; }
void CATransaction::commit() {
    if (g_transaction.depth > 0 && --g_transaction.depth == 0) g_transaction = {};
}
bool CATransaction::disableActions() { return g_transaction.disableActions; }
void CATransaction::setDisableActions(bool d) { g_transaction.disableActions = d; }
double CATransaction::animationDuration() { return g_transaction.duration; }
void CATransaction::setAnimationDuration(double d) { g_transaction.duration = d; }
