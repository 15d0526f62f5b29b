// Where a video picture goes inside a layer's bounds, by the layer's video gravity.
#pragma once

#include <string>

#include "Platform/Foundation/Geometry.h"

inline constexpr const char* AVLayerVideoGravityResizeAspect = "AVLayerVideoGravityResizeAspect";
inline constexpr const char* AVLayerVideoGravityResizeAspectFill =
    "AVLayerVideoGravityResizeAspectFill";
inline constexpr const char* AVLayerVideoGravityResize = "AVLayerVideoGravityResize";

namespace uik {

// Aspect: the whole picture, centred; aspect fill: the bounds covered, centred; resize: the
// bounds. A picture without size fills the bounds.
CGRect videoGravityRect(const std::string& gravity, CGSize picture, CGRect bounds);

}  // namespace uik
