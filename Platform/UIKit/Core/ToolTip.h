// A view's tool tip on a desktop (ours; the platform's views had none): the text a pointer
// resting over the view shows, for controls that show only a picture. Main thread only.
#pragma once

#include <string>

#include "Platform/UIKit/Core/UIView.h"

namespace uik {
// Empty takes the tip away.
void setToolTip(UIView* view, const std::string& text);
std::string toolTip(const UIView* view);
}  // namespace uik
