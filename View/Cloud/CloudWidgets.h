// Three small pieces the cloud screens share: NoNetworkView (the network-error placeholder
// placed over a list), NOCopyPasteTextField (a text field without copy, paste or select, for
// passwords) and QZNavigationController (the navigation controller of the box screens).
// Main thread only.
#pragma once

#include "Platform/UIKit/Controllers/UINavigationController.h"
#include "Platform/UIKit/Text/UITextField.h"

// Made with fnd::make, then initWithFrame, which builds it.
class NoNetworkView : public UIView {
public:
    UIView* initWithFrame(CGRect frame) override;
};

class NOCopyPasteTextField : public UITextField {
public:
    bool canPerformActionWithSender(const char* action, NSObject* sender) const override;
};

class QZNavigationController : public UINavigationController {};
