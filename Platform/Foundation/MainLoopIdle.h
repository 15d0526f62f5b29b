// Whether the main loop has work at hand: for a program that reports to a test's window driver
// that it has settled (UIKit's settle reports).
#pragma once

namespace fnd {

// Any thread: no block waits to run on the main loop and no timer of it is due within `seconds`
// (on the loop's clock), so nothing scheduled changes what the program shows that soon.
bool mainLoopIdleFor(double seconds);

}  // namespace fnd
