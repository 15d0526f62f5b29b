// The Graphics layer: drawing over Qt's painter and images, fonts and text layout.
// gfx::initialize() must run once (on the thread that made the QGuiApplication) before any
// font metric, text drawing or image decoding.
#pragma once

#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Gradient.h"
#include "Platform/Graphics/ImageIO.h"
#include "Platform/Graphics/Layer.h"
#include "Platform/Graphics/Path.h"
#include "Platform/Graphics/Text.h"

namespace gfx {

// Registers the DejaVu fonts, installs the image decoder and checks the byte order. Needs a
// QGuiApplication. Returns false (with a diag error) when a font family is missing or the
// machine is big-endian. Later calls return the first answer.
bool initialize();

// The shapes' union: joining with the zero rectangle leaves the other unchanged.
CGRect unionIgnoringZero(CGRect a, CGRect b);

}  // namespace gfx
