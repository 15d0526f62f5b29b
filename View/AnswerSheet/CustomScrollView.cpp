#include "View/AnswerSheet/CustomScrollView.h"

void CustomScrollView::touchesBeganWithEvent(const UITouchList& touches, UIEvent* event) {
    UIScrollView::touchesBeganWithEvent(touches, event);
    report(touches, event, UITouchPhaseBegan);
}

void CustomScrollView::touchesMovedWithEvent(const UITouchList& touches, UIEvent* event) {
    UIScrollView::touchesMovedWithEvent(touches, event);
    report(touches, event, UITouchPhaseMoved);
}

void CustomScrollView::touchesEndedWithEvent(const UITouchList& touches, UIEvent* event) {
    UIScrollView::touchesEndedWithEvent(touches, event);
    report(touches, event, UITouchPhaseEnded);
}

void CustomScrollView::touchesCancelledWithEvent(const UITouchList& touches, UIEvent* event) {
    UIScrollView::touchesCancelledWithEvent(touches, event);
    report(touches, event, UITouchPhaseCancelled);
}

void CustomScrollView::report(const UITouchList& touches, UIEvent* event, UITouchPhase phase) {
    // Kept alive across the call: the delegate may let go of itself.
    const fnd::Ref<NSObject> delegate = m_customDelegate.lock();
    if (auto* listener = dynamic_cast<CustomScrollViewDelegate*>(delegate.get()))
        listener->scrollviewTouchesWithEventWithPhase(touches, event, phase);
}
