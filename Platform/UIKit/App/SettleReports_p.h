// Settle reports on X displays, for a client that drives the application as a person would
// (the real-window tests' window driver): after its input the client sends one of our windows a
// "_UIKIT_SETTLE" client message carrying a number; once every event before it was handled,
// no main-loop work is waiting or due within two animation ticks (layout passes, animations,
// scrolling and delayed steps all run there), the windows are shown and what changed is
// painted, the application sets that window's "_UIKIT_SETTLED" property to the number. One
// client's requests keep their order at the X server, so its input came before the message,
// and the property comes after the pictures painted. Main thread only.
#pragma once

namespace uik::detail {

// Installed for the rest of the run by UIApplicationMain; nothing on a platform without X.
void installSettleReports();

}  // namespace uik::detail
