#include "Platform/UIKit/Core/UIWindow.h"

#include "Platform/UIKit/Core/DisplayCycle_p.h"
#include "Platform/UIKit/Core/ViewWidget_p.h"

namespace {
UIWindow* g_keyWindow = nullptr;  // main thread only; cleared when it dies
}

UIWindow::~UIWindow() {
    uik::detail::unregisterWindow(this);
    if (g_keyWindow == this) g_keyWindow = nullptr;
}

UIView* UIWindow::initWithFrame(CGRect frame) {
    uik::detail::registerWindow(this);
    uik::detail::ViewAccess::widget(this)->acceptMouse();
    UIView::initWithFrame(frame);
    return this;
}

void UIWindow::setFrame(CGRect frame) {
    UIView::setFrame(frame);
    uik::detail::ViewAccess::widget(this)->move(static_cast<int>(frame.origin.x),
                                                static_cast<int>(frame.origin.y));
}

void UIWindow::makeKeyAndVisible() {
    g_keyWindow = this;
    setHidden(false);
}

bool UIWindow::isKeyWindow() const { return g_keyWindow == this; }

UIWindow* UIWindow::keyWindow() { return g_keyWindow; }
