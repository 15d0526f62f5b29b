// UIApplicationMain: the start-up of a windowed run. Makes the QApplication, initialises
// Graphics, runs Foundation's main loop under Qt's, creates UIApplication and the delegate,
// calls did-finish-launching, reports the application active, then runs Qt's loop until quit.
// Window activation and minimising become the application-state notifications. On X, a
// top-level window destroyed by another client closes, and a lost connection calls the
// display-lost handler, terminates the application and ends the process with status 1
// (DisplayWatch_p.h).
// Main thread.
#pragma once

#include "Platform/UIKit/App/UIApplication.h"

#include <functional>

namespace uik {
// Makes the delegate (an NSObject implementing UIApplicationDelegate) once the application
// object exists.
using ApplicationDelegateFactory = std::function<fnd::Ref<NSObject>()>;
}  // namespace uik

namespace uik {
// Before UIApplicationMain: what the application says when its display's connection is lost.
void setDisplayLostHandler(std::function<void()> onLost);
}  // namespace uik

int UIApplicationMain(int argc, char** argv, uik::ApplicationDelegateFactory delegateFactory);
