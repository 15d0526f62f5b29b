// UITouch and UIEvent: one finger's state and the set of touches of one dispatch. Made by
// the touch dispatcher; main thread only.
#pragma once

#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Object.h"

#include <vector>

class UIView;
class UIWindow;

enum UITouchPhase : int {
    UITouchPhaseBegan = 0,
    UITouchPhaseMoved = 1,
    UITouchPhaseStationary = 2,
    UITouchPhaseEnded = 3,
    UITouchPhaseCancelled = 4,
};

class UITouch : public NSObject {
public:
    CGPoint locationInView(const UIView* view) const;  // nullptr: window coordinates
    CGPoint previousLocationInView(const UIView* view) const;
    UITouchPhase phase() const { return m_phase; }
    NSUInteger tapCount() const { return m_tapCount; }
    NSTimeInterval timestamp() const { return m_timestamp; }
    UIView* view() const { return m_view.get(); }
    UIWindow* window() const { return m_window; }
    int touchId() const { return m_id; }

    // Set by the dispatcher.
    void update(UITouchPhase phase, CGPoint windowPoint, NSTimeInterval timestamp);
    void setView(UIView* v);
    void setWindow(UIWindow* w) { m_window = w; }
    void setTapCount(NSUInteger n) { m_tapCount = n; }
    void setTouchId(int id) { m_id = id; }

private:
    UITouchPhase m_phase = UITouchPhaseBegan;
    CGPoint m_point, m_previous;  // window coordinates
    NSTimeInterval m_timestamp = 0;
    NSUInteger m_tapCount = 1;
    fnd::Ref<UIView> m_view;  // kept alive while the finger is down, as the platform does
    UIWindow* m_window = nullptr;
    int m_id = 0;
};

using UITouchList = std::vector<fnd::Ref<UITouch>>;  // ordered by touch id

class UIEvent : public NSObject {
public:
    const UITouchList& allTouches() const { return m_touches; }
    UITouchList touchesForView(const UIView* v) const;
    NSTimeInterval timestamp() const { return m_timestamp; }
    void setTouches(UITouchList t, NSTimeInterval timestamp) {
        m_touches = std::move(t);
        m_timestamp = timestamp;
    }

private:
    UITouchList m_touches;
    NSTimeInterval m_timestamp = 0;
};
