// The side panels of the list pages slide in and out from the right edge.
#pragma once

#include <functional>
#include <utility>

#include "Platform/UIKit/UIKit.h"

namespace thumb {
// Moves panel horizontally to x; done runs once the slide has ended. The panel stays held
// until then.
inline void slidePanelTo(UIView* panel, CGFloat x, double seconds,
                         std::function<void()> done = nullptr) {
    fnd::Ref<UIView> moving(panel);
    UIView::animateWithDurationAnimationsCompletion(
        seconds,
        [moving, x] {
            CGRect f = moving->frame();
            f.origin.x = x;
            moving->setFrame(f);
        },
        [done = std::move(done)](bool) {
            if (done) done();
        });
}
}  // namespace thumb
