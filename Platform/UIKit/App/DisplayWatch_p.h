// The X display of a windowed run, watched for what ends the window without the application
// hearing of it:
// - a top-level window another client destroyed (a close that kills the window itself) is
//   closed as its close button closes it;
// - the connection lost (the X server ended with the desktop session, the client killed): the
//   toolkit ends the process at once after its warning, so there `onLost` runs first, then the
//   application terminates (will-terminate, its clean stop), and the process ends with status 1.
// Nothing on a platform without X. Main thread only.
#pragma once

#include <functional>

namespace uik::detail {

// Installed for the rest of the run by UIApplicationMain.
void installDisplayWatch(std::function<void()> onLost);

}  // namespace uik::detail
