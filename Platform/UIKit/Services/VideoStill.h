// The first picture of a movie file, decoded with libavcodec: the photo library shows a video
// as this still (the album tiles, the upload preview, the player's poster). Any thread.
#pragma once

#include <string>

#include "Platform/Foundation/Image.h"

namespace uik {

// nullptr when the file holds no decodable video picture within the first packets.
fnd::Ref<UIImage> videoFirstFrame(const std::string& path);

}  // namespace uik
