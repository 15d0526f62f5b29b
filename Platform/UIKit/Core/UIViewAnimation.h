// View animation types and modes. Immediate (the test default): the block's changes apply at
// once and the completion runs with finished = true as the next main-loop turn. Timed (the
// product): the block's changes still set the model at once (frame() answers the end value),
// while the widgets (the presentation) move from where they were drawn to the model along the
// curve on 60-Hz main-queue ticks of the clock; the completion runs after delay + duration.
// Frame, centre, bounds, transform and alpha are animated; other properties change at once.
// Main thread only.
#pragma once

#include "Platform/Foundation/Geometry.h"

#include <functional>

class UIView;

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

enum class AnimationMode { Immediate, Timed };
void setAnimationMode(AnimationMode mode);
AnimationMode animationMode();

// Where the view is drawn now: mid-animation the interpolated values at the clock's time,
// otherwise the model's.
CGRect presentationFrame(const UIView* view);
CGFloat presentationAlpha(const UIView* view);
bool isAnimating(const UIView* view);
// The view a tap at `point` (in `root`) reaches once every running animation has ended: a view
// on its way in counts where it is going and takes the tap it will take.
UIView* hitTestAsLaidOut(UIView* root, CGPoint point);
// The eased progress (0..1) of a curve option at linear time t (0..1).
double animationCurveProgress(unsigned options, double t);
}  // namespace uik

namespace uik::detail {
// UIView's animatable setters call this before they change anything, so that an animation
// block in progress can record where the view starts from.
void willChangeAnimatable(UIView* view);
// True while the view runs an animation that does not allow user interaction.
bool refusesTouchesWhileAnimating(const UIView* view);
// Test fixtures: forget every running view and layer animation without completing it.
void dropAllAnimations();
}  // namespace uik::detail
