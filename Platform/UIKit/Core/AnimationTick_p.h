// The presentation clock shared by view and layer animations: 60-Hz ticks on the main queue,
// timed by the main loop's clock (the virtual clock in tests). Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Dispatch.h"

namespace uik::detail {

// Presentation ticks, as the display's refresh.
constexpr double kAnimationTick = 1.0 / 60;

inline double animationNow() { return fnd::nanosToSeconds(fnd::MainLoop::clock().monoNow()); }

// Schedules fn on the next tick and keeps `pending` true until it runs; a tick the main loop
// drops unrun (a test resetting the loop) clears `pending`, so ticking can start again.
inline void scheduleAnimationTick(bool& pending, std::function<void()> fn) {
    struct Pending {
        bool* flag;
        bool ran = false;
        ~Pending() {
            if (!ran) *flag = false;
        }
    };
    pending = true;
    auto p = std::make_shared<Pending>(Pending{&pending});
    DispatchQueue::main().asyncAfter(kAnimationTick, [p, fn = std::move(fn)] {
        p->ran = true;
        *p->flag = false;
        fn();
    });
}

}  // namespace uik::detail
