// A local notification with the text, a second from now with the default sound; its badge is
// its own (0) plus one, so the icon shows 1 however many arrive. Main thread only.
#pragma once

#include <string>

namespace oc {

void scheduleLocalNotice(const std::string& text);

}  // namespace oc
