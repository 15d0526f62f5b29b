// The notice the cloud grids show over an empty list: the picture a little above the middle
// and the "listIsEmpty" text in light grey under it, on white. The owner adds it over its
// grid and pins it there. Main thread only.
#pragma once

#include "Platform/UIKit/Controls/UIImageView.h"

namespace cloud_ui_parts {

// `picture`: what the list would hold.
fnd::Ref<UIView> makeListEmptyNotice(fnd::Ref<UIImage> picture);

}  // namespace cloud_ui_parts
