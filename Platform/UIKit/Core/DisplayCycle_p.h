// The display cycle: views that asked for layout are laid out by one main-queue task per
// turn, window by window, top-down. Main thread only.
#pragma once

class UIView;
class UIWindow;

namespace uik::detail {

void scheduleLayoutPass();
// Lays out every flagged view of the window's tree, repeating while layout asks for more
// (at most 8 passes, then diag "layout loop").
void runLayoutPass(UIWindow* window);
void registerWindow(UIWindow* w);
void unregisterWindow(UIWindow* w);

}  // namespace uik::detail
