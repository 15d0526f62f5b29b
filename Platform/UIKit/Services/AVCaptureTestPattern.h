// The synthetic camera's picture: colour bars, a block that moves with the frame number and the
// frame number itself as a row of binary squares, so tests and people can tell frames apart.
// Pure function; any thread.
#pragma once

#include <cstdint>

#include "Platform/Foundation/Image.h"

namespace uik {

inline constexpr size_t kCameraFrameWidth = 640;
inline constexpr size_t kCameraFrameHeight = 480;

fnd::Ref<CGImage> makeCameraTestFrame(uint64_t frameNumber);

}  // namespace uik
