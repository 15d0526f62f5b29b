// A report of what the windows show, for the real-window checks: with CLASSROOM_VIEW_TREE set
// to a path, the application looks for "<path>.ask" five times a second; when it finds it, it
// writes every shown view of every window to <path> (through a temporary file, renamed) and
// removes the ask. Without the variable nothing runs. Main thread only.
//
// One line per window, "window <width> <height>", then one per shown view, tab-separated:
// depth, class, frame in the window (x y w h), the part left by its clipping ancestors
// (x y w h, empty when none is left), flags (C a control, E enabled, T it and its ancestors
// take touches; at the middle of that part in the window: R inside every ancestor, where their
// hit tests look, H the window's hit test gives the touch to the view, nothing in front of it),
// accessibility identifier, the name of its image (a button's or an image view's), title or text.
#pragma once

#include <string>

class UIWindow;

namespace uik {

inline constexpr const char* kViewTreeVariable = "CLASSROOM_VIEW_TREE";

// Starts answering asks when the variable names a path.
void startViewTreeReport();
// The report of one window, as written.
std::string viewTreeReport(UIWindow* window);

}  // namespace uik
