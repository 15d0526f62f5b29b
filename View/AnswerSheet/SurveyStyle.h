// Pictures of the survey screen that stretch to their views.
#pragma once

#include "Platform/Foundation/Image.h"

namespace survey_style {

// The named picture, stretched between caps of `cap` on every side; none when it is missing.
inline fnd::Ref<UIImage> stretchedImage(const char* name, CGFloat cap) {
    fnd::Ref<UIImage> image = UIImage::imageNamed(name);
    if (!image) return nullptr;
    return image->resizableImageWithCapInsets(UIEdgeInsetsMake(cap, cap, cap, cap));
}

}  // namespace survey_style
