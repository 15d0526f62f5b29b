// Pictures that reach the page from the other side or from a stored page: inflated within the
// whiteboard's picture cap, their size read from the encoded header and held to a limit
// before any pixel is decoded, and the background picture's four drawing modes. Decoding runs
// on any thread; drawing on the thread that owns the context.
#pragma once

#include <cstdint>
#include <span>

#include "Library/LibWhiteboard/WhiteboardGraphicsPackets.h"
#include "Platform/Graphics/Graphics.h"
#include "View/Whiteboard/CanvasGeometry.h"

namespace wbcanvas {

// A page picture (canvas file, foreground, stored page) is no larger than the largest page.
inline constexpr PageSize kPagePictureLimit{kMaxWidth, kMaxHeight};
// A background picture is fitted to the page when drawn; a camera photo fits within this.
inline constexpr PageSize kBackgroundPictureLimit{4096, 4096};

enum BackgroundMode : uint32_t { kModeCentre = 1, kModeTile, kModeStretch, kModeFitHeight };

// The encoded picture's pixels; nullptr when it does not decode or a side exceeds `limit`.
fnd::Ref<UIImage> DecodePicture(std::span<const uint8_t> encoded, PageSize limit);
// A stored wire picture: inflated (the codec's 16 MiB cap), then decoded as above.
fnd::Ref<UIImage> DecodeStoredPicture(const wb::WbPicture& picture, PageSize limit);

PageSize PictureSize(const UIImage* image);

// White over the page, then the picture by mode (any other mode leaves white).
void DrawBackground(CGContext* c, const UIImage* image, uint32_t mode, PageSize page);

}  // namespace wbcanvas
