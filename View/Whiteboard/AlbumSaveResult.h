// The toast that ends a save of a board picture to the photo album, for the canvas and the
// student frame alike.
#pragma once

#include "Platform/Foundation/Error.h"

namespace wbcanvas {

// Shows `failure`'s recovery suggestion, or the saved text when there is no failure.
void ShowAlbumSaveResult(const NSError* failure);

}  // namespace wbcanvas
