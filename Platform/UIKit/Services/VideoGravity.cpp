#include "Platform/UIKit/Services/VideoGravity.h"

#include <algorithm>

namespace uik {

CGRect videoGravityRect(const std::string& gravity, CGSize picture, CGRect bounds) {
    if (gravity == AVLayerVideoGravityResize || picture.width <= 0 || picture.height <= 0) {
        return bounds;
    }
    const CGFloat sx = bounds.size.width / picture.width, sy = bounds.size.height / picture.height;
    const CGFloat s =
        gravity == AVLayerVideoGravityResizeAspectFill ? std::max(sx, sy) : std::min(sx, sy);
    CGRect dest;
    dest.size = {picture.width * s, picture.height * s};
    dest.origin = {bounds.origin.x + (bounds.size.width - dest.size.width) / 2,
                   bounds.origin.y + (bounds.size.height - dest.size.height) / 2};
    return dest;
}

}  // namespace uik
