// The pointer of a desktop moving over a view with no button down (hover). A view that follows
// it derives from PointerHoverTarget too: the touch dispatcher offers each move to the view
// under the pointer, then up its superviews until one takes it. Main thread only.
#pragma once

#include "Platform/Foundation/Geometry.h"

namespace uik {

class PointerHoverTarget {
public:
    virtual ~PointerHoverTarget() = default;
    // The pointer is at `p`, in the view's coordinates; true when the view took it.
    virtual bool pointerHoveredAt(CGPoint p) = 0;
};

}  // namespace uik
