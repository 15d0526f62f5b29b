// A window on a desktop (ours; the platform's windows were the screen). The desktop may resize
// a window: it then takes the new size, the main screen with it, and what it shows
// autoresizes and lays out again as on a size change. Main thread only.
#pragma once

#include "Platform/UIKit/Core/UIWindow.h"

namespace uik {
// The smallest size the desktop may give the window.
void setWindowMinimumSize(UIWindow* window, CGSize size);
}  // namespace uik
