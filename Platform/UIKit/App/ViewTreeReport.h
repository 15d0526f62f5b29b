// A report of what the windows show, for the real-window checks: with CLASSROOM_VIEW_TREE set
// to a path, the answer to a settle question (SettleReports_p.h) first looks for "<path>.ask";
// when it is there, every shown view of every window is written to <path> (through a temporary
// file, renamed) and the ask removed. So a report asked before a settle question shows the
// program settled, and is there with the answer. Without the variable nothing is written. Main
// thread only.
//
// One line per window, "window <width> <height>", then one per shown view, tab-separated:
// depth, class, frame in the window (x y w h), the part left by its clipping ancestors
// (x y w h, empty when none is left), flags (C a control, E enabled, K a text view one types
// into, T it and its ancestors take touches, S a scroll view whose content runs past its foot;
// at the middle of that part in the window: R inside every ancestor, where their hit tests
// look, H the window's hit test gives the touch to the view, nothing in front of it),
// accessibility identifier, the name of its image (a button's or an image view's), title or text
// (a text field's as it shows it: bullets for a secure one).
#pragma once

#include <string>

class UIWindow;

namespace uik {

inline constexpr const char* kViewTreeVariable = "CLASSROOM_VIEW_TREE";

// Writes the report now when one is asked.
void answerViewTreeAsk();
// The report of one window, as written.
std::string viewTreeReport(UIWindow* window);

}  // namespace uik
