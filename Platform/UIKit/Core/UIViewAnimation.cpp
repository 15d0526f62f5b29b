#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Error.h"
#include "Platform/UIKit/Core/UIView.h"

namespace {
bool g_enabled = true;  // main thread only
}  // namespace

void UIView::animateWithDurationDelayOptionsAnimationsCompletion(double, double, unsigned,
                                                                 uik::AnimationBlock animations,
                                                                 uik::CompletionBlock completion) {
    FND_ASSERT_MAIN();
    if (animations) animations();
    if (completion)
        DispatchQueue::main().async([completion = std::move(completion)] { completion(true); });
}

void UIView::animateWithDurationAnimations(double duration, uik::AnimationBlock animations) {
    animateWithDurationDelayOptionsAnimationsCompletion(duration, 0, 0, std::move(animations), {});
}

void UIView::animateWithDurationAnimationsCompletion(double duration,
                                                     uik::AnimationBlock animations,
                                                     uik::CompletionBlock completion) {
    animateWithDurationDelayOptionsAnimationsCompletion(duration, 0, 0, std::move(animations),
                                                        std::move(completion));
}

void UIView::performWithoutAnimation(uik::AnimationBlock actions) {
    const bool was = g_enabled;
    g_enabled = false;
    if (actions) actions();
    g_enabled = was;
}

void UIView::setAnimationsEnabled(bool enabled) { g_enabled = enabled; }
bool UIView::areAnimationsEnabled() { return g_enabled; }
