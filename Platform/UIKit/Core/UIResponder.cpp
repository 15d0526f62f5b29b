#include "Platform/UIKit/Core/UIResponder.h"

#include "Platform/Foundation/Error.h"

namespace {
fnd::Weak<UIResponder> g_firstResponder;  // main thread only
bool g_forcingResign = false;             // main thread only
}  // namespace

bool UIResponder::isForcingResign() { return g_forcingResign; }

namespace uik::detail {
void setForcingResign(bool f) { g_forcingResign = f; }
}  // namespace uik::detail

UIResponder* UIResponder::currentFirstResponder() { return g_firstResponder.lock().get(); }

bool UIResponder::isFirstResponder() const { return currentFirstResponder() == this; }

bool UIResponder::becomeFirstResponder() {
    FND_ASSERT_MAIN();
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    if (UIResponder* current = currentFirstResponder();
        current && !current->resignFirstResponder()) {
        return false;
    }
    g_firstResponder = fnd::Weak<UIResponder>(this);
    return true;
}

bool UIResponder::resignFirstResponder() {
    FND_ASSERT_MAIN();
    if (isFirstResponder()) g_firstResponder = fnd::Weak<UIResponder>();
    return true;
}

bool UIResponder::canPerformActionWithSender(const char* action, NSObject* sender) const {
    const UIResponder* next = nextResponder();
    return next ? next->canPerformActionWithSender(action, sender) : false;
}

void UIResponder::touchesBeganWithEvent(const UITouchList& t, UIEvent* e) {
    if (UIResponder* n = nextResponder()) n->touchesBeganWithEvent(t, e);
}
void UIResponder::touchesMovedWithEvent(const UITouchList& t, UIEvent* e) {
    if (UIResponder* n = nextResponder()) n->touchesMovedWithEvent(t, e);
}
void UIResponder::touchesEndedWithEvent(const UITouchList& t, UIEvent* e) {
    if (UIResponder* n = nextResponder()) n->touchesEndedWithEvent(t, e);
}
void UIResponder::touchesCancelledWithEvent(const UITouchList& t, UIEvent* e) {
    if (UIResponder* n = nextResponder()) n->touchesCancelledWithEvent(t, e);
}
