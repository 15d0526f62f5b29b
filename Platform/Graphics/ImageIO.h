// Image codecs (PNG and JPEG through Qt's readers and writers) and UIImage drawing: the
// orientation is applied and resizable images are drawn as nine slices. Encoding and
// scaling run on any thread; drawing goes to the calling thread's current context.
#pragma once

#include "Platform/Foundation/Image.h"
#include "Platform/Graphics/Context.h"

// PNG / JPEG of the raw pixels (orientation is not written). Empty on failure.
fnd::Data UIImagePNGRepresentation(const UIImage* image);
// quality 0..1 maps to round(q × 100).
fnd::Data UIImageJPEGRepresentation(const UIImage* image, CGFloat quality);

namespace gfx {

// The members UIImage's drawing would have; they draw into UIGraphicsGetCurrentContext().
void drawInRect(const UIImage* image, CGRect rect);
void drawAtPoint(const UIImage* image, CGPoint point);
void drawInRectBlendModeAlpha(const UIImage* image, CGRect rect, CGBlendMode mode, CGFloat alpha);
// The same into a given context.
void drawImageInContext(CGContext* c, const UIImage* image, CGRect rect);

enum class ScaleMode { Stretch, AspectFit, AspectFill };
// Stretch: exactly `size`. AspectFit: the largest size of the image's proportions inside
// `size`. AspectFill: exactly `size`, covered and cropped around the centre.
fnd::Ref<UIImage> scaledImage(const UIImage* image, CGSize size, ScaleMode mode);

// Largest encoded picture the decoder accepts (pixels a side), as the image type's own cap.
inline constexpr int kMaxDecodedSide = 32768;

}  // namespace gfx
