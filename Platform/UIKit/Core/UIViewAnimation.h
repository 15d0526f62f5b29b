// View animation types. Animations run in the immediate mode: the block's changes apply at once and
// the completion runs with finished = true as the next main-loop turn. (The timed mode, which
// interpolates the widgets on 60-Hz ticks, is not built yet; every caller gets the
// immediate behaviour.) Main thread only.
#pragma once

#include <functional>

enum UIViewAnimationOptions : unsigned {
    UIViewAnimationOptionCurveEaseInOut = 0,
    UIViewAnimationOptionCurveEaseIn = 1u << 16,
    UIViewAnimationOptionCurveEaseOut = 2u << 16,
    UIViewAnimationOptionCurveLinear = 3u << 16,
    UIViewAnimationOptionAllowUserInteraction = 1u << 1,
    UIViewAnimationOptionBeginFromCurrentState = 1u << 2,
    UIViewAnimationOptionTransitionCurlUp = 3u << 20,
    UIViewAnimationOptionTransitionCurlDown = 4u << 20,
    UIViewAnimationOptionTransitionFlipFromLeft = 1u << 20,
    UIViewAnimationOptionTransitionCrossDissolve = 5u << 20,
};

namespace uik {
using AnimationBlock = std::function<void()>;
using CompletionBlock = std::function<void(bool finished)>;
}  // namespace uik
// The animation entry points are UIView's class methods (UIView.h).
