#include "Platform/UIKit/Input/UITouch.h"

#include "Platform/UIKit/Core/UIView.h"

CGPoint UITouch::locationInView(const UIView* view) const {
    return view ? view->convertPointFromView(m_point, nullptr) : m_point;
}

CGPoint UITouch::previousLocationInView(const UIView* view) const {
    return view ? view->convertPointFromView(m_previous, nullptr) : m_previous;
}

void UITouch::update(UITouchPhase phase, CGPoint windowPoint, NSTimeInterval timestamp) {
    m_previous = phase == UITouchPhaseBegan ? windowPoint : m_point;
    m_point = windowPoint;
    m_phase = phase;
    m_timestamp = timestamp;
}

void UITouch::setView(UIView* v) { m_view = fnd::Ref<UIView>(v); }

UITouchList UIEvent::touchesForView(const UIView* v) const {
    UITouchList out;
    for (const auto& t : m_touches) {
        if (t->view() == v) out.push_back(t);
    }
    return out;
}
