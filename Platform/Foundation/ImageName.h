// The name a bundle lookup (UIImage::imageNamed) found an image by, for reports of what a
// window shows.
#pragma once

#include <string>

class UIImage;

namespace fnd {

// Empty for an image no bundle lookup returned.
std::string bundleNameOfImage(const UIImage* image);

}  // namespace fnd
