#include "Platform/UIKit/Core/UIWindow.h"

#include <algorithm>

#include "Platform/UIKit/Core/DisplayCycle_p.h"
#include "Platform/UIKit/Core/UIScreen.h"
#include "Platform/UIKit/Core/ViewWidget_p.h"
#include "Platform/UIKit/Core/WindowSize.h"

namespace {
UIWindow* g_keyWindow = nullptr;  // main thread only; cleared when it dies

// The size the window's widget takes. Taking any other one, the widget's clamped resize would
// come back as a nested resize in the middle of autoresizing from the old size.
CGSize withinWidgetLimits(UIWindow* window, CGSize size) {
    const QWidget* w = uik::detail::ViewAccess::widget(window);
    return {std::clamp<CGFloat>(size.width, w->minimumWidth(), w->maximumWidth()),
            std::clamp<CGFloat>(size.height, w->minimumHeight(), w->maximumHeight())};
}
}  // namespace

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
    frame = CGRectStandardize(frame);
    frame.size = withinWidgetLimits(this, frame.size);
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

void uik::setWindowMinimumSize(UIWindow* window, CGSize size) {
    uik::detail::ViewAccess::widget(window)->setMinimumSize(static_cast<int>(size.width),
                                                            static_cast<int>(size.height));
}

// The window is the screen: the screen takes the window's new size, and the window's subviews
// autoresize and lay out as on a size change.
void uik::detail::windowWidgetResized(UIWindow* window, CGSize asked) {
    const CGSize size = withinWidgetLimits(window, asked);
    const CGRect f = window->frame();
    if (f.size != size) {
        UIScreen::mainScreen()->setSize(size);
        window->UIView::setFrame({f.origin, size});  // the widget takes the size with it
    } else if (asked != size) {
        // A desktop without a window manager set a size beyond the limits while the window
        // already sits at the clamped one: the widget goes back to it.
        uik::detail::ViewAccess::widget(window)->resize(static_cast<int>(size.width),
                                                        static_cast<int>(size.height));
    }
}
