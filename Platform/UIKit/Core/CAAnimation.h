// Layer animations: CABasicAnimation runs a key path ("strokeEnd", "strokeStart", "opacity",
// "position", "transform.scale", "lineWidth", "cornerRadius", "borderWidth") of a layer from
// one value to another, linearly, on the same clock and modes as view animations. Immediate
// mode: the delegate hears the start at once and the stop (finished) as the next turn. Timed
// mode: the layer draws the interpolated value on 60-Hz ticks. When it ends, the layer shows
// its model value again, unless the animation is kept (fillMode forwards and not
// removedOnCompletion), which leaves toValue showing. CATransaction only groups changes
// (there are no implicit animations). Main thread only.
#pragma once

#include "Platform/Foundation/Value.h"

#include <string>

class CAAnimation;

extern const char* const kCAFillModeForwards;
extern const char* const kCAFillModeBackwards;
extern const char* const kCAFillModeBoth;
extern const char* const kCAFillModeRemoved;

// All optional; the defaults do nothing.
class CAAnimationDelegate {
public:
    virtual ~CAAnimationDelegate() = default;
    virtual void animationDidStart(CAAnimation*) {}
    virtual void animationDidStopFinished(CAAnimation*, bool) {}
};

class CAAnimation : public NSObject {
public:
    double duration() const { return m_duration; }
    void setDuration(double d) { m_duration = d; }
    bool isRemovedOnCompletion() const { return m_removedOnCompletion; }
    void setRemovedOnCompletion(bool r) { m_removedOnCompletion = r; }
    const std::string& fillMode() const { return m_fillMode; }
    void setFillMode(const std::string& m) { m_fillMode = m; }
    // Held weakly (the platform holds it strongly; a weak hold cannot form a cycle).
    template <class T>
    void setDelegate(T* d) {
        m_delegate = fnd::WeakProtocol<CAAnimationDelegate>(d);
    }
    CAAnimationDelegate* delegate() const { return m_delegate.get(); }
    fnd::Ref<NSObject> delegateObject() const { return m_delegate.lockObject(); }

private:
    double m_duration = 0.25;
    bool m_removedOnCompletion = true;
    std::string m_fillMode = kCAFillModeRemoved;
    fnd::WeakProtocol<CAAnimationDelegate> m_delegate;
};

class CABasicAnimation : public CAAnimation {
public:
    static fnd::Ref<CABasicAnimation> animationWithKeyPath(const std::string& keyPath);
    const std::string& keyPath() const { return m_keyPath; }
    // Null: the layer's value when the animation is added (from) or its model value (to).
    const fnd::Value& fromValue() const { return m_from; }
    void setFromValue(fnd::Value v) { m_from = std::move(v); }
    const fnd::Value& toValue() const { return m_to; }
    void setToValue(fnd::Value v) { m_to = std::move(v); }

private:
    std::string m_keyPath;
    fnd::Value m_from, m_to;
};

class CATransaction {
public:
    static void begin();
    static void commit();
    static bool disableActions();
    static void setDisableActions(bool d);
    static double animationDuration();
    static void setAnimationDuration(double d);
};
