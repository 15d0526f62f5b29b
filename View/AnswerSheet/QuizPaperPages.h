// Page images of a quiz paper: the first page reduced to at most 2048 pixels on its longer
// side, every other page redrawn at the first page's size, so all pages share one size. A file
// that cannot be read gives no first page and an empty page-sized image for the others.
#pragma once

#include <string>

#include "Platform/Foundation/Image.h"

namespace quizpaper {

inline constexpr CGFloat kLongestSide = 2048;

// The first page; `factor` is set to the reduction (1 when none, or when unreadable).
fnd::Ref<UIImage> loadInitBitmap(const std::string& path, CGFloat& factor);
fnd::Ref<UIImage> loadCurrentBitmap(const std::string& path, int width, int height);

}  // namespace quizpaper
