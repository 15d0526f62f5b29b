// Gesture recognisers: each watches the touches of its view (and the view's subviews)
// before the view does, and reports through its targets. Continuous ones (pan, pinch, long
// press) call their actions at every state change; discrete ones (tap, swipe) once, in
// state Ended. Timing reads the main loop's clock. Owned by their view; main thread only.
#pragma once

#include "Platform/UIKit/Input/UITouch.h"

#include <deque>
#include <functional>
#include <optional>
#include <vector>

enum UIGestureRecognizerState : int {
    UIGestureRecognizerStatePossible = 0,
    UIGestureRecognizerStateBegan = 1,
    UIGestureRecognizerStateChanged = 2,
    UIGestureRecognizerStateEnded = 3,
    UIGestureRecognizerStateCancelled = 4,
    UIGestureRecognizerStateFailed = 5,
    UIGestureRecognizerStateRecognized = UIGestureRecognizerStateEnded,
};

class UIGestureRecognizer;

// All optional: nullopt means "does not respond" (the platform's default answer applies).
class UIGestureRecognizerDelegate {
public:
    virtual ~UIGestureRecognizerDelegate() = default;
    // Asked as the recogniser leaves Possible to begin or recognise; NO makes it fail.
    virtual std::optional<bool> gestureRecognizerShouldBegin(UIGestureRecognizer*) {
        return std::nullopt;
    }
    // Asked once per new touch; NO keeps that touch from the recogniser.
    virtual std::optional<bool> gestureRecognizerShouldReceiveTouch(UIGestureRecognizer*,
                                                                    UITouch*) {
        return std::nullopt;
    }
    // YES on either side lets both recognise from the same touches.
    virtual std::optional<bool> gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(
        UIGestureRecognizer*, UIGestureRecognizer*) {
        return std::nullopt;
    }
};

class UIGestureRecognizer : public NSObject {
public:
    template <class T>
    UIGestureRecognizer* initWithTargetAction(T* target, void (T::*action)(UIGestureRecognizer*)) {
        addTargetAction(target, action);
        return this;
    }
    template <class T>
    void addTargetAction(T* target, void (T::*action)(UIGestureRecognizer*)) {
        m_targets.push_back(
            {fnd::Weak<NSObject>(target), true,
             [action](NSObject* t, UIGestureRecognizer* g) { (static_cast<T*>(t)->*action)(g); }});
    }
    void addAction(std::function<void(UIGestureRecognizer*)> block);
    void removeAllTargets() { m_targets.clear(); }

    UIGestureRecognizerState state() const { return m_state; }
    UIView* view() const { return m_view; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool e);
    bool cancelsTouchesInView() const { return m_cancelsTouchesInView; }
    void setCancelsTouchesInView(bool c) { m_cancelsTouchesInView = c; }
    bool delaysTouchesEnded() const { return m_delaysTouchesEnded; }
    void setDelaysTouchesEnded(bool d) { m_delaysTouchesEnded = d; }
    // This one recognises only once `other` has failed (a single tap waiting on a double).
    void requireGestureRecognizerToFail(UIGestureRecognizer* other);
    template <class T>
    void setDelegate(T* d) {
        m_delegate = fnd::WeakProtocol<UIGestureRecognizerDelegate>(d);
    }
    UIGestureRecognizerDelegate* delegate() const { return m_delegate.get(); }
    // The delegate's answers, with the platform's defaults (YES, YES, NO).
    bool shouldReceiveTouch(UITouch* touch);
    bool canRecognizeSimultaneouslyWith(UIGestureRecognizer* other);

    // The centroid of the touches being watched; once they all lifted, where they lifted (a
    // tap's place).
    CGPoint locationInView(const UIView* v) const;
    CGPoint locationOfTouchInView(size_t index, const UIView* v) const;
    size_t numberOfTouches() const { return m_touches.size(); }

    // Fed by the dispatcher.
    virtual void touchesBegan(const UITouchList& touches);
    virtual void touchesMoved(const UITouchList& touches);
    virtual void touchesEnded(const UITouchList& touches);
    virtual void touchesCancelled(const UITouchList& touches);
    virtual void reset();
    virtual bool isContinuous() const { return false; }
    // Another recogniser of the same touches recognised first.
    void failForOtherRecognition();

    void attach(UIView* v) { m_view = v; }

protected:
    void setState(UIGestureRecognizerState s);
    static double now();
    // Runs `fn` after `seconds` on the main loop unless the recogniser was reset meanwhile.
    void after(double seconds, std::function<void()> fn);
    const UITouchList& touches() const { return m_touches; }

private:
    struct Target {
        fnd::Weak<NSObject> target;
        bool hasTarget;
        std::function<void(NSObject*, UIGestureRecognizer*)> call;
    };
    void sendActions();
    void otherFailed();

    bool shouldBegin();

    std::vector<Target> m_targets;
    fnd::WeakProtocol<UIGestureRecognizerDelegate> m_delegate;
    UIGestureRecognizerState m_state = UIGestureRecognizerStatePossible;
    UIView* m_view = nullptr;  // our view owns us
    bool m_enabled = true, m_cancelsTouchesInView = true, m_delaysTouchesEnded = true;
    bool m_pendingRecognition = false;
    fnd::Weak<UIGestureRecognizer> m_required;
    std::vector<fnd::Weak<UIGestureRecognizer>> m_waiters;
    UITouchList m_touches;
    CGPoint m_lifted{};         // the centroid as the last touches left, in window coordinates
    unsigned m_generation = 0;  // bumped by reset(); stale timers check it
};

class UITapGestureRecognizer : public UIGestureRecognizer {
public:
    NSUInteger numberOfTapsRequired() const { return m_tapsRequired; }
    void setNumberOfTapsRequired(NSUInteger n) { m_tapsRequired = std::max<NSUInteger>(n, 1); }
    NSUInteger numberOfTouchesRequired() const { return m_touchesRequired; }
    void setNumberOfTouchesRequired(NSUInteger n) {
        m_touchesRequired = std::max<NSUInteger>(n, 1);
    }
    void touchesBegan(const UITouchList& touches) override;
    void touchesMoved(const UITouchList& touches) override;
    void touchesEnded(const UITouchList& touches) override;
    void reset() override;

private:
    NSUInteger m_tapsRequired = 1, m_touchesRequired = 1, m_taps = 0;
    CGPoint m_down;
};

class UILongPressGestureRecognizer : public UIGestureRecognizer {
public:
    double minimumPressDuration() const { return m_duration; }
    void setMinimumPressDuration(double d) { m_duration = d; }
    CGFloat allowableMovement() const { return m_allowable; }
    void setAllowableMovement(CGFloat m) { m_allowable = m; }
    bool isContinuous() const override { return true; }
    void touchesBegan(const UITouchList& touches) override;
    void touchesMoved(const UITouchList& touches) override;
    void touchesEnded(const UITouchList& touches) override;

private:
    double m_duration = 0.5;
    CGFloat m_allowable = 10;
    CGPoint m_down;
};

class UIPanGestureRecognizer : public UIGestureRecognizer {
public:
    CGPoint translationInView(const UIView* v) const;
    void setTranslationInView(CGPoint t, const UIView* v);
    CGPoint velocityInView(const UIView* v) const;  // points per second over the last 100 ms
    bool isContinuous() const override { return true; }
    void touchesBegan(const UITouchList& touches) override;
    void touchesMoved(const UITouchList& touches) override;
    void touchesEnded(const UITouchList& touches) override;
    void reset() override;

private:
    CGPoint m_start;  // window coordinates; moved by setTranslationInView
    std::deque<std::pair<double, CGPoint>> m_samples;
};

class UIPinchGestureRecognizer : public UIGestureRecognizer {
public:
    CGFloat scale() const { return m_scale; }
    void setScale(CGFloat s) { m_scale = s; }
    CGFloat velocity() const { return m_velocity; }
    bool isContinuous() const override { return true; }
    void touchesBegan(const UITouchList& touches) override;
    void touchesMoved(const UITouchList& touches) override;
    void touchesEnded(const UITouchList& touches) override;
    void reset() override;

private:
    CGFloat distance() const;
    CGFloat m_startDistance = 0, m_scale = 1, m_velocity = 0;
    double m_lastTime = 0;
};

enum UISwipeGestureRecognizerDirection : unsigned {
    UISwipeGestureRecognizerDirectionRight = 1,
    UISwipeGestureRecognizerDirectionLeft = 2,
    UISwipeGestureRecognizerDirectionUp = 4,
    UISwipeGestureRecognizerDirectionDown = 8,
};

class UISwipeGestureRecognizer : public UIGestureRecognizer {
public:
    unsigned direction() const { return m_direction; }
    void setDirection(unsigned d) { m_direction = d; }
    void touchesBegan(const UITouchList& touches) override;
    void touchesMoved(const UITouchList& touches) override;
    void touchesEnded(const UITouchList& touches) override;

private:
    unsigned m_direction = UISwipeGestureRecognizerDirectionRight;
    CGPoint m_down;
    double m_downTime = 0;
};
