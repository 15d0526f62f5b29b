// UIResponder: the responder chain and the touch entry points. Views and (later) controllers
// derive from it. Main thread only.
#pragma once

#include "Platform/Foundation/Object.h"
#include "Platform/UIKit/Input/UITouch.h"

class UIResponder : public NSObject {
public:
    virtual UIResponder* nextResponder() const { return nullptr; }
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    virtual bool canPerformActionWithSender(const char* action, NSObject* sender) const;
    // The escape gesture (the Escape key): a responder that can leave its screen does so and
    // answers true; the default passes it on.
    virtual bool accessibilityPerformEscape() { return false; }

    // The defaults hand the touches on to nextResponder(), as the platform does.
    virtual void touchesBeganWithEvent(const UITouchList& touches, UIEvent* event);
    virtual void touchesMovedWithEvent(const UITouchList& touches, UIEvent* event);
    virtual void touchesEndedWithEvent(const UITouchList& touches, UIEvent* event);
    virtual void touchesCancelledWithEvent(const UITouchList& touches, UIEvent* event);

    static UIResponder* currentFirstResponder();
    // True while endEditing(true) resigns the first responder: delegates are not asked.
    static bool isForcingResign();
};
