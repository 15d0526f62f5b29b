// UIWindow: a fixed-size top-level widget holding a view tree. Registered with the display
// cycle while it lives. Main thread only.
#pragma once

#include "Platform/UIKit/Core/UIView.h"

// Posted (object: the window) after a layout pass of the display cycle laid out some of the
// window's views: what a passive overlay may now lie over has changed.
extern const char* const UIWindowDidLayoutNotification;

class UIWindow : public UIView {
public:
    ~UIWindow() override;
    UIView* initWithFrame(CGRect frame) override;
    void makeKeyAndVisible();
    bool isKeyWindow() const;
    static UIWindow* keyWindow();
    void setFrame(CGRect frame) override;
};
